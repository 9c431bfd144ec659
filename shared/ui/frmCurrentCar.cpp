/*
 * Lets the user pick one of the car files found in the setup directory and hands the pick to the
 * configuration tree. listedCars reads the files, showCars turns the result into rows, and m_car
 * holds the choice that mouse, keyboard and OK share, with -1 for none. A timer repeats the
 * reading each second and rebuilds the rows only when the result differs from m_shown. OK reads
 * the files once more, because the tree is told a position in the list and not a car number.
 */
#include "shared/ui/frmCurrentCar.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

#include "shared/ui/car_records.h"
#include "shared/ui/car_tree_host.h"
#include "shared/ui/file_follow.h"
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
    // Key presses reach the tree itself but mouse events reach its viewport, so eventFilter has to
    // be installed on both.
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
    // The list follows other programs' cars while the window stands; the program's own follow of
    // the files goes on too.
    m_followTimer = new QTimer(this);
    m_followTimer->setInterval(1000);
    connect(m_followTimer, &QTimer::timeout, this, &frmCurrentCar::followCarList);
    m_followTimer->start();
    FileFollow::follows(this);
    // The root row carries -1, so a click on it clears the choice and disables OK.
    connect(tvwChannels, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { nodeClick(item->data(0, Qt::UserRole).toInt()); });
    // A keyboard move chooses as a click does: Enter takes the car highlighted.
    connect(tvwChannels, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The item is null when no row is current. The focus test keeps a change of current row
        // made while the user is elsewhere from counting as a choice.
        if (item && tvwChannels->hasFocus()) nodeClick(item->data(0, Qt::UserRole).toInt());
    });
    connect(tvwChannels, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_car != -1) cmdOK_Click();
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmCurrentCar::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCurrentCar::reject);
}

// Runs through the car numbers in ascending order and skips those without a readable record, so a
// position in the result is not a car number: with cars 1, 3 and 4, car 3 stands at position 1.
frmCurrentCar::CarEntries frmCurrentCar::listedCars() const {
    CarEntries cars;
    for (int car = 1; car <= kCarCount; ++car) {
        if (auto record = readCarRecord(m_host.setupDirectory(), car))
            cars.emplace_back(car, qs(carEntryOf(car, *record)));
    }
    return cars;
}

// Rebuilds all the rows and highlights the one whose number equals m_car, so m_car must be set
// before the call. The list is kept in m_shown for followCarList to compare with.
void frmCurrentCar::showCars(const CarEntries& cars) {
    m_shown = cars;
    // Clearing the tree and setting the current row would otherwise signal a change and overwrite
    // m_car through nodeClick.
    const QSignalBlocker quiet(tvwChannels);
    tvwChannels->clear();
    auto* root = new QTreeWidgetItem(tvwChannels, QStringList{"My Setups"});
    root->setData(0, Qt::UserRole, -1);
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirHomeIcon));
    for (const auto& [car, text] : cars) {
        auto* node = new QTreeWidgetItem(root, QStringList{text});
        node->setData(0, Qt::UserRole, car);
        node->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
        if (car == m_car) tvwChannels->setCurrentItem(node);
    }
    root->setExpanded(true);
}

void frmCurrentCar::LoadTreeData() {
    const CarEntries cars = listedCars();
    // The current car is chosen; where it has no file, the first car listed (nothing highlighted).
    m_car = cars.empty() ? -1 : cars.front().first;
    for (const auto& entry : cars)
        if (entry.first == m_host.currentCar()) m_car = entry.first;
    const int chosen = m_car;
    // With cars 2 and 5 on file and current car 3, m_car becomes 2, is -2 during showCars so that
    // no row matches, and is 2 again afterwards; OK then takes car 2.
    if (chosen != m_host.currentCar()) m_car = -2;  // highlights none
    showCars(cars);
    m_car = chosen;
    cmdOK->setEnabled(!cars.empty() || m_car != -1);
}

void frmCurrentCar::followCarList() {
    const CarEntries cars = listedCars();
    // Numbers and texts are both compared, so a renamed car also rebuilds the rows, while an
    // unchanged list leaves the tree untouched.
    if (cars == m_shown) return;
    const bool stays = m_car == -1 || std::any_of(cars.begin(), cars.end(),
                                                  [this](const auto& e) { return e.first == m_car; });
    // A chosen car that has left the list must not stay chosen, or OK would remain enabled for a
    // car without a row.
    if (!stays) m_car = -1;
    showCars(cars);
    cmdOK->setEnabled(m_car != -1);
}

void frmCurrentCar::nodeClick(int car) {
    m_car = car;
    cmdOK->setEnabled(m_car != -1);
}

void frmCurrentCar::cmdOK_Click() {
    // Enter in the tree calls this directly, past the disabled OK button, so the empty choice is
    // tested here too.
    if (m_car == -1) return;
    // The car list's entry of the car chosen, as the car files stand now.
    m_tree.followCarList();
    const CarEntries cars = listedCars();
    // The search runs on a fresh list, since a car added or removed below the chosen one shifts
    // its position: if car 1 goes from 1, 3 and 4, car 3 moves from position 1 to 0.
    const auto at =
        std::find_if(cars.begin(), cars.end(), [this](const auto& e) { return e.first == m_car; });
    if (at != cars.end()) m_tree.selectCarEntry(static_cast<int>(at - cars.begin()));
    accept();
}

bool frmCurrentCar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tvwChannels && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is consumed here, so it does not go on to the tree or to the dialog's default
        // button.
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
