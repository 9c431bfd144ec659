#pragma once
// The list pickers of the channel windows: "Analog Channels" (frmChlAnalog, ids 0..63),
// "Select Channel" (frmChannels, any channel or "[Not Selected]") and "Definition  ID's"
// (frmChlDefID, a record of the descriptor file). Typing letters narrows the list by the
// start of the names. The result is the chosen item's data, -1 after Cancel, Escape or the
// close box. "Group Names" (frmGroupNames) edits the ten channel group names.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "shared/calibration_library.h"
#include "shared/channel_lists.h"
#include "shared/channel_descriptors.h"

class QComboBox;
class QLabel;
class QListWidget;

namespace shared::ui {

class ChannelListPicker : public QDialog {
    Q_OBJECT
public:
    using ItemSource = std::function<std::vector<PickItem>(const std::string& filter)>;

    /// Rebuilds the list from the tables and the typed filter.
    void LoadChannels();
    std::int16_t result() const { return m_result; }
    const std::string& filter() const { return m_filter; }
    QListWidget* list() const { return lstChannels; }
    /// Passes a key to the list as typing does.
    void typeKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void reject() override;

protected:
    ChannelListPicker(const char* objectName, const char* caption, const char* label, ItemSource source,
                      bool statusBar, std::int16_t preselect, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose();

    ItemSource m_source;
    std::string m_filter;
    std::int16_t m_preselect;
    std::int16_t m_result = -1;
    QListWidget* lstChannels;
    QLabel* m_pane1 = nullptr;
    QLabel* m_pane2 = nullptr;
};

class frmChlAnalog : public ChannelListPicker {
    Q_OBJECT
public:
    frmChlAnalog(const shared::CarChannelTable& car, QWidget* parent = nullptr);
};

class frmChannels : public ChannelListPicker {
    Q_OBJECT
public:
    /// Preselects `currentId` when it is listed.
    frmChannels(const shared::CarChannelTable& car, std::int16_t currentId, QWidget* parent = nullptr);
};

class frmChlDefID : public ChannelListPicker {
    Q_OBJECT
public:
    frmChlDefID(const shared::ChannelDescriptorTable& table, QWidget* parent = nullptr);
    /// Preselects the definition `current` (its index in the table) when it is listed: OK untouched
    /// chooses the definition the channel has.
    frmChlDefID(const shared::ChannelDescriptorTable& table, std::int16_t current, QWidget* parent);
};

class frmGroupNames : public QDialog {
    Q_OBJECT
public:
    /// OK copies the names into `names` and writes the descriptor file's header through `write`.
    frmGroupNames(std::array<std::string, shared::kChannelGroupCount>& names, std::function<void()> write,
                  QWidget* parent = nullptr);
    /// The same, where `write` gives false when the names were not written (the user said No to
    /// another program's names): the dialog then stays open with the user's names.
    frmGroupNames(std::array<std::string, shared::kChannelGroupCount>& names, std::function<bool()> write,
                  QWidget* parent = nullptr);
    bool accepted() const { return m_accepted; }
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOK_Click();

    std::array<std::string, shared::kChannelGroupCount>& m_names;
    std::function<bool()> m_write;
    QComboBox* cboGroup;
    int m_remembered = 0;
    bool m_accepted = false;
};

}  // namespace shared::ui
