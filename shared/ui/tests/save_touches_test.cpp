// A save of the setup folder looks up no file system it does not use: the check that the folder is
// there (and no share left unmounted) decides from the folder alone. A mount point of the computer
// the save names in a system call, other than the folder's own ancestors, is one a share that is
// away would hold the save up on: a laptop taken away from the workshop's server would freeze at
// every OK. The save runs again under strace, and the mount points it names are counted.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/cp1252.h"
#include "shared/car_files.h"
#include "shared/channel_descriptors.h"
#include "shared/ui/channel_context.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/mount_touches.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int16_t kTouchedThrottle = 3;

// A setup folder with a descriptor file and car 1's file, loaded as config loads them.
struct TouchedSetup {
    explicit TouchedSetup(const std::string& folder) : dir(folder) {
        testdata::DescriptorFileWriter writer;
        writer.fillTo(1024);
        testdata::DescriptorSpec throttle;
        throttle.name = "Throttle";
        throttle.units = "%";
        writer.replace(kTouchedThrottle, throttle);
        EXPECT_TRUE(writer.write(fs::path(dir) / "CHANNEL.DSC").ok());
        testdata::CarFileWriter car;
        for (std::size_t i = 0; i < 64; ++i)
            car.tagId(i, i == kTouchedThrottle ? std::string("Throttle") : "Channel " + std::to_string(i));
        EXPECT_TRUE(car.write(fs::path(dir) / shared::carFileName(1)).ok());
        EXPECT_TRUE(cars.LoadCarFile(dir, 1).ok());
        EXPECT_TRUE(shared::ReadChannelDescriptors(dir, table).ok());
        EXPECT_TRUE(shared::BuildCarChannelTable(dir, table, channels, cars.record().TagIds, {}).ok());
        ctx.record = &cars.record();
        ctx.descriptors = &table;
        ctx.car = &channels;
        ctx.cars = &cars;
        ctx.setupDirectory = dir;
        ctx.installRoot = dir;
        ctx.currentCar = 1;
    }
    std::string dir;
    shared::CarStore cars{"8.1.0"};
    shared::ChannelDescriptorTable table;
    shared::CarChannelTable channels;
    shared::ui::ChannelContext ctx;
};

TEST(SaveTouches, ACarFileSaveLooksUpNoOtherMountPoint) {
    if (!test_support::inTracedRun()) return test_support::expectNoOtherMountPointTouched("a car-file save");
    test_support::ScratchDir scratch;
    TouchedSetup setup(scratch.str());
    platform::storeText(setup.cars.record().Comment1, "Changed here");
    test_support::TracedWork work;
    EXPECT_TRUE(setup.cars.SaveCarFile().ok());
}

TEST(SaveTouches, AConfigWindowsSaveLooksUpNoOtherMountPoint) {
    if (!test_support::inTracedRun())
        return test_support::expectNoOtherMountPointTouched("a config window's save");
    test_support::guiApp();
    test_support::ScratchDir scratch;
    TouchedSetup setup(scratch.str());
    setup.ctx.saveCarFile = [&setup] { return setup.cars.SaveCarFile().ok(); };
    auto& entry = setup.channels.Entries[static_cast<std::size_t>(kTouchedThrottle)];
    platform::storeText(entry.ChannelUnits, "pc");
    const std::int16_t ids[] = {kTouchedThrottle};
    test_support::TracedWork work;
    EXPECT_TRUE(shared::ui::saveDescriptorsAndCarFile(setup.ctx, ids, {}));
}

}  // namespace
