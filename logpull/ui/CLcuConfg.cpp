/*
 * Lists the logger's configuration texts as read-only labels, built once from a table in the
 * constructor.
 */
#include "logpull/ui/CLcuConfg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/core/cp1252.h"

namespace logpull::ui {

CLcuConfg::CLcuConfg(const LcuConfigTexts& t, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("LCU Configuration"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Configuration"), this);
    auto* form = new QFormLayout(group);
    // The table points into t instead of copying. The labels get their own converted text, so t
    // need not outlive the constructor.
    const std::pair<const char*, std::pair<int, const std::string*>> rows[] = {
        {"Config ID :", {1015, &t.configId}}, {"Version :", {1016, &t.version}},
        {"Checksum :", {1017, &t.checksum}},  {"Firmware :", {1022, &t.firmware}},
        {"Serial # :", {1018, &t.serial}},    {"LCU Clock :", {1019, &t.clock}},
        {"Memory :", {1020, &t.memory}},      {"GLTN :", {1021, &t.gltn}},
    };
    for (const auto& [label, field] : rows) {
        auto* value = new QLabel(QString::fromStdString(platform::toUtf8(*field.second)), group);
        // The number becomes part of the object name, "txt1015" for the Config ID, so changing it
        // breaks lookups by that name.
        value->setObjectName(QStringLiteral("txt%1").arg(field.first));
        form->addRow(QString::fromLatin1(label), value);
    }
    layout->addWidget(group);
    // OK is the sole button, as there is nothing to apply or discard.
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(box);
}

}  // namespace logpull::ui

#include "moc_CLcuConfg.cpp"
