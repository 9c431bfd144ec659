// A save of one field of the car file, as the configuration program's windows make it: the
// field merged into the file as it stands (CarStore::SaveCarFile), beside, in the same rounds,
// the whole image written over the version read (writeCarFile), as a save was made before it
// merged at the field.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/core/cp1252.h"
#include "shared/car_files.h"
#include "tools/benchsupport/paired_timing.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using benchsupport::PairedTiming;

void BM_OneFieldCarFileSave(benchmark::State& state) {
    state.SetLabel("one field of the car file saved: merged at the field, beside the whole image replaced");
    test_support::ScratchDir scratch;
    const auto setup = scratch.path();
    const auto merged = shared::carFilePath(setup, 1);
    const auto whole = shared::carFilePath(setup, 2);
    if (!testdata::CarFileWriter().names("Driver", "Track", "Car").write(merged).ok() ||
        !testdata::CarFileWriter().names("Driver", "Track", "Car").write(whole).ok())
        return state.SkipWithError("no car files");
    shared::CarStore store("8.1.0");
    if (!store.LoadCarFile(setup, 1).ok()) return state.SkipWithError("car 1 not loaded");
    auto read = shared::readCarFile(whole);
    if (!read.state.isLoaded()) return state.SkipWithError("car 2 not read");
    PairedTiming timing;
    std::int16_t delay = 0;
    bool failed = false;
    for (auto _ : state) {
        delay = static_cast<std::int16_t>(delay == 60 ? 30 : 60);
        timing.round({{"path",
                       [&] {
                           store.record().PowerOffDelay = delay;
                           failed |= !store.SaveCarFile().ok();
                       }},
                      {"whole_image", [&] {
                           read.record.PowerOffDelay = delay;
                           failed |= !shared::writeCarFile(read.state, read.record, read.tail,
                                                           platform::WriteIntent::Own)
                                          .ok();
                       }}});
        if (failed) return state.SkipWithError("a save failed");
    }
    timing.report(state);
    benchsupport::markSystemCallBound(state);
}
BENCHMARK(BM_OneFieldCarFileSave)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
