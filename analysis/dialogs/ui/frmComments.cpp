/*
 * Edits the descriptive fields of the session's current outing in a modal window. The constructor
 * builds the boxes, fills them from the outing's record and then hands them to m_edited, which
 * tracks what the user changed and calls fill again when the outing's file is saved elsewhere. OK
 * settles conflicts through m_edited, gathers the texts with the names of the touched boxes and
 * passes both to applyOutingInfo, asking again as long as the file is reported changed. The tree
 * is reloaded and the window closed after a successful write; a failure leaves it open with the
 * typed text.
 */
#include "analysis/dialogs/ui/frmComments.h"

#include <utility>

#include <QLineEdit>

#include "analysis/core/header_fields.h"
#include "analysis/core/record_access.h"
#include "analysis/dialogs/ui/form_parts.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "analysis/core/outing_open.h"

namespace analysis::dialogs::ui {

using shared::ui::qs;
using shared::ui::ss;

frmComments::frmComments(mainwindow::FolderHost& host, QWidget* parent) : QDialog(parent), m_host(host) {
    setObjectName("frmComments");
    setWindowTitle("Edit Outing");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(7200), shared::ui::px(4200));
    auto* driver = frame(this, "Driver", 120, 60, 3400, 1500);
    txtDriver = labelledBox(driver, "txtDriver", "D&river :", 240, 1800);
    // The length limits follow the spacing of the header offsets in the table below: driver at
    // 0x118 plus 16 reaches track at 0x128, plus 16 reaches car at 0x138, plus 8 reaches the first
    // comment at 0x140, and plus 32 the second at 0x160. Raising a limit would let a text outgrow
    // its field.
    txtDriver->setMaxLength(16);
    txtTrack = labelledBox(driver, "txtTrack", "&Track :", 640, 1800);
    txtTrack->setMaxLength(16);
    txtCar = labelledBox(driver, "txtCar", "C&ar :", 1040, 1800);
    txtCar->setMaxLength(8);
    auto* session = frame(this, "Session", 3640, 60, 3400, 1900);
    txtSession = labelledBox(session, "txtSession", "Session :", 240, 900);
    txtOuting = labelledBox(session, "txtOuting", "Outing :", 640, 900);
    txtLap = labelledBox(session, "txtLap", "Out Lap :", 1040, 900);
    txtPace = labelledBox(session, "txtPace", "Pace :", 1440, 900);
    auto* outingFrame = frame(this, "Outing", 120, 1620, 3400, 1100);
    txtName = new QLineEdit(outingFrame);
    txtName->setObjectName("txtName");
    txtName->setReadOnly(true);
    shared::ui::place(txtName, 120, 240, 3160, 315);
    txtDate = new QLineEdit(outingFrame);
    txtDate->setObjectName("txtDate");
    txtDate->setReadOnly(true);
    shared::ui::place(txtDate, 120, 640, 3160, 315);
    auto* comments = frame(this, "Comments", 120, 2780, 6920, 1000);
    for (int i = 0; i < 2; ++i) {
        auto* box = new QLineEdit(comments);
        box->setObjectName(QString("txtComment(%1)").arg(i));
        box->setMaxLength(32);
        // The second box starts at 240 + 360 = 600, which leaves a gap of 45 below the first one,
        // ending at 240 + 315 = 555.
        shared::ui::place(box, 120, 240 + i * 360, 6680, 315);
        txtComment[static_cast<std::size_t>(i)] = box;
    }
    auto [cmdOK, cmdCancel] = okCancel(this, 4600, 2100, true);
    connect(cmdOK, &QPushButton::clicked, this, &frmComments::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmComments::reject);

    // Loading.
    fill();
    for (QLineEdit* b :
         {txtComment[0], txtComment[1], txtDriver, txtTrack, txtCar, txtSession, txtOuting, txtLap, txtPace})
        shared::ui::selectWhole(b);
    // Each box named as a box about the file names its field.
    const std::pair<QLineEdit*, std::size_t> fields[] = {
        {txtComment[0], 0x140}, {txtComment[1], 0x160}, {txtDriver, 0x118},
        {txtTrack, 0x128},      {txtCar, 0x138},        {txtSession, 0x4C},
        {txtOuting, 0x4E},      {txtLap, 0x50},         {txtPace, 0x7C},
    };
    for (const auto& [box, offset] : fields) m_edited.watch(box, core::HeaderFieldName(offset));
    // Another program's save of the outing's file shows while the window stands, where the user
    // has not edited a box.
    m_edited.followWith(m_host.fileFollow(), this, [this] { fill(); });
}

