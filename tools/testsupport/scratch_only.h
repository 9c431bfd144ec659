#pragma once
// Test support: a test that acts on what it finds as a user would (a walk pressing every button of
// every window it meets, New Folder and Delete of a file window included) must not reach the
// computer's own files, whichever folder a window happens to open on. Run as root it could change
// any of them; this leaves it the build tree and the temporary folder alone to write in.

#include <string>

namespace test_support {

/// Moves the calling thread (and what it starts after) into this program's own mount namespace
/// (see ownMountNamespace) where every folder is read-only except the build tree and the
/// temporary folder; once per program, and only where the program could write anywhere (run as
/// root). Empty when done or not needed, else why it could not be done.
std::string onlyScratchWritable();

}  // namespace test_support
