#include "analysis/track/ui/frmTrackData.h"

#include <algorithm>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/message_box.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"

namespace analysis::track::ui {

using shared::ui::captionFor;
using shared::ui::namedControl;
using shared::ui::qs;
using shared::ui::ss;

frmTrackData::frmTrackData(TrackDataValues& values, core::FolderRecord& folder, bool metric, QWidget* parent)
    : QDialog(parent), m_values(values), m_folder(folder) {
    setObjectName("frmTrackData");
    setWindowTitle("Track Data");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(5400), shared::ui::px(3600));
    txtName = namedControl<QLineEdit>(this, "txtName", 1800, 120, 3400, 315);
    captionFor(txtName, "&Track Name :", 120, 150, 1600, 255);
    txtLength = namedControl<QLineEdit>(this, "txtLength", 1800, 540, 1200, 315);
    captionFor(txtLength, "&Official Length :", 120, 570, 1600, 255);
    auto* unit = namedControl<QLabel>(this, "lblUnit", 3100, 570, 900, 255);
    unit->setText(metric ? "(km)" : "(miles)");
    txtComment = namedControl<QLineEdit>(this, "txtComment", 1800, 960, 3400, 315);
    captionFor(txtComment, "&Comment :", 120, 990, 1600, 255);
    txtMinLap = namedControl<QLineEdit>(this, "txtMinLap", 1800, 1380, 1200, 315);
    captionFor(txtMinLap, "&Min Laptime : (sec)", 120, 1410, 1600, 255);
    txtCorrection = namedControl<QLineEdit>(this, "txtCorrection", 1800, 1800, 1200, 315);
    captionFor(txtCorrection, "&Correction : (%)", 120, 1830, 1600, 255);
    auto* frame = namedControl<QGroupBox>(this, "fraLapDisplay", 120, 2220, 2900, 1200);
    frame->setTitle("&Lap Display");
    optSpeed = namedControl<QRadioButton>(frame, "optLapTime(1)", 120, 300, 2600, 315);
    optSpeed->setText("&Avg Speed");
    optLapTime = namedControl<QRadioButton>(frame, "optLapTime(0)", 120, 720, 2600, 315);
    optLapTime->setText("&Lap Time");
    auto* cmdOK = namedControl<QPushButton>(this, "cmdOK", 3600, 2400, 1095, 375);
    cmdOK->setText("OK");
    cmdOK->setDefault(true);
    auto* cmdCancel = namedControl<QPushButton>(this, "cmdCancel", 3600, 2880, 1095, 375);
    cmdCancel->setText("Cancel");

    txtName->setMaxLength(32);
    txtComment->setMaxLength(32);
    txtName->setText(qs(platform::trimRight(values.Name)));
    txtLength->setText(qs(platform::trimLeft(shared::FormatValue(values.TrackLength))));
    txtComment->setText(qs(platform::trimRight(values.Comment)));
    txtMinLap->setText(QString::number(folder.MinimumLapTime));
    txtCorrection->setText(QString::number(folder.TrackCorrectionPercent));
    (values.LapSpeedFlag != 0 ? optSpeed : optLapTime)->setChecked(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmTrackData::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmTrackData::cmdOK_Click() {
    const std::string name(platform::trimRight(ss(txtName->text())));
    if (name.empty()) {
        platform::ui::msgBox("Please enter a valid track name", platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Track Data");
        txtName->setFocus();
        return;
    }
    m_folder.TrackCorrectionPercent = static_cast<std::int16_t>(
        std::clamp(platform::roundHalfEven(platform::Val(ss(txtCorrection->text()))), -32768.0, 32767.0));
    m_folder.MinimumLapTime = static_cast<std::int32_t>(std::clamp(
        platform::roundHalfEven(platform::Val(ss(txtMinLap->text()))), -2147483648.0, 2147483647.0));
    m_values.Name = name;
    m_values.TrackLength = static_cast<float>(platform::Val(ss(txtLength->text())));
    m_values.Comment = ss(txtComment->text());
    m_values.LapSpeedFlag = optSpeed->isChecked() ? core::kTrue : core::kFalse;
    accept();
}

}  // namespace analysis::track::ui