// Reads the record afresh on each call and sets edited and untouched boxes alike, so sparing the
// edited ones during a refill is up to m_edited. Name and date are shown here but not gathered at
// OK.
void frmComments::fill() {
    const core::AnalysisSession& s = m_host.session();
    const OutingInfoForm f =
        fillOutingInfo(s.currentFolder().Outings[static_cast<std::size_t>(s.CurrentOuting)]);
    txtName->setText(qs(f.Name));
    txtDate->setText(qs(f.Date));
    txtComment[0]->setText(qs(f.Comment1));
    txtComment[1]->setText(qs(f.Comment2));
    txtDriver->setText(qs(f.Driver));
    txtTrack->setText(qs(f.Track));
    txtCar->setText(qs(f.Car));
    txtSession->setText(qs(f.Session));
    txtOuting->setText(qs(f.Outing));
    txtLap->setText(qs(f.OutLap));
    txtPace->setText(qs(f.Pace));
}

void frmComments::cmdOK_Click() {
    core::AnalysisSession& s = m_host.session();
    core::OutingRecord& outing = s.currentFolder().Outings[static_cast<std::size_t>(s.CurrentOuting)];
    // A box the user edited that another program's save changed since is asked about first.
    if (!m_edited.askAtOk(m_host.fileFollow(), outing.DataFilePath, "the header", kOutingInfoTitle)) return;
    OutingInfoForm f;
    f.Driver = ss(txtDriver->text());
    f.Track = ss(txtTrack->text());
    f.Car = ss(txtCar->text());
    f.Comment1 = ss(txtComment[0]->text());
    f.Comment2 = ss(txtComment[1]->text());
    f.Session = ss(txtSession->text());
    f.Outing = ss(txtOuting->text());
    f.OutLap = ss(txtLap->text());
    f.Pace = ss(txtPace->text());
    // The set has to exist before the loop below inserts into it, and it stays present but empty
    // when no box was touched. With only the pace box edited it holds just "Pace", although all
    // the texts above are filled in.
    f.Edited.emplace();
    const std::pair<const QLineEdit*, const char*> boxes[] = {
        {txtDriver, "Driver"},       {txtTrack, "Track"},         {txtCar, "Car"},
        {txtComment[0], "Comment1"}, {txtComment[1], "Comment2"}, {txtSession, "Session"},
        {txtOuting, "Outing"},       {txtLap, "OutLap"},          {txtPace, "Pace"},
    };
    for (const auto& [box, field] : boxes)
        if (m_edited.touched(box)) f.Edited->insert(field);
    // The first attempt gives no intent. While the answer is Changed, each Yes supplies the intent
    // for the next attempt; success or an error of another kind ends the loop, and that other
    // error is reported below.
    auto applied = applyOutingInfo(outing, f);
    // A Yes covers what its box showed: a field changed again while it was open is asked about.
    for (auto intent = platform::WriteIntent::Own;
         !applied && applied.code() == platform::ErrorCode::Changed;) {
        const auto asked = platform::ui::askToReplace(applied.error(), "the outing info of this window",
                                                      kOutingInfoTitle, intent);
        // Declining returns before the window is accepted, so the user's text stays in the boxes.
        if (!asked) return;
        intent = *asked;
        applied = applyOutingInfo(outing, f, intent);
    }
    if (!applied) {
        platform::ui::msgBox(qs(applied.message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, kOutingInfoTitle);
        return;
    }
    m_host.LoadTreeData();
    m_accepted = true;
    accept();
}

// The check comes first because the constructor reads the current outing's record straight away.
// The result of exec is not needed, as cmdOK_Click has already reloaded the tree by the time it
// returns.
void OpenCommentWindow(mainwindow::FolderHost& host, QWidget* parent) {
    if (!core::IsOutingLoaded(host.session().currentFolder())) {
        platform::ui::msgBox(core::kNoOutingLoadedText, platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Comments");
        return;
    }
    frmComments dialog(host, parent);
    dialog.exec();
}

}  // namespace analysis::dialogs::ui

#include "moc_frmComments.cpp"
