#include "shared/ui/frmCurrentCar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include "shared/ui/car_records.h"
#include "shared/ui/car_tree_host.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmCfgTree.h"

namespace shared::ui {

frmCurrentCar::frmCurrentCar(CarTreeHost& host, frmCfgTree& tree, QWidget* parent)
    : QDialog(parent), m_host(host), m_tree(tree) {
    setObjectName("frmCurrentCar");
    setWindowTitle("Current Car");
    setFixedSize(px(5400), px(3600));

    auto* label = new QLabel("Available Cars :", this);
    place(label, 120, 120, 2400, 255);
    tvwChannels = new QTreeWidget(this);
    tvwChannels->setObjectName("tvwChannels");
    tvwChannels->setHeaderHidden(true);
    tvwChannels->installEventFilter(this);
    tvwChannels->viewport()->installEventFilter(this);
    place(tvwChannels, 120, 420, 3600, 3000);

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 3960, 420, 1215, 360);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 3960, 900, 1215, 360);

    LoadTreeData();
    connect(tvwChannels, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { nodeClick(item->data(0, Qt::UserRole).toInt()); });
    // A keyboard move chooses as a click does: Enter takes the car highlighted.
    connect(tvwChannels, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && tvwChannels->hasFocus()) nodeClick(item->data(0, Qt::UserRole).toInt());
    });
    connect(tvwChannels, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_position != -1) cmdOK_Click();
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmCurrentCar::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCurrentCar::reject);
}

void frmCurrentCar::LoadTreeData() {
    tvwChannels->clear();
    m_position = 0;
    auto* root = new QTreeWidgetItem(tvwChannels, QStringList{"My Setups"});
    root->setData(0, Qt::UserRole, -1);
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
    int count = 0;
    for (int car = 1; car <= kCarCount; ++car) {
        auto record = readCarRecord(m_host.setupDirectory(), car);
        if (!record) continue;
        auto* node = new QTreeWidgetItem(root, QStringList{qs(carEntryOf(car, *record))});
        node->setData(0, Qt::UserRole, count);
        node->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
        if (car == m_host.currentCar()) {
            m_position = count;
            tvwChannels->setCurrentItem(node);
        }
        ++count;
    }
    root->setExpanded(true);
    cmdOK->setEnabled(m_position != -1);
}

void frmCurrentCar::nodeClick(int position) {
    m_position = position;
    cmdOK->setEnabled(m_position != -1);
}

void frmCurrentCar::cmdOK_Click() {
    if (m_position == -1) return;
    m_tree.selectCarEntry(m_position);
    accept();
}

bool frmCurrentCar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tvwChannels && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOK_Click();
            return true;
        }
    }
    if (watched == tvwChannels->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        QMenu menu("File", this);
        menu.addAction("&What's This");
        menu.exec(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace shared::ui

#include "moc_frmCurrentCar.cpp"
