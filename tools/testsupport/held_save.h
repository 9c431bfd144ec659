#pragma once
// Test support: another program's save stopped part way, as a program that stands (it hangs, or
// waits for its user) holds it: a program of its own (held_saver_main.cpp) holds its journal, with
// a file already changed, until the test lets it finish.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tools/testsupport/forked_child.h"

namespace test_support {

class HeldSave {
public:
    using Bytes = std::vector<unsigned char>;

    /// The file at `path` written in place to `bytes` (of its length), held once its first piece
    /// is written. Fails the test and gives none when the save did not get there.
    static std::unique_ptr<HeldSave> inPlace(const std::string& path, const Bytes& bytes);
    /// Two files replaced as one save (a paired save), held once the first is replaced.
    static std::unique_ptr<HeldSave> paired(const std::string& first, const Bytes& firstBytes,
                                            const std::string& second, const Bytes& secondBytes);

    /// Ends the save (the child is killed) when it was not let finish.
    ~HeldSave();
    HeldSave(const HeldSave&) = delete;
    HeldSave& operator=(const HeldSave&) = delete;

    /// Lets the save go on; true when it then ended, having written, within `deadline`.
    bool finish(std::chrono::milliseconds deadline = std::chrono::seconds(20));

private:
    HeldSave(ForkedChild child, int go) : m_child(std::move(child)), m_go(go) {}
    static std::unique_ptr<HeldSave> hold(std::vector<std::string> args, std::vector<std::string> files);
    ForkedChild m_child;
    int m_go = -1;  // the pipe the child waits on
};

}  // namespace test_support
