/*
 * Checks that the hourglass override cursor lasts until the outermost busy scope ends, also when
 * an exception ends it, and that twips and pixels convert at fifteen to one.
 */
#include "platform/ui/busy_cursor.h"
#include "platform/ui/twips.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include <stdexcept>

#include "tools/testsupport/gui_app.h"

namespace {

using platform::ui::BusyCursor;

bool showsHourglass() {
    // Qt returns null when no override cursor is set, so the pointer is tested before its shape is
    // read.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

TEST(BusyCursorTest, HourglassLastsForTheScopeAlsoWhenItThrows) {
    test_support::guiApp();
    {
        BusyCursor outer;
        EXPECT_TRUE(showsHourglass());
        {
            BusyCursor inner;
            EXPECT_TRUE(showsHourglass());
        }
        EXPECT_TRUE(showsHourglass()) << "the outer command still runs";
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    EXPECT_THROW(
        {
            BusyCursor busy;
            throw std::runtime_error("read failed");
        },
        std::runtime_error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(TwipsTest, FifteenTwipsMakeAPixelRoundedToTheNearest) {
    // The rounding turns at 7.5 twips: 22 / 15 = 1.47 gives 1 and 23 / 15 = 1.53 gives 2. Negative
    // values mirror this, so -8 gives -1.
    const struct {
        int twips;
        int pixels;
    } cases[] = {
        {0, 0}, {7, 0}, {8, 1}, {15, 1}, {22, 1}, {23, 2}, {1440, 96}, {-7, 0}, {-8, -1}, {-23, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.twips);
        EXPECT_EQ(platform::ui::twipsToPixels(c.twips), c.pixels);
    }
    static_assert(platform::ui::twipsToPixels(platform::ui::pixelsToTwips(640)) == 640);
}

}  // namespace
