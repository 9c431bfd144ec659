#include <gtest/gtest.h>

#include "logpull/workspace_file.h"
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
    EXPECT_EQ(r.u32(), 2u);
    r.seek(37);
    EXPECT_EQ(r.u32(), 2u);
    EXPECT_EQ(bytes[141], 0x5C);
    r.seek(144 + 28);
    EXPECT_EQ(r.i32(), -7);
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

}  // namespace
}  // namespace logpull
