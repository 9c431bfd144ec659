#pragma once
// The twin channel definition editors over the car channel table entry of one channel:
// "Edit Channel" (frmChlEdit) writes the descriptor file and the dash precision at OK;
// "Channel Parameters" (frmCalEdit) changes the entry in memory only. Cancel, Escape and the
// close box store none of the dialog's fields (a filter already chosen stays in the entry).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "shared/channel_edit.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/followed_controls.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shared::ui {

/// A field of a channel's entry as the channel editors show it, each the user's on its own once
/// the user sets it.
enum class EntryField {
    Name,
    Units,
    Group,
    UpperScale,
    LowerScale,
    AutoScale,
    ScreenMax,
    ScreenMin,
    GraphDecimals,
    DashPrecision,
    Length,
    Colour,
    Filter
};
/// The field as a box names it ("units").
std::string entryFieldName(EntryField field);
/// Lays the field of `from` over `to` (the filter: its type, window, kernel and cutoffs).
void takeEntryField(shared::ChannelDescriptor& to, const shared::ChannelDescriptor& from, EntryField field);
/// The field's value as the editors show it ("psi"; a group by its name in `ctx`).
std::string entryFieldText(const ChannelContext& ctx, const shared::ChannelDescriptor& entry,
                           EntryField field);

class ChannelEditorForm : public QDialog {
    Q_OBJECT
public:
    /// Fills the controls from the entry of the channel id and clears the accepted result.
    void EditChannel();
    bool accepted() const { return m_accepted; }
    /// The fields the user set here.
    std::vector<EntryField> userSetFields() const;

    /// The filter dialog; the program shows frmFilters over the entry.
    std::function<void(shared::ChannelDescriptor& entry)> editFilter;
    /// The colour picker; the program shows frmChlColor (the current index when cancelled).
    std::function<std::int16_t(std::int16_t current)> pickColour;

protected:
    ChannelEditorForm(ChannelEditor editor, ChannelContext& ctx, std::int16_t id, QWidget* parent);

private:
    void cmdOK_Click();
    void paintColour(std::int16_t index);
    // The entry as the program's copy now holds it (another program's save followed): the
    // controls the user did not touch take it.
    void followEntry();

    ChannelEditor m_editor;
    ChannelContext& m_ctx;
    std::int16_t m_id;
    bool m_accepted = false;
    std::int16_t m_colour = 0;
    shared::ui::FollowedControls m_followed;
    // The filter the user chose here, laid again over the entry when it follows the file.
    std::optional<shared::ChannelDescriptor> m_filterChosen;

    QLineEdit* txtChannel;
    QLineEdit* txtID;
    QLineEdit* txtChlUnits;
    QLineEdit* txtType;
    QComboBox* cboGroup;
    QComboBox* cboDataLen = nullptr;
    QLineEdit* txtInput = nullptr;
    QLineEdit* txtLower;
    QLineEdit* txtUpper;
    QCheckBox* chkAuto;
    QLineEdit* txtScreenMax;
    QLineEdit* txtScreenMin;
    QLabel* lblFilter;
    QPushButton* cmdFilter;
    QLabel* lblColor;
    QPushButton* cmdColor;
    QComboBox* cboDec;
    QComboBox* cboPrecision;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

class frmChlEdit : public ChannelEditorForm {
    Q_OBJECT
public:
    frmChlEdit(ChannelContext& ctx, std::int16_t id, QWidget* parent = nullptr)
        : ChannelEditorForm(ChannelEditor::ChlEdit, ctx, id, parent) {}
};

class frmCalEdit : public ChannelEditorForm {
    Q_OBJECT
public:
    frmCalEdit(ChannelContext& ctx, std::int16_t id, QWidget* parent = nullptr)
        : ChannelEditorForm(ChannelEditor::CalEdit, ctx, id, parent) {}
};

}  // namespace shared::ui
