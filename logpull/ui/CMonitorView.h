#pragma once
// A monitor window's list: the live values of the channels the user picked, refreshed every
// 200 ms while a logger is on line, with zeroing of analog channels against a target.

#include <QTreeWidget>

#include <array>
#include <cstdint>
#include <vector>

#include "logpull/workspace_file.h"
#include "shared/car_config.h"

class QTimer;

namespace logpull::ui {

class CLogpullApp;

class CMonitorView : public QTreeWidget {
    Q_OBJECT
public:
    explicit CMonitorView(CLogpullApp& app, QWidget* parent = nullptr);

    const std::vector<std::uint16_t>& channelList() const { return m_channels; }
    void setChannelList(std::vector<std::uint16_t> ids);
    bool timerStarted() const { return m_timerStarted; }

    /// Rebuilds all rows; starts the refresh timer the first time.
    void ShowChannels();
    /// Rebuilds the rows once the timer runs, without starting it.
    void RefreshChannelRows();
    void SetListFont(const FontDescription& font);
    FontDescription GetListFont() const;
    std::array<std::uint16_t, 5> GetColumnWidths() const;
    void SetColumnWidths(const std::array<std::uint16_t, 5>& widths);

    /// Zeroes the selected rows; 0 when no row is selected.
    int ZeroSelectedChannels();

    /// Room for the five columns whole and for the rows (at least eight, at most 24 without
    /// scrolling), so a monitor opens at a size that shows its channels.
    QSize sizeHint() const override;

public slots:
    void refresh();
    void OnZeroAllChannels();
    void OnEditChannels();
    void OnSetFont();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuildRows();
    void zeroRows(const std::vector<int>& rows);
    void showContextMenu(const QPoint& globalPos);
    /// Grows the monitor's window to show its channels, within the main window's area.
    void growToShowChannels();

    CLogpullApp& m_app;
    std::uint32_t m_generationSeen = 0;
    std::vector<std::uint16_t> m_channels;
    bool m_timerStarted = false;
    bool m_valuesRead = false;        // the Value column holds values read from the logger
    shared::CarConfig m_shownWith{};  // the car record the Value column was worked out with
    QTimer* m_timer;
};

/// The class image index of a channel id.
int ChannelClassImage(std::uint32_t id);

}  // namespace logpull::ui
