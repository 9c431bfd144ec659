/*
 * Creates a new car by copying a car file to the next free car number, either from the template
 * chosen in the list or from an imported setup file. Both buttons first make sure a number is free
 * and then meet in createFrom, which copies the file and the telemetry table. m_templateCar holds
 * the choice in the list, and the outcome is left in DialogAccepted2 as well as in the dialog's
 * own result.
 */
#include "shared/ui/frmCreateCar.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "shared/car_files.h"
#include "shared/dialog_values.h"
#include "shared/telemetry_packets.h"
#include "shared/ui/car_records.h"
#include "shared/ui/car_tree_host.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmCfgTree.h"
#include "shared/ui/heading_sort.h"

namespace shared::ui {

frmCreateCar::frmCreateCar(CarTreeHost& host, frmCfgTree& tree, QWidget* parent)
    : QDialog(parent), m_host(host), m_tree(tree) {
    setObjectName("frmCreateCar");
    setWindowTitle("Add New Car");
    setFixedSize(px(6000), px(3600));

    auto* label = new QLabel("&Select Template :", this);
    place(label, 120, 120, 2400, 255);
    lvwCreate = new QTreeWidget(this);
    lvwCreate->setObjectName("lvwCreate");
    lvwCreate->setRootIsDecorated(false);
    lvwCreate->setHeaderLabels({"Car #", "Name", "Driver"});
    lvwCreate->setColumnWidth(0, px(900));
    lvwCreate->setColumnWidth(1, px(1400));
    lvwCreate->setColumnWidth(2, px(1600));
    sortOnHeadingClicks(lvwCreate);
    place(lvwCreate, 120, 420, 4200, 3000);
    label->setBuddy(lvwCreate);

    cmdImport = new QPushButton("Import", this);
    cmdImport->setObjectName("cmdImport");
    cmdImport->setAutoDefault(false);
    place(cmdImport, 4560, 420, 1215, 360);
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 4560, 2520, 1215, 360);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 4560, 3000, 1215, 360);

    // Kept in a replaceable function object. GetSetupFile treats an empty one like a cancelled
    // dialog.
    setupFileDialog = [this](const std::string& folder) {
        return ss(platform::ui::chooseFileToOpen(this, "Import Setup", qs(folder), "Setup Files (*.STP)",
                                                 QFileDialog::ReadOnly));
    };

    // Car 1 is the template until LoadChannelData finds a row for the host's current car, so this
    // has to come before the call.
    m_templateCar = 1;
    LoadChannelData();
    connect(lvwCreate, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { m_templateCar = item->data(0, Qt::UserRole).toInt(); });
    // A keyboard move chooses as a click does: OK takes the car highlighted.
    connect(lvwCreate, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The focus test keeps out changes of the current row that the user did not make from the
        // list. The item is null when no row is current, as after a clear.
        if (item && lvwCreate->hasFocus()) m_templateCar = item->data(0, Qt::UserRole).toInt();
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmCreateCar::cmdOK_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmCreateCar::cmdImport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCreateCar::reject);
}

void frmCreateCar::LoadChannelData() {
    lvwCreate->clear();
    QTreeWidgetItem* current = nullptr;
    for (int car = 1; car <= kCarCount; ++car) {
        auto record = readCarRecord(m_host.setupDirectory(), car);
        // A number whose record cannot be read gets no row, so rows and car numbers do not run in
        // step.
        if (!record) continue;
        // The number is padded to three digits, so car 7 shows as "007" and the text also sorts in
        // number order.
        const QStringList columns{QStringLiteral("%1  ").arg(car, 3, 10, QChar('0')),
                                  qs(platform::fetchText(record->CarName)),
                                  qs(platform::fetchText(record->DriverName))};
        auto* item = new QTreeWidgetItem(lvwCreate, columns);
        // The plain number travels with the row, so the choice stays right after the rows are
        // sorted by another column.
        item->setData(0, Qt::UserRole, car);
        item->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
        if (car == m_host.currentCar()) {
            m_templateCar = car;
            current = item;
        }
    }
    if (current) {
        lvwCreate->scrollToItem(current);
        lvwCreate->setCurrentItem(current);
    }
}

// Expects that the caller has already found a free number. False means the copy failed and was
// reported; nothing is accepted then, and the dialog stays open for another try.
bool frmCreateCar::createFrom(const std::string& sourcePath, std::optional<int> templateCar) {
    const int car = m_tree.NextAvailableCar();
    // A new car's file: only where nothing is.
    const std::string target = carFilePath(m_host.setupDirectory(), car).string();
    auto st = platform::copyFile(sourcePath, platform::FileState::absent(target));
    if (!st) {
        platform::ui::msgBox("Error : " + qs(st.error().message), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Add New Car");
        return false;
    }
    // The car file names the channels its radio frames send; the packet list that goes with them
    // is the template's (a setup file carries none), never one an earlier car of this number left.
    std::optional<std::int16_t> listOf;
    // For an import the optional stays empty, so CopyTelemetryTable is told that there is no car
    // to take a list from.
    if (templateCar) listOf = static_cast<std::int16_t>(*templateCar);
    if (auto copied = CopyTelemetryTable(m_host.setupDirectory(), listOf, static_cast<std::int16_t>(car));
        !copied) {
        // A failure here is reported but does not undo the car: its file is already in place, so
        // the dialog goes on to accept.
        platform::ui::msgBox(qs(copied.message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Add New Car");
    }
    // Set before accept(), so code that runs as the dialog finishes reads the new value; reject()
    // sets the opposite in the same order.
    DialogAccepted2 = kTrue;
    accept();
    return true;
}

namespace {

// NextAvailableCar gives -1 when no number is left. True means the user has been told and the
// caller must stop.
bool refuseWhenFull(std::int16_t next) {
    if (next != -1) return false;
    platform::ui::msgBox("Maximum number of cars already defined", platform::ui::Buttons::OkOnly,
                         platform::ui::Icon::Exclamation, "Add New Car");
    return true;
}

}  // namespace

void frmCreateCar::cmdOK_Click() {
    if (refuseWhenFull(m_tree.NextAvailableCar())) return;
    // The same number names the file to copy and the car whose telemetry table goes with it, so
    // the two cannot come from different cars.
    createFrom(carFilePath(m_host.setupDirectory(), m_templateCar).string(), m_templateCar);
}

std::string frmCreateCar::GetSetupFile() {
    return setupFileDialog ? setupFileDialog(m_host.libsDirectory()) : std::string();
}

void frmCreateCar::cmdImport_Click() {
    // Asked before the file dialog opens, so the user does not pick a file that could not be used.
    // createFrom asks for the number again when it copies.
    if (refuseWhenFull(m_tree.NextAvailableCar())) return;
    const std::string path = GetSetupFile();
    // An empty path means no file was chosen; the dialog stays open and DialogAccepted2 is left as
    // it was.
    if (path.empty()) return;
    createFrom(path, std::nullopt);
}

void frmCreateCar::reject() {
    DialogAccepted2 = kFalse;
    QDialog::reject();
}

}  // namespace shared::ui

#include "moc_frmCreateCar.cpp"
