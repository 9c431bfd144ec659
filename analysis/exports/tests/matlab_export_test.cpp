// The MATLAB export, read back by a level-4 MAT-file reader written here from the format.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysis/exports/data_exports.h"
#include "export_fixture.h"
#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"

namespace analysis::exports {
namespace {

struct MatMatrix {
    std::string name;
    std::vector<double> values;
};

/// Every matrix of a level-4 MAT file: type, rows, columns, imaginary flag, name length, the
/// zero-terminated name and rows x columns little-endian doubles.
std::vector<MatMatrix> readMatFile(const std::string& path) {
    std::vector<MatMatrix> matrices;
    auto bytes = platform::readFile(path);
    EXPECT_TRUE(bytes);
    if (!bytes) return matrices;
    std::size_t pos = 0;
    while (pos < bytes->size()) {
        platform::ByteReader in(*bytes, pos);
        const std::int32_t type = in.i32();
        const std::int32_t rows = in.i32();
        const std::int32_t columns = in.i32();
        const std::int32_t imaginary = in.i32();
        const std::int32_t nameLength = in.i32();
        EXPECT_EQ(type, 0);
        EXPECT_EQ(columns, 1);
        EXPECT_EQ(imaginary, 0);
        EXPECT_GE(rows, 0);
        EXPECT_GE(nameLength, 1);
        if (rows < 0 || nameLength < 1) break;
        MatMatrix m;
        for (std::int32_t i = 0; i + 1 < nameLength; ++i) m.name.push_back(static_cast<char>(in.u8()));
        EXPECT_EQ(in.u8(), 0) << "name terminator";
        for (std::int32_t r = 0; r < rows; ++r) m.values.push_back(in.f64());
        EXPECT_FALSE(in.overrun()) << "matrix runs past the end of the file";
        if (in.overrun()) break;
        pos = in.pos();
        matrices.push_back(std::move(m));
    }
    return matrices;
}

using test::DataExportTest;

class MatlabExportTest : public DataExportTest {
protected:
    void SetUp() override {
        DataExportTest::SetUp();
        target = path("OUT.MAT");
        platform::storeText(outing().Channels[1].ChannelName, "F Brake Pressure");
    }
    std::vector<double> widened(std::int16_t channel, std::size_t first, std::size_t count) {
        std::vector<double> values;
        for (std::size_t k = 0; k < count; ++k)
            values.push_back(static_cast<double>(sample(channel, first + k)));
        return values;
    }
};

TEST_F(MatlabExportTest, EachShownChannelIsOneColumnOfItsOwnSamplesRoundedDown) {
    struct Case {
        std::int32_t start, end;
        std::size_t firstFast, rowsFast, firstSlow, rowsSlow;
    };
    const Case cases[] = {
        {0, 1000, 0, 201, 0, 101},
        // 0.2 samples a ms: 1001..1003 ms is 200.2..200.6, one row (nearest would take two).
        {1001, 1003, 200, 1, 100, 1},
        {5, 995, 1, 199, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        zoom(c.start, c.end);
        ASSERT_TRUE(ExportMatlabData(folder(), 0, 0, target));
        const auto matrices = readMatFile(target);
        ASSERT_EQ(matrices.size(), 2u);
        EXPECT_EQ(matrices[0].name, "Oil_Temp");
        EXPECT_EQ(matrices[1].name, "F_Brake_Pressure");
        EXPECT_EQ(matrices[0].values, widened(0, c.firstFast, c.rowsFast));
        EXPECT_EQ(matrices[1].values, widened(1, c.firstSlow, c.rowsSlow));
    }
}

// 0.02 samples a ms is stored a little below 0.02. The window's start, a whole number of ms,
// is multiplied in double precision and its end in single precision, so 50 ms ends on row 1
// (0.99999998 in double precision would end on row 0) while it starts on row 0.
TEST_F(MatlabExportTest, TheEndIsMultipliedInSinglePrecision) {
    outing().Channels[1].SampleRate = 0.02f;
    show({1});
    struct Case {
        std::int32_t start, end;
        std::size_t first, rows;
    };
    for (const Case c : {Case{0, 50, 0, 2}, Case{50, 100, 0, 3}, Case{100, 149, 1, 2}}) {
        SCOPED_TRACE(c.start);
        zoom(c.start, c.end);
        ASSERT_TRUE(ExportMatlabData(folder(), 0, 0, target));
        const auto matrices = readMatFile(target);
        ASSERT_EQ(matrices.size(), 1u);
        EXPECT_EQ(matrices[0].values, widened(1, c.first, c.rows));
    }
}

TEST_F(MatlabExportTest, NoShownChannelGivesAnEmptyFile) {
    show({});
    ASSERT_TRUE(ExportMatlabData(folder(), 0, 0, target));
    EXPECT_EQ(test::fileText(target), "");
}

TEST_F(MatlabExportTest, TheDistanceGraphWithoutDistanceChannelExportsTheFirstSamples) {
    outing().setSpecialChannel(core::ChannelType::Distance, -1);
    folder().DistanceZoomRange = {100.0f, 900.0f};
    zoom(0, 1000);
    ASSERT_TRUE(ExportMatlabData(folder(), 0, kDistanceGraphType, target));
    const auto matrices = readMatFile(target);
    ASSERT_EQ(matrices.size(), 2u);
    EXPECT_EQ(matrices[0].values, widened(0, 0, 1));
    EXPECT_EQ(matrices[1].values, widened(1, 0, 1));
}

// A window whose end lies before its start used to give a negative row count, which no reader
// can take: such a channel is now left out.
TEST_F(MatlabExportTest, AChannelWithoutRowsIsLeftOut) {
    // 0.2 a ms: 20..10 ms is rows 4..2; 0.1 a ms: rows 2..1.
    zoom(20, 10);
    ASSERT_TRUE(ExportMatlabData(folder(), 0, 0, target));
    EXPECT_TRUE(readMatFile(target).empty());
    // 15..14 ms: rows 3..2 of the faster channel, left out; the slower channel's rows 1..1,
    // one row within one of its sample intervals, kept.
    zoom(15, 14);
    ASSERT_TRUE(ExportMatlabData(folder(), 0, 0, target));
    const auto matrices = readMatFile(target);
    ASSERT_EQ(matrices.size(), 1u);
    EXPECT_EQ(matrices[0].name, "F_Brake_Pressure");
    EXPECT_EQ(matrices[0].values, widened(1, 1, 1));
}

}  // namespace
}  // namespace analysis::exports
