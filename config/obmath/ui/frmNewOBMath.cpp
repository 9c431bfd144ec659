/*
 * Asks for the name of a new channel and shows the ID name and number that go with it. The ID name
 * is not typed but follows the name box at each change. OK passes the text to the check given by
 * the caller: a refusal is shown and the dialog stays open, otherwise the name the check returned
 * is kept and the dialog accepts.
 */
#include "config/obmath/ui/frmNewOBMath.h"

#include <cstdio>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"

namespace config {

using shared::ui::captionFor;
using shared::ui::place;
using shared::ui::px;
using shared::ui::qs;

namespace {
constexpr int kIdNameLength = 16;
}  // namespace

frmNewOBMath::frmNewOBMath(std::size_t proposedId, NameCheck check, QWidget* parent)
    : QDialog(parent), m_check(std::move(check)) {
    setObjectName("frmNewOBMath");
    setWindowTitle("New Math Channel");
    setFixedSize(px(4800), px(2280));

    txtDataIn = shared::ui::namedControl<QLineEdit>(this, "txtDataIn", 120, 400, 3135, 285);
    captionFor(txtDataIn, "&Channel Name :", 120, 160, 3135, 255);
    txtID = shared::ui::namedControl<QLineEdit>(this, "txtID", 120, 1080, 3135, 285);
    txtID->setEnabled(false);
    captionFor(txtID, "&ID Name :", 120, 840, 3135, 255);
    lblID = shared::ui::namedControl<QLabel>(this, "lblID", 120, 1560, 3135, 255);
    char id[32];
    // Padded to three digits: 7 gives "ID : 000-007", and 1234 is written in full.
    std::snprintf(id, sizeof id, "ID : 000-%03zu", proposedId);
    lblID->setText(id);

    auto* cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 3480, 240, 1095, 375);
    auto* cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    // Without this, Cancel would take over the default role from OK when it gets the focus.
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 3480, 720, 1095, 375);
    connect(cmdOK, &QPushButton::clicked, this, &frmNewOBMath::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmNewOBMath::reject);
    connect(txtDataIn, &QLineEdit::textChanged, this,
            [this](const QString& text) { txtID->setText(text.left(kIdNameLength)); });

    // Set after the connection above, so that this first text fills the ID box as well.
    txtDataIn->setText("New Function");
    shared::ui::selectWhole(txtDataIn);
    txtDataIn->setFocus();
}

void frmNewOBMath::cmdOK_Click() {
    const auto name = m_check(shared::ui::ss(txtDataIn->text()));
    if (const auto* refusal = std::get_if<EditorMessage>(&name)) {
        platform::ui::msgBox(qs(refusal->text), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, qs(refusal->title));
        return;
    }
    // What is stored is the check's result, which may differ from the text typed.
    m_name = std::get<std::string>(name);
    m_confirmed = true;
    accept();
}

void frmNewOBMath::reject() {
    m_confirmed = false;
    QDialog::reject();
}

}  // namespace config

#include "moc_frmNewOBMath.cpp"
