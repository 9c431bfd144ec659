/*
 * Pins the binary workspace image: where the checked fields sit, what readOver keeps of the object
 * it reads into, how long a stored window name may be, and which images workspaceFault turns down.
 * The tests fill a WorkspaceFile, turn it into bytes with toBytes, and then look at single bytes
 * or pass the image on to readOver or workspaceFault. A changed offset, limit or message in the
 * workspace code has to be matched here.
 */
#include <gtest/gtest.h>

#include "logpull/workspace_file.h"
#include <functional>
#include <random>

#include "platform/core/byte_io.h"

namespace logpull {
namespace {

TEST(WorkspaceFile, LayoutOfTheFieldsInTheImage) {
    WorkspaceFile ws;
    ws.recordCount = 2;
    ws.settingByte = 0x5C;
    ws.mainPlacement.left = -7;
    ws.windows[1].placement.right = 640;
    ws.windows[1].channels[0] = 40;
    ws.windows[1].channels[511] = 339;
    ws.windows[1].channelCount = 3;
    ws.windows[1].active = 1;
    ws.windows[1].name = storedWindowName("Engine");
    ws.windows[1].columnWidths = {50, 115, 60, 60, 50};
    ws.windows[1].font.height = -11;
    ws.windows[1].font.faceName[0] = 'M';
    const auto bytes = ws.toBytes();
    ASSERT_EQ(bytes.size(), kWorkspaceSize);
    platform::ByteReader r(bytes);
    // The version is not set above, so this also fixes 2 as the version of a fresh WorkspaceFile.
    EXPECT_EQ(r.u32(), 2u);
    r.seek(37);
    EXPECT_EQ(r.u32(), 2u);
    EXPECT_EQ(bytes[141], 0x5C);
    // The main placement starts at 144 with left 28 bytes in; its 44 bytes end at 188, where the
    // window records begin.
    r.seek(144 + 28);
    EXPECT_EQ(r.i32(), -7);
    // A record takes 1312 bytes, so windows[1] starts at 188 + 1312 = 1500. Inside it the 512
    // two-byte channels run from 44 up to 1068, where the channel count follows.
    const std::size_t rec = 188 + 1312;
    r.seek(rec + 36);
    EXPECT_EQ(r.i32(), 640);
    r.seek(rec + 44);
    EXPECT_EQ(r.u16(), 40);
    r.seek(rec + 44 + 2 * 511);
    EXPECT_EQ(r.u16(), 339);
    r.seek(rec + 1068);
    EXPECT_EQ(r.u32(), 3u);
    EXPECT_EQ(bytes[rec + 1072], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[rec + 1073])), "Engine");
    r.seek(rec + 1182 + 2);
    EXPECT_EQ(r.u16(), 115);
    r.seek(rec + 1252);
    EXPECT_EQ(r.i32(), -11);
    EXPECT_EQ(bytes[rec + 1252 + 28], 'M');

    WorkspaceFile back;
    back.readOver(bytes);
    EXPECT_EQ(back, ws);
}

TEST(WorkspaceFile, ReservedBytesSurviveAndShortFilesKeepTheRest) {
    WorkspaceFile held;
    held.windows[5].channelCount = 9;
    // 200 bytes reach 12 bytes into the first record. windows[5] would start at 188 + 5 * 1312 =
    // 6748, so its count of 9 must outlive the read.
    std::vector<std::uint8_t> file(200, 0);
    file[0] = 1;      // version 1
    file[10] = 0xAB;  // reserved
    file[37] = 40;    // more records than the file can hold
    held.readOver(file);
    EXPECT_EQ(held.version, 1u);
    EXPECT_EQ(held.windows[5].channelCount, 9u);
    EXPECT_EQ(held.usableRecords(), 32u);
    EXPECT_EQ(held.toBytes()[10], 0xAB);
}

