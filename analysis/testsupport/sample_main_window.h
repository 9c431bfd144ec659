#pragma once
// The analysis program's main window as its GUI tests make it: over the test's own settings
// database, as a run of the program makes it. `SampleMainWindow` puts it on the sample install:
// the sample install written into a scratch folder and made the program's home, and the main
// window loaded and shown as a run of the program does.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include <QAction>
#include <QString>

#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::test {

/// The main window over the settings database at `settingsPath` (made when missing), not yet
/// loaded, its tick held (held_tick.h): the test joins its window families to it first, and runs
/// the tick itself. A store that cannot be opened fails the test and gives no window.
std::unique_ptr<mainwindow::ui::frmMDIForm> makeMainWindow(const std::string& settingsPath);

class SampleMainWindow : public ::testing::Test {
protected:
    /// Writes the sample install into `home` and points the program at it.
    void SetUp() override;
    /// Closes the main window as the user would, if one was made, and destroys it.
    void TearDown() override;

    /// Makes the main window over the test's settings ("settings.db" in the scratch folder);
    /// the test joins its window families to it before `startMain`.
    void makeMain();
    /// Loads the main window, shows it and waits until it is on the screen.
    void startMain();
    /// Gives the main window the outing tree's refresh, for tests without the tree: the
    /// reference lap chosen, the tiles and event lanes counted, then the folder's windows redrawn.
    void refreshAsTheTreeDoes();
    /// Shows only the given channels of one lap of the current folder's outing in slot 0, makes
    /// that lap its current lap and the last of the channels the folder's axis channel.
    void showOnly(std::int16_t lap, std::initializer_list<std::int16_t> channels);
    /// The entry of a menu on the menu bar, the menu opened first as a click on it does.
    QAction* menuEntry(const QString& menuCaption, const QString& caption);
    /// Opens the three-channel outing (written as "TRACK.DAT" in the scratch folder) into slot
    /// 0 with only lap 1's channel 1 shown and current; channel 0 becomes its distance channel at
    /// `unitsPerMs`: the beacon distances to match and lap 1's distance samples in memory. The
    /// time zoom covers lap 1.
    void openLapWithDistance(double unitsPerMs);
    /// Lap 1's samples of channel 0 of that outing in memory again, as its distance at
    /// `unitsPerMs` (700 samples, 10 ms apart).
    void fillLapDistance(double unitsPerMs);

    test_support::ScratchDir m_scratch;
    const std::string home = m_scratch.file("home");
    std::unique_ptr<mainwindow::ui::frmMDIForm> main;
};

/// Writes a small outing the GUI tests open beside the sample: "RPM", "Speed" and "System Speed"
/// logged at 100 samples a second for 8 s, five laps, with `session` as its session number.
/// Returns the path written.
std::string writeThreeChannelOuting(const std::filesystem::path& path, std::int16_t session);

/// The metres a sample of the distance outing's "Distance" channel covers: 30 m/s at 100
/// samples a second.
inline constexpr float kDistanceOutingMetresPerSample = 0.3f;
/// Writes an outing of three laps of 10 s with a distance channel: "Speed" (a wave),
/// "Distance" (from 0, 300 m a lap) and "RPM", stored as they read, 100 samples a second.
/// Returns the path written.
std::string writeDistanceOuting(const std::filesystem::path& path);

}  // namespace analysis::test
