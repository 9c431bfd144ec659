#pragma once
// "Qualifying Mode": up to eight splits with their times and distances, the lap time they add
// up to, the qualifying lamp and its options; "Import" reads a qualifying mode file that the
// analysis program exported. OK stores the values the user set in the car and writes the car
// file; the others follow another program's save while the window stands.

#include <array>
#include <functional>
#include <string>

#include <QDialog>

#include "config/features/qualifying_settings.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/edited_controls.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace config::features::ui {

class frmQualifying : public QDialog {
    Q_OBJECT
public:
    frmQualifying(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);
    void UpdateLaptime();
    void cmdImport_Click();
    /// Imports the file at a path; the file dialog's choice.
    void importFile(const std::string& path);
    void cmdOK_Click();
    QLineEdit* timeBox(int k) const { return txtSplit[static_cast<std::size_t>(k)]; }
    QLineEdit* distanceBox(int k) const { return txtSplitD[static_cast<std::size_t>(k)]; }
    QComboBox* countList() const { return cboSplit; }
    QLineEdit* lapBox() const { return txtLap; }
    QLineEdit* ledBox() const { return txtLED; }
    QLineEdit* importBox() const { return txtImport; }

    /// The file dialog of "Import"; an empty path when cancelled.
    std::function<std::string()> chooseFile;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QualifyingFields fields() const;
    QualifyingSet setByUser() const;
    // The leave rule of a split or lamp box, run where the user edited it.
    void leaveBox(QLineEdit* box);
    void showFields(const QualifyingFields& f);
    void showUsersFields(const QualifyingFields& f);
    void countChosen(int index);
    // Enables the split boxes of splits 1 to `count`.
    void showSplitsInUse(int count);

    shared::ui::ChannelContext& m_ctx;
    shared::ui::EditedControls m_edited;
    std::array<QLineEdit*, kQualifyingSplits> txtSplit{};
    std::array<QLineEdit*, kQualifyingSplits> txtSplitD{};
    QComboBox* cboSplit;
    QLineEdit* txtLED;
    QLineEdit* txtLap;
    QCheckBox* chkQualify;
    QCheckBox* chkLearn;
    QCheckBox* chkDistance;
    std::array<QCheckBox*, 4> chkLamp{};
    QLineEdit* txtImport;
};

}  // namespace config::features::ui
