#include "config/features/ui/frmOutputs.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

#include "config/features/aux_outputs.h"
#include "config/features/ui/feature_list.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::namedControl;
using shared::ui::place;

frmOutputs::frmOutputs(shared::ui::ChannelContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("frmOutputs");
    setWindowTitle(QString("Auxillary Outputs (%1)").arg(ctx.currentCar));
    setFixedSize(shared::ui::px(6600), shared::ui::px(2800));
    lvwOutput = featureList(this, "lvwOutput",
                            {{"Channel", 1800},
                             {"Units", 700},
                             {"Output", 750},
                             {"Thresh", 750},
                             {"Mask", 750},
                             {"Mode", 650},
                             {"State", 650}});
    place(lvwOutput, 120, 120, 6360, 1900);
    lvwOutput->installEventFilter(this);
    auto* ok = namedControl<QPushButton>(this, "cmdOK", 3960, 2200, 1200, 375);
    ok->setText("OK");
    auto* cancel = namedControl<QPushButton>(this, "cmdCancel", 5280, 2200, 1200, 375);
    cancel->setText("Cancel");

    LoadChannelData();
    connect(lvwOutput, &QTreeWidget::itemClicked, this, [this] { m_current = selectedTag(lvwOutput); });
    connect(lvwOutput, &QTreeWidget::itemDoubleClicked, this, [this] {
        m_current = selectedTag(lvwOutput);
        EditOneChannel();
    });
    connect(ok, &QPushButton::clicked, this, &frmOutputs::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmOutputs::LoadChannelData() {
    fillFeatureList(lvwOutput, outputRows(*m_ctx.record, *m_ctx.car), m_current);
}

void frmOutputs::selectOutput(int index) {
    m_current = index;
    LoadChannelData();
}

void frmOutputs::EditOneChannel() {
    if (editOutput && editOutput(m_current)) LoadChannelData();
}

bool frmOutputs::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvwOutput && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (selectedTag(lvwOutput) >= 0) m_current = selectedTag(lvwOutput);
            EditOneChannel();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmOutputs::cmdOK_Click() {
    m_ctx.saveCarFile();
    accept();
}

}  // namespace config::features::ui
