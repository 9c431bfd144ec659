/*
 * Asks which descriptor, if any, a named column stands for, and at what rate. LoadChannels() lists
 * a new-definition row and the descriptors that pass the id test and the typed prefix, and starts
 * on one that bears the column's own name. The answer is put in m_choice before the dialog ends,
 * by accept() from the current row and the rate box, or by Skip and reject() directly. The
 * descriptor table is held by reference, so it must outlive the dialog.
 */
#include "config/obmath/ui/frmConvert.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/obmath/convert_map.h"
#include "platform/core/cp1252.h"
#include "shared/type_ahead.h"
#include "shared/ui/form_util.h"
#include "shared/ui/list_keys.h"

namespace config {

using shared::ui::qs;
using shared::ui::ss;

frmConvert::frmConvert(const std::string& column, const shared::ChannelDescriptorTable& descriptors,
                       std::function<bool(int id)> offered, QWidget* parent)
    : QDialog(parent), m_column(column), m_descriptors(descriptors), m_offered(std::move(offered)) {
    setObjectName("frmConvert");
    setWindowTitle("Select Channel");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    txtChannel = new QLineEdit(qs(column), this);
    txtChannel->setObjectName("txtChannel");
    txtChannel->setEnabled(false);
    form->addRow("Current Name :", txtChannel);
    cboRate = new QComboBox(this);
    cboRate->setObjectName("cboRate");
    // Each item holds its rate code as data, which accept() reads back; the text is only for
    // display.
    for (const RateChoice& r : kRateChoices) cboRate->addItem(qs(r.rate), r.rateCode);
    cboRate->setCurrentIndex(static_cast<int>(kDefaultRateChoice));
    form->addRow("Sample Rate :", cboRate);
    layout->addLayout(form);
    auto* label = new QLabel("&New Name :", this);
    layout->addWidget(label);
    lstChannels = new QListWidget(this);
    lstChannels->setObjectName("lstChannels");
    lstChannels->setMinimumSize(shared::ui::px(4200), shared::ui::px(3600));
    label->setBuddy(lstChannels);
    lstChannels->installEventFilter(this);
    layout->addWidget(lstChannels);
    connect(lstChannels, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    auto* skip = buttons->addButton("Skip", QDialogButtonBox::ActionRole);
    auto* cancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    ok->setObjectName("cmdOK");
    skip->setObjectName("cmdSkip");
    cancel->setObjectName("cmdCancel");
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(skip, &QPushButton::clicked, this, [this] {
        // Skip ends through done() and not accept(), which would replace this choice with one made
        // from the current row.
        m_choice = {ColumnChoice::Kind::Skip};
        done(QDialog::Accepted);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    layout->addWidget(buttons);
    LoadChannels();
}

void frmConvert::LoadChannels() {
    lstChannels->clear();
    auto* fresh = new QListWidgetItem("[New Definition]", lstChannels);
    // No descriptor index is negative, so accept() tells this row by the sign. It is added ahead
    // of the filter, so a prefix that matches nothing still leaves a row to choose.
    fresh->setData(Qt::UserRole, -1);
    const std::string wanted = platform::upperCase(platform::trimRight(m_column));
    QListWidgetItem* match = nullptr;
    for (std::size_t j = 0; j < m_descriptors.Descriptors.size(); ++j) {
        const int id = static_cast<int>(j);
        // Ids below 256 are listed only when m_offered accepts them, and none are when m_offered
        // is empty. From 256 up the test does not apply: 255 is asked about, 256 is not.
        if (id < 256 && !(m_offered && m_offered(id))) continue;
        const std::string name(
            platform::trimRight(platform::fetchText(m_descriptors.Descriptors[j].ChannelName)));
        if (!shared::matchesFilter(name, m_prefix)) continue;
        const std::string upper = platform::upperCase(name);
        auto* item = new QListWidgetItem(qs(name), lstChannels);
        item->setData(Qt::UserRole, id);
        // Case and trailing blanks do not count, so the column "Speed  " finds a descriptor
        // "SPEED". Of several equal names the first is kept.
        if (!match && upper == wanted) match = item;
    }
    // Row 0 is the new definition, so that is what stands selected when the column's name is
    // unknown or filtered out.
    lstChannels->setCurrentRow(0);
    if (match) lstChannels->setCurrentItem(match);
}

bool frmConvert::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstChannels && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            accept();
            return true;
        }
        const bool changed = shared::applyFilterKey(m_prefix, shared::ui::listKeyOf(*key));
        if (changed) {
            LoadChannels();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmConvert::accept() {
    QListWidgetItem* item = lstChannels->currentItem();
    if (!item) return;
    const int result = item->data(Qt::UserRole).toInt();
    int rate = cboRate->currentData().toInt();
    // A distance name takes rate code 6 whatever the rate box shows.
    if (isDistanceName(ss(item->text()))) rate = 6;
    m_choice = result < 0 ? ColumnChoice{ColumnChoice::Kind::NewDefinition, -1, rate}
                          : ColumnChoice{ColumnChoice::Kind::Descriptor, result, rate};
    done(QDialog::Accepted);
}

void frmConvert::reject() {
    m_choice = {ColumnChoice::Kind::Cancel};
    QDialog::reject();
}

}  // namespace config

#include "moc_frmConvert.cpp"
