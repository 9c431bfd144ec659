#pragma once
// The engine log book window of a folder: the log book of the current outing as read-only
// labels. It fills its labels when it loads and when the outing tree reloads an outing; the
// redraw of the folder's windows leaves it alone.

#include <array>

#include <QWidget>

#include "analysis/logbook/logbook_texts.h"
#include "analysis/mainwindow/folder_host.h"
#include "analysis/mainwindow/ui/folder_window.h"

class QLabel;

namespace analysis::logbook::ui {

/// The unload mode of a window closed because the main window closes.
inline constexpr int kUnloadByMainWindow = 4;

class frmLogbook : public QWidget, public mainwindow::ui::FolderWindow {
public:
    explicit frmLogbook(mainwindow::FolderHost& host, QWidget* parent = nullptr);

    /// Fills every label from the current outing of the current folder.
    void DisplayData();
    /// The window came on screen: its layout is active and its labels are filled.
    void Form_Load();
    /// The window closes: its layout stays active only when the main window closes; its
    /// place (when normal) and its state are kept in the layout.
    void Form_QueryUnload(int unloadMode);
    /// The folder's redraw never draws the log book.
    void Redraw() override {}

    QLabel* lblName;
    QLabel* lblStart;
    QLabel* lblEnd;
    QLabel* lblChannels;
    QLabel* lblLimits;
    QLabel* lblMaximums;
    QLabel* lblLongests;
    QLabel* lblTotals;
    std::array<QLabel*, kLogbookEntries> lblChannel{};
    std::array<QLabel*, kLogbookEntries> lblLimit{};
    std::array<QLabel*, kLogbookEntries> lblMaximum{};
    std::array<QLabel*, kLogbookEntries> lblLongest{};
    std::array<QLabel*, kLogbookEntries> lblTotal{};
    QLabel* lblTime;
    QLabel* lblDistance;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    /// Tab moves nowhere.
    bool focusNextPrevChild(bool next) override;

private:
    /// The window's frame in the main window's area (its MDI child), or the window itself.
    QWidget* frame();

    mainwindow::FolderHost& m_host;
    bool m_loaded = false;
};

}  // namespace analysis::logbook::ui
