#include "shared/ui/frmLCUPaths.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include <QApplication>
#include <QColor>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

#include "platform/core/settings_merge.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/car_registration.h"
#include "shared/folder_paths.h"
#include "shared/share_answer.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

namespace {

constexpr int kRowTop = 600;
constexpr int kRowStep = 375;
constexpr int kPathLeft = 1560;
constexpr int kFocusedPathWidth = 3700;
constexpr int kPathWidth = 4080;

}  // namespace

frmLCUPaths::frmLCUPaths(platform::SettingsStore& settings, std::string dataDirectory,
                         FolderChooser chooseFolder, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_dataDirectory(std::move(dataDirectory)),
      m_chooseFolder(std::move(chooseFolder)) {
    setObjectName("frmLCUPaths");
    setWindowTitle("Register LCU(s)");
    setFixedSize(px(7320), px(4800));

    auto* frame = new QGroupBox("Download", this);
    place(frame, 120, 60, 5880, 4560);
    place(new QLabel("Car :", frame), 120, 300, 500, 255);
    auto* serialHeading = new QLabel("&LCU # :", frame);
    place(serialHeading, 660, 300, 800, 255);
    auto* pathHeading = new QLabel("&Download Path :", frame);
    place(pathHeading, kPathLeft, 300, 2000, 255);

    m_read = readLcuSettings(settings);
    m_shown = loadLcuRows(settings, m_dataDirectory);
    const LcuRows& rows = m_shown;
    for (int r = 0; r < kCarCount; ++r) {
        const auto i = static_cast<std::size_t>(r);
        const int top = kRowTop + r * kRowStep;
        place(new QLabel(QStringLiteral("%1").arg(r + 1, 2, 10, QChar('0')), frame), 120, top + 30, 400, 255);
        txtLCU[i] = new QLineEdit(qs(rows[i].serial), frame);
        txtLCU[i]->setObjectName(QStringLiteral("txtLCU_%1").arg(r));
        place(txtLCU[i], 660, top, 800, 315);
        txtPath[i] = new QLineEdit(qs(rows[i].path), frame);
        txtPath[i]->setObjectName(QStringLiteral("txtPath_%1").arg(r));
        place(txtPath[i], kPathLeft, top, kPathWidth, 315);
        selectWhole(txtLCU[i]);
        selectWhole(txtPath[i]);
        txtPath[i]->installEventFilter(this);
        showWhereDownloadsGo(r);
    }
    serialHeading->setBuddy(txtLCU[0]);
    pathHeading->setBuddy(txtPath[0]);

    cmdBrowse = new QPushButton("...", frame);
    cmdBrowse->setObjectName("cmdBrowse");
    cmdBrowse->setAutoDefault(false);
    cmdBrowse->setFocusPolicy(Qt::NoFocus);
    cmdBrowse->hide();

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 6120, 180, 1095, 360);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 6120, 660, 1095, 360);

    m_row = 0;
    // Named in a box by the settings' section and value, with both values as the boxes show them.
    for (std::size_t i = 0; i < txtLCU.size(); ++i) {
        m_followed.watch(txtLCU[i], std::string(kSerialName));
        m_followed.watch(txtPath[i], std::string(kDownloadName));
        // A serial number the user typed shows as stored as its box is left.
        const int r = static_cast<int>(i);
        m_followed.leaveRule(txtLCU[i], [this, r] { txtLCU_LostFocus(r); });
    }
    // Other programs (another copy, the download program) change the registrations in the
    // settings: the window reads them again at its own tick while it stands.
    m_followed.followWith(nullptr, this, [this] { fill(); });
    m_followTimer = new QTimer(this);
    m_followTimer->setInterval(1000);
    connect(m_followTimer, &QTimer::timeout, this, &frmLCUPaths::followSettings);
    m_followTimer->start();
    connect(cmdBrowse, &QPushButton::clicked, this, &frmLCUPaths::cmdBrowse_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmLCUPaths::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLCUPaths::reject);
}

void frmLCUPaths::fill() {
    const LcuRows rows = loadLcuRows(m_settings, m_dataDirectory);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        txtLCU[r]->setText(qs(rows[r].serial));
        txtPath[r]->setText(qs(rows[r].path));
    }
}

