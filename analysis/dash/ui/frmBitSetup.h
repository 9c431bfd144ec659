#pragma once
// The bit indicator's set-up dialogs. frmBitSetup ("Bit Indicators") lists the 16 bits of the
// current folder's indicator with their check marks, labels and colours and chooses the
// indicator channel; a double click on a row opens frmBitEdit ("Bit Editor") on that bit.
// The channel chooser and the bit editor write into the folder at once; OK of the set-up
// dialog writes the check marks (and the labels and colours the list shows); Cancel, Escape and
// the close box write nothing more.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include <QDialog>

#include "analysis/core/analysis_session.h"

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace analysis::dash {

/// Asks for a colour starting at one; gives the same colour back when cancelled.
using ColourChooser = std::function<std::int32_t(std::int32_t)>;
/// Asks for a channel of the current outing under a title: its 16-character setting, or none.
using ChannelChooser = std::function<std::optional<std::string>(const std::string& title)>;

class frmBitEdit : public QDialog {
    Q_OBJECT
public:
    frmBitEdit(core::BitIndicatorEntry& bit, ColourChooser chooseColour, QWidget* parent = nullptr);
    void cmdColor_Click(int index);

private:
    void cmdOK_Click();

    core::BitIndicatorEntry& m_bit;
    ColourChooser m_chooseColour;
    QLineEdit* txtLabel = nullptr;
    std::array<QLabel*, 2> lblColor{};
    std::array<std::int32_t, 2> m_colours{};
};

class frmBitSetup : public QDialog {
    Q_OBJECT
public:
    frmBitSetup(core::FolderOptions& folder, ChannelChooser chooseChannel, ColourChooser chooseColour,
                QWidget* parent = nullptr);

    void LoadChannels();
    void DrawColorBoxes();
    /// The bit of the row last clicked; -1 for none.
    int selectedBit() const { return m_selectedBit; }
    /// A double click on the selected row: the bit editor, then the list refilled after OK.
    void lvwBits_DblClick();
    /// Told the name of each setting the user sets here ("IndicatorChannel", a bit's setting by
    /// mainwindow::indicatorBitSetting): the channel picked, a bit edited, and at OK each bit's
    /// mark the user set.
    std::function<void(const std::string& setting)> userSet;
    /// Another program's save of the indicator while the dialog stands: each value the user has
    /// not set here takes `now`'s, and the list shows them in place.
    void follow(const core::FolderOptions& now);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdChannel_Click();
    void cmdOK_Click();
    void markUserSet(const std::string& setting);

    core::FolderOptions& m_folder;
    ChannelChooser m_chooseChannel;
    ColourChooser m_chooseColour;
    int m_selectedBit = -1;
    std::set<std::string> m_userSet;
    bool m_loading = false;  // the program sets the list's marks
    QLineEdit* txtChannel = nullptr;
    QTreeWidget* lvwBits = nullptr;
    std::array<QLabel*, core::kBitIndicatorEntries> picOnColor{};
    std::array<QLabel*, core::kBitIndicatorEntries> picOffColor{};
};

}  // namespace analysis::dash
