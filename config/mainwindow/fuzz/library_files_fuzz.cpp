// A ".LIB" file as the copy windows read it: listed, read as a calibration library and as a
// setup library, then written back and read again.
#include <cstdint>
#include <span>

#include "config/mainwindow/library_files.h"
#include "tools/fuzzing/scratch_folder.h"

using namespace config::mainwindow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = fuzzing::writeScratchFile("INPUT.LIB", std::span(data, size));
    (void)listLibraries(fuzzing::scratchFolder(), LibraryKind::Calibration);
    if (auto cal = readCalLibrary(path); cal.ok()) {
        if (writeCalLibrary(path, cal.value()).ok() && !readCalLibrary(path).ok()) __builtin_trap();
    }
    (void)fuzzing::writeScratchFile("INPUT.LIB", std::span(data, size));
    if (auto setup = readSetupLibrary(path); setup.ok()) {
        if (writeSetupLibrary(path, setup.value()).ok() && !readSetupLibrary(path).ok()) __builtin_trap();
    }
    return 0;
}