void frmLCUPaths::followSettings() {
    auto read = readLcuSettings(m_settings);
    const auto same = [](const platform::SettingsValues& a, const platform::SettingsValues& b) {
        return a.section == b.section && a.values == b.values;
    };
    if (std::equal(read.begin(), read.end(), m_read.begin(), m_read.end(), same)) return;
    m_read = std::move(read);
    m_followed.refill([this] { fill(); });
    for (int r = 0; r < kCarCount; ++r) showWhereDownloadsGo(r);
}

void frmLCUPaths::txtLCU_LostFocus(int row) {
    auto* box = txtLCU[static_cast<std::size_t>(row)];
    box->setText(qs(formatSerialText(ss(box->text()))));
}

void frmLCUPaths::txtPath_GotFocus(int row) {
    for (int r = 0; r < kCarCount; ++r) {
        auto* box = txtPath[static_cast<std::size_t>(r)];
        box->resize(px(r == row ? kFocusedPathWidth : kPathWidth), box->height());
    }
    auto* box = txtPath[static_cast<std::size_t>(row)];
    selectWhole(box);
    m_row = row;
    cmdBrowse->setGeometry(box->x() + box->width(), box->y(), px(kPathWidth - kFocusedPathWidth),
                           box->height());
    cmdBrowse->show();
}

void frmLCUPaths::txtPath_LostFocus(int row) {
    // Only marked here: a question when the box loses the focus took the click on OK or Cancel
    // that moved it, and Cancel asked too. OK asks.
    showWhereDownloadsGo(row);
}

bool frmLCUPaths::askToCreate(int row) {
    auto* box = txtPath[static_cast<std::size_t>(row)];
    const auto answer =
        platform::ui::msgBox(box->text() + " - Not found : OK to create", platform::ui::Buttons::YesNo,
                             platform::ui::Icon::Question, "Create");
    // No keeps the folder as typed, for the user to mend or to plug in the stick it is on.
    if (answer != platform::ui::Answer::Yes) return false;
    // Made off the window's thread: a share that stops answering now leaves the box as typed.
    const std::string folder = ss(box->text());
    const auto made = askWithin(folder, [folder] { return createFolderPath(downloadFolderOf(folder)).ok(); });
    if (!made) {
        sayFolderNotAnswering(row, " Nothing was saved; the folder may yet be made once the share answers.");
        return false;
    }
    if (*made) return true;
    box->clear();
    return false;
}

void frmLCUPaths::sayFolderNotAnswering(int row, const std::string& saved) {
    const std::string folder = ss(txtPath[static_cast<std::size_t>(row)]->text());
    platform::ui::msgBox(qs(cannotBeReached("Car " + std::to_string(row + 1) + "'s download folder", folder,
                                            notAnsweringWords(folder)) +
                            saved),
                         platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation, "Register");
}

void frmLCUPaths::showWhereDownloadsGo(int row) {
    auto* box = txtPath[static_cast<std::size_t>(row)];
    const std::string folder = ss(box->text());
    // Asked off the window's thread: a folder on a share that does not answer is said so, naming
    // the share, and the window goes on.
    const std::optional<bool> found =
        folder.empty() ? std::optional(true)
                       : askWithin(folder, [folder] { return downloadFolderExists(folder); });
    const bool missing = found && !*found;
    box->setToolTip(missing  ? qs(folder + " - Not found : this logger's data files are downloaded into " +
                                  m_dataDirectory)
                    : !found ? qs(folder + " - " + notAnsweringSentence(folder))
                             : QString());
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text,
                     missing || !found ? QColor(Qt::red) : QApplication::palette(box).color(QPalette::Text));
    box->setPalette(palette);
}

void frmLCUPaths::cmdBrowse_Click() {
    const std::string folder = m_chooseFolder ? m_chooseFolder() : std::string();
    if (folder.empty()) return;
    // A folder chosen there is the user's, as one typed.
    txtPath[static_cast<std::size_t>(m_row)]->setText(qs(folder));
    m_followed.touch(txtPath[static_cast<std::size_t>(m_row)]);
}