TEST(WorkspaceFile, WindowNamesKeepAtMostSeventyNineCharacters) {
    const std::string long80(80, 'x');
    EXPECT_EQ(windowName(storedWindowName(long80)), std::string(79, 'x'));
    EXPECT_EQ(windowName(storedWindowName(std::string(79, 'y'))), std::string(79, 'y'));
}

// A version word of 1 or 2 before a body no program wrote is no workspace: the program would
// otherwise open 32 windows of garbage and write them over the file at close.
TEST(WorkspaceFile, ABodyNoProgramWroteIsNoWorkspace) {
    WorkspaceFile good;
    good.recordCount = 2;
    good.windows[0].name = storedWindowName("Engine");
    good.windows[0].channelCount = 2;
    // 1023 is the highest id that passes; the cases below show 1024 refused. In the same way a
    // channel count of 1024 passes and 1025 does not.
    good.windows[0].channels = {3, 1023};
    good.windows[1].active = 1;
    good.windows[1].channelCount = 1024;  // more than a record keeps: only 512 are read
    good.windows[1].name = storedWindowName(std::string(79, 'n'));
    good.windows[1].font.faceName.fill('F');
    good.windows[1].font.faceName.back() = 0;
    good.windows[2].active = 9;  // past the count: reserved
    EXPECT_EQ(workspaceFault(good.toBytes()), std::nullopt);
    good.version = 1;
    EXPECT_EQ(workspaceFault(good.toBytes()), std::nullopt);

    std::vector<std::uint8_t> random(kWorkspaceSize);
    // The fixed seed gives the same bytes on every run. The version word is then set to a valid 2,
    // so the refusal has to come from the body.
    std::mt19937 generator(7);
    for (auto& b : random) b = static_cast<std::uint8_t>(generator());
    random[0] = 2;
    random[1] = random[2] = random[3] = 0;

    struct Case {
        const char* name;
        std::function<void(WorkspaceFile&)> damage;
        const char* said;
    };
    const Case cases[] = {
        {"main window show state", [](WorkspaceFile& ws) { ws.mainPlacement.showCmd = 12; },
         "the main window's show state reads 12"},
        {"window show state", [](WorkspaceFile& ws) { ws.windows[1].placement.showCmd = 0x10000; },
         "window 2: its show state reads 65536"},
        {"active flag", [](WorkspaceFile& ws) { ws.windows[0].active = 2; },
         "window 1: its active flag reads 2"},
        {"channel count", [](WorkspaceFile& ws) { ws.windows[1].channelCount = 1025; },
         "window 2: it counts 1025 channels"},
        {"channel id", [](WorkspaceFile& ws) { ws.windows[0].channels[1] = 1024; },
         "window 1: channel id 1024"},
        {"window name", [](WorkspaceFile& ws) { ws.windows[0].name.fill('x'); },
         "window 1: its name does not end"},
        {"window name past 79 characters",
         [](WorkspaceFile& ws) {
             // Zeros follow the 80 characters, yet the name still counts as unended: the
             // terminator must come by index 79.
             ws.windows[0].name.fill(0);
             std::fill_n(ws.windows[0].name.begin(), 80, 'x');
         },
         "window 1: its name does not end"},
        {"font face", [](WorkspaceFile& ws) { ws.windows[1].font.faceName.fill('F'); },
         "window 2: its font name does not end"},
        {"random body", [&random](WorkspaceFile& ws) { ws.readOver(random); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy, so faults do not add up. The version goes back to 2
        // because the check above left good at 1.
        WorkspaceFile ws = good;
        ws.version = 2;
        c.damage(ws);
        const auto fault = workspaceFault(ws.toBytes());
        ASSERT_TRUE(fault.has_value());
        EXPECT_TRUE(fault->starts_with("the file is no monitor workspace (")) << *fault;
        EXPECT_NE(fault->find(c.said), std::string::npos) << *fault;
    }
}

}  // namespace
}  // namespace logpull
