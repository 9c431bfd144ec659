#pragma once
// "Channel Data": the definitions of the loaded car's channels as a table, one row per channel
// the user may see, narrowed by typing the start of a name. From here a channel's definition
// is edited, the group names are renamed, an analog input is pointed at another definition
// (its tag id) and the channel reports are printed.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <QDialog>

#include "shared/ui/channel_context.h"

class QAction;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace config::channels::ui {

class frmChlData : public QDialog {
    Q_OBJECT
public:
    frmChlData(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);

    void LoadChannelData();
    /// Shows the channels as the program's copies now hold them (another program's save followed).
    void followChannels();
    void EditOneChannel();
    void editTagId();
    void editGroupNames();
    void typeKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void selectRow(int row);
    void sortByColumn(int column);
    /// What a mouse release over the list enables in the pop-up menu.
    void mouseReleased();

    std::int16_t currentChannelId() const { return m_current; }
    QTreeWidget* list() const { return lvwData; }
    QMenu* optionsMenu() const { return mnuOptions; }
    QString statusPane(int pane) const;

    /// The channel editor over an id; true when it reported OK. The program shows frmChlEdit.
    std::function<bool(std::int16_t id)> editChannel;
    /// The definition picker; a descriptor index or -1. The program shows frmChlDefID.
    std::function<std::int16_t()> pickDefinition;
    /// The group names dialog; true after OK. The program shows frmGroupNames.
    std::function<bool()> groupNames;
    /// PrintConfigReport of a kind (1 definitions, 2 analog IDs, 3 all, 4 ECU definitions);
    /// the print entries stay disabled while the program has none.
    std::function<void(int kind)> printReport;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillRow(QTreeWidgetItem* row, std::int16_t id);

    shared::ui::ChannelContext& m_ctx;
    std::string m_filter;
    std::int16_t m_current = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    QTreeWidget* lvwData;
    std::array<QLabel*, 3> m_panes{};
    QMenu* mnuOptions;
    QAction* mnuTagId;
    QAction* mnuPrintAll;
    std::array<QAction*, 3> m_printEntries{};
};

}  // namespace config::channels::ui