void frmLCUPaths::cmdOK_Click() {
    // Checked against the registrations as stored now: a box the user edited that another program
    // changed since is asked about, naming both values; No leaves the window open as edited.
    followSettings();
    auto changed = m_followed.changedMeanwhile(m_settings.path(), {});
    for (auto& m : changed) {
        // Each box's registration: its car's section (the boxes are named by their row).
        const auto at = m.key.find('_');
        if (at != std::string::npos) m.change.name = lcuSection(std::atoi(m.key.c_str() + at + 1) + 1);
    }
    if (!FollowedControls::keepUsersValues(changed, "Register")) return;
    // The boxes the user edited over the registrations as stored; every other value stays.
    const LcuRows stored = loadLcuRows(m_settings, m_dataDirectory);
    LcuRows rows = stored;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        rows[r].serial = m_followed.text(txtLCU[r]).value_or(stored[r].serial);
        rows[r].path = m_followed.text(txtPath[r]).value_or(stored[r].path);
    }
    if (hasDuplicateSerial(rows)) {
        platform::ui::msgBox("Duplicate serial number found in registration", platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Register");
        return;
    }
    // A folder typed here that does not exist is never stored without a word: the download
    // program would put the logger's data files into the data folder instead. No, or a folder that
    // cannot be created, keeps the window open with nothing stored, to be seen.
    // Each folder is looked at off the window's thread: one on a share that does not answer is
    // said so, naming the share, and nothing is stored, the window open as edited.
    bool missing = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].path == stored[r].path || rows[r].path.empty()) continue;
        const std::string folder = rows[r].path;
        const int row = static_cast<int>(r);
        const auto found = askWithin(folder, [folder] { return downloadFolderExists(folder); });
        if (!found) {
            sayFolderNotAnswering(row, " Nothing was saved.");
            return;
        }
        if (*found) continue;
        if (!askToCreate(row)) missing = true;
        showWhereDownloadsGo(row);
    }
    if (missing) return;
    // The saves' own looks (the file system each folder stands on) are bounded the same way; a
    // folder unchanged here whose share does not answer keeps no file system for now.
    std::vector<std::string> unlooked;
    const FolderLooker look = [&unlooked](const std::string& folder) {
        auto found = askWithin(folder, [folder] { return lookAtDownloadFolder(folder); });
        if (!found) unlooked.push_back(folder);
        return found;
    };
    // Weighed against the registrations as stored when the window opened: a value another
    // program changed too is asked about, naming it and both values; No leaves the window open
    // as edited.
    const auto saved = platform::ui::writeAskingToReplace(
        [&](const platform::WriteIntent& intent) {
            unlooked.clear();
            return saveChangedLcuRows(m_settings, m_read, rows, stored, look, intent);
        },
        QStringLiteral("the registration set here"), QStringLiteral("Register"));
    if (!saved) return;
    if (!*saved) {
        if (saved->code() == platform::ErrorCode::Timeout) {
            // A share that stopped answering since the look above: nothing was written.
            for (std::size_t r = 0; r < rows.size(); ++r) {
                if (rows[r].path != stored[r].path && !rows[r].path.empty() &&
                    std::find(unlooked.begin(), unlooked.end(), rows[r].path) != unlooked.end()) {
                    sayFolderNotAnswering(static_cast<int>(r), " Nothing was saved.");
                    return;
                }
            }
        }
        platform::ui::msgBox("Error : " + qs(saved->message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Register");
        return;
    }
    // Saved: a folder whose file system could not be looked at is said, with what was kept.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto at = std::find(unlooked.begin(), unlooked.end(), rows[r].path);
        if (at == unlooked.end()) continue;
        unlooked.erase(at);
        sayFolderNotAnswering(static_cast<int>(r),
                              " The registration was saved; the file system this folder stands on was not "
                              "recorded, and is at the next OK or download once the share answers.");
    }
    accept();
}

bool frmLCUPaths::eventFilter(QObject* watched, QEvent* event) {
    const bool in = event->type() == QEvent::FocusIn;
    // A box keeps the focus while another window (a message box) is active.
    const bool out = event->type() == QEvent::FocusOut &&
                     static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
                     static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
    if (in || out) {
        for (int r = 0; r < kCarCount; ++r) {
            if (in && watched == txtPath[static_cast<std::size_t>(r)]) txtPath_GotFocus(r);
            if (out && watched == txtPath[static_cast<std::size_t>(r)]) txtPath_LostFocus(r);
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace shared::ui

#include "moc_frmLCUPaths.cpp"
