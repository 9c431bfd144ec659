#include "platform/ui/file_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>
#include <QTimer>
#include <QtTest/QTest>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/install_paths.h"
#include "platform/ui/message_box.h"
#include "platform/ui/save_dialog.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/qstring_print.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/silent_share.h"
#include "tools/testsupport/silent_share_loop.h"

namespace {

using namespace platform::ui;

QPushButton* acceptButton(QFileDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    for (QAbstractButton* button : buttons->buttons())
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

// Types `name` into the dialog's name box and presses its accept button (or Enter), as the user does.
void typeAndAccept(QFileDialog& dialog, const QString& name, bool enter = false) {
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    edit->setText(name);
    if (enter) return QTest::keyClick(edit, Qt::Key_Return);
    QPushButton* button = acceptButton(dialog);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Runs `act` on the file dialog once its modal loop has started.
void whenFileDialogShows(std::function<void(FileDialog&)> act, int triesLeft = 500) {
    QTimer::singleShot(0, [act = std::move(act), triesLeft]() mutable {
        if (auto* dialog = qobject_cast<FileDialog*>(QApplication::activeModalWidget())) {
            act(*dialog);
        } else if (triesLeft > 0) {
            whenFileDialogShows(std::move(act), triesLeft - 1);
        }
    });
}

// A save dialog whose own accept looks at the chosen path on the window's thread and then takes it
// as the file dialog does, as a program's own save dialog may.
class OwnAcceptDialog final : public SaveDialog {
public:
    using SaveDialog::SaveDialog;
    void accept() override {
        const QStringList files = selectedFiles();
        if (files.isEmpty() || QFileInfo(files.first()).isDir()) return QFileDialog::accept();
        QFileDialog::accept();
    }
};

// The row of the dialog's file list named `name`, once the list shows it.
QModelIndex listed(QFileDialog& dialog, const QString& name) {
    auto* view = dialog.findChild<QAbstractItemView*>("listView");
    QModelIndex found;
    const bool shown = QTest::qWaitFor(
        [&] {
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row) {
                const QModelIndex index = view->model()->index(row, 0, root);
                if (index.data().toString() == name) found = index;
            }
            return found.isValid();
        },
        60000);
    return shown ? found : QModelIndex();
}

// Selects the row of the file list named `name` and presses Return on it, as the user does.
void pressReturnOn(QFileDialog& dialog, const QString& name) {
    auto* view = dialog.findChild<QAbstractItemView*>("listView");
    const QModelIndex index = listed(dialog, name);
    ASSERT_TRUE(index.isValid()) << name.toStdString();
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    QTest::keyClick(view, Qt::Key_Return);
}

// Double-clicks the row of the file list named `name`, as the user does.
void doubleClick(QFileDialog& dialog, const QString& name) {
    auto* view = dialog.findChild<QAbstractItemView*>("listView");
    const QModelIndex index = listed(dialog, name);
    ASSERT_TRUE(index.isValid()) << name.toStdString();
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

void click(QFileDialog& dialog, const char* button) {
    auto* b = dialog.findChild<QToolButton*>(button);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
}

// Presses `key` in the dialog's file list or tree (`view`), as the user does.
void press(QFileDialog& dialog, const char* view, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    auto* v = dialog.findChild<QAbstractItemView*>(view);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->isVisible()) << view;
    v->setFocus();
    QTest::keyClick(v, key, modifiers);
}

// Picks the last entry of "Look in" (the last folder the dialog's history holds), as the user does.
void pickLastLookIn(QFileDialog& dialog) {
    auto* combo = dialog.findChild<QComboBox*>("lookInCombo");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_End);
}

// Picks the sidebar's entry for `folder`.
void pickSidebar(QFileDialog& dialog, const QString& folder) {
    auto* sidebar = dialog.findChild<QAbstractItemView*>("sidebar");
    for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
        const QModelIndex index = sidebar->model()->index(row, 0);
        if (index.data(Qt::UserRole + 1).toUrl().toLocalFile() == folder) {
            QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->visualRect(index).center());
            return;
        }
    }
    ADD_FAILURE() << "no sidebar entry " << folder.toStdString();
}

// What the dialogs remember is kept in a test's own folder, out of the way of other tests.
struct RememberedHere {
    explicit RememberedHere(const QString& folder) {
        const QString file = QSettings(QSettings::UserScope, "QtProject").fileName();
        was = file.left(file.lastIndexOf('/'));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    }
    ~RememberedHere() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, was); }
    QString was;
};

class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override { test_support::guiApp(); }
    QString file(const char* name) const { return QString::fromStdString(dir.file(name)); }
    test_support::ScratchDir dir;
};

// Each way of choosing a file, typed and taken through the dialog's accept button, gives what the
// dialog always gave: the file opened, the name saved (asked before an existing file is replaced),
// the folder chosen.
TEST_F(FileDialogs, EachWayOfChoosingGivesThePathTyped) {
    QFile old(file("OLD.TXT"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    std::filesystem::create_directories(dir.file("Folder"));
    struct Case {
        const char* what;
        std::function<QString()> choose;
        QString typed;
        std::optional<Answer> replace;  // the answer to the replace question, when asked
        QString chosen;
    };
    const QString start = QString::fromStdString(dir.str());
    const Case cases[] = {
        {"open",
         [&] { return chooseFileToOpen(nullptr, "Load Track", start, "Track Maps (*.TXT)"); },
         "OLD.TXT",
         {},
         file("OLD.TXT")},
        {"save new",
         [&] { return chooseFileToSave(nullptr, "Qualify", start, "Qualify Mode (*.QMT)"); },
         "NEW.QMT",
         {},
         file("NEW.QMT")},
        {"save over", [&] { return chooseFileToSave(nullptr, "Qualify", start, "Any (*)"); }, "OLD.TXT",
         Answer::Yes, file("OLD.TXT")},
        {"save over, no", [&] { return chooseFileToSave(nullptr, "Qualify", start, "Any (*)"); }, "OLD.TXT",
         Answer::No, QString()},
        {"folder",
         [&] { return chooseFolder(nullptr, "Floppy Folder", start); },
         "Folder",
         {},
         file("Folder")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedMessageHandler boxes;
        if (c.replace) boxes.queueAnswer(*c.replace);
        whenFileDialogShows([&](FileDialog& d) {
            typeAndAccept(d, c.typed);
            if (d.isVisible()) d.reject();
        });
        EXPECT_EQ(c.choose(), c.chosen);
        ASSERT_EQ(boxes.requests().size(), c.replace ? 1u : 0u);
        if (c.replace) {
            EXPECT_EQ(boxes.requests()[0].text, "OLD.TXT already exists.\nDo you want to replace it?");
        }
    }
}

// A dialog set to open on a folder of a share whose server stopped answering: the folder is looked
// at off the window's thread; the dialog says the share is not answering, naming it, opens on the
// program's own folder, as the program's folder pickers do, and goes on.
TEST_F(FileDialogs, ADialogOpenedOnAFolderOfASilentShareSaysSoAndOpensOnTheProgramFolder) {
    const std::string shareFolder = dir.file("Share");
    auto made = test_support::SilentShare::mount(shareFolder, std::chrono::seconds(20));
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto share = std::move(std::get<0>(made));
    const QString folder = QString::fromStdString(shareFolder + "/Data");
    const std::vector<std::pair<QString, std::function<std::unique_ptr<QFileDialog>()>>> dialogs{
        {folder,
         [&] {
             return std::make_unique<SaveDialog>(
                 SaveDialogSetup{"Export Data", "Ascii (*.ASC)|*.ASC", folder, "RUN"});
         }},
        {folder + "/Printout.pdf",
         [&] {
             return std::make_unique<FileDialog>(nullptr, "Print to PDF", folder + "/Printout.pdf",
                                                 "PDF (*.pdf)");
         }},
    };
    for (const auto& [start, make] : dialogs) {
        SCOPED_TRACE(start.toStdString());
        ScopedMessageHandler boxes;
        const auto dialog = make();
        dialog->show();
        EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, start + " cannot be reached: the share " +
                                                test_support::SilentShare::kSource + " mounted at " +
                                                QString::fromStdString(shareFolder) + " is not answering.");
        EXPECT_EQ(boxes.requests()[0].title, dialog->windowTitle());
        EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(platform::installRoot()));
    }
}

// What the dialogs remember between uses (Qt keeps it for them) naming a folder of a share whose
// server stopped answering: a dialog opening looks at each remembered place off the window's
// thread; a sidebar entry or "Look in" folder there is said, naming the share, and left out of the
// dialog, which opens where it was set to and goes on; what is remembered is kept as it was. The
// last folder a dialog was in (where the program's first dialog goes as it is made) the same.
TEST_F(FileDialogs, ARememberedPlaceOnASilentShareIsSaidAndLeftOut) {
    const QString qtFolder = QString::fromStdString(dir.file("Qt"));
    const RememberedHere here(qtFolder);
    const QString top = QString::fromStdString(dir.str());
    const QString answering = top + "/Answering";
    std::filesystem::create_directories(dir.file("Answering"));
    const std::string shareFolder = dir.file("Share");
    const QString remembered = QString::fromStdString(shareFolder) + "/Data";
    const QStringList both{QUrl::fromLocalFile(answering).toString(),
                           QUrl::fromLocalFile(remembered).toString()};
    struct Case {
        const char* what;
        const char* key;  // what the dialogs remember
        QVariant value;
        std::function<void(QFileDialog&)> act;  // once the dialog opened
    };
    const Case cases[] = {
        // First: only the program's first dialog goes there.
        {"last folder", "lastVisited", QUrl::fromLocalFile(remembered).toString(), [](QFileDialog&) {}},
        {"sidebar entry", "shortcuts", both, [](QFileDialog&) {}},
        {"Look in folder", "history", both,
         [](QFileDialog& d) {
             auto* combo = d.findChild<QComboBox*>("lookInCombo");
             combo->showPopup();
             combo->hidePopup();
         }},
    };
    auto made = test_support::SilentShare::mount(shareFolder, std::chrono::seconds(20));
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto share = std::move(std::get<0>(made));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QSettings qt(QSettings::UserScope, "QtProject");
            ASSERT_EQ(qt.fileName(), qtFolder + "/QtProject.conf");
            qt.remove("FileDialog");
            qt.setValue("FileDialog/sidebarWidth", 90);  // as a dialog leaves it
            qt.setValue(QStringLiteral("FileDialog/") + c.key, c.value);
        }
        ScopedMessageHandler boxes;
        {
            FileDialog dialog(nullptr, "Load Outing", top, "Any (*)");
            dialog.show();
            c.act(dialog);
            EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
            ASSERT_EQ(boxes.requests().size(), 1u);
            EXPECT_EQ(boxes.requests()[0].text,
                      remembered + " cannot be reached: the share " + test_support::SilentShare::kSource +
                          " mounted at " + QString::fromStdString(shareFolder) + " is not answering.");
            EXPECT_EQ(boxes.requests()[0].title, "Load Outing");
            EXPECT_EQ(dialog.directory().absolutePath(), top);
            EXPECT_FALSE(dialog.sidebarUrls().contains(QUrl::fromLocalFile(remembered)));
            EXPECT_FALSE(dialog.history().contains(remembered));
            if (std::string_view(c.key) == "shortcuts") {
                EXPECT_TRUE(dialog.sidebarUrls().contains(QUrl::fromLocalFile(answering)));
            }
            if (std::string_view(c.key) == "history") {
                EXPECT_TRUE(dialog.history().contains(answering));
            }
        }
        EXPECT_EQ(QSettings(QSettings::UserScope, "QtProject").value(QStringLiteral("FileDialog/") + c.key),
                  c.value);
    }
}

// What Qt's file dialogs remember between uses (QtProject.conf) is kept in the user's config home,
// which may stand on a share (a home folder on a network). Where its server stopped answering, a
// dialog opening says so, naming the share, and neither reads nor writes what is remembered: its
// opening and its close go on without waiting on the share.
TEST_F(FileDialogs, WhatTheDialogsRememberOnASilentShareIsSaidAndNeitherReadNorWritten) {
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    std::filesystem::create_directories(home.toStdString());
    auto made = test_support::SilentShare::mount(home.toStdString(), std::chrono::seconds(20));
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto share = std::move(std::get<0>(made));
    const QString top = QString::fromStdString(dir.str());
    ScopedMessageHandler boxes;
    {
        FileDialog dialog(nullptr, "Load Outing", top, "Any (*)");
        dialog.show();
        EXPECT_TRUE(test_support::timerFiresWhileSilent(*share)) << "the opening waited on the share";
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, home + "/QtProject.conf cannot be reached: the share " +
                                                test_support::SilentShare::kSource + " mounted at " + home +
                                                " is not answering.");
        EXPECT_EQ(boxes.requests()[0].title, "Load Outing");
        EXPECT_EQ(dialog.directory().absolutePath(), top);
    }
    EXPECT_FALSE(share->letGo()) << "the dialog's close waited on the share";
}

// A share whose server stopped answering, mounted in the folder a dialog shows: the dialog's file
// list names it as the folder is listed, at the dialog's opening or at its refresh once the folder
// changes, and the window looks at each file the list names. The list holds what it showed while
// that share does not answer, says so once, naming it, and the window goes on. A remembered sidebar
// entry there, taken while it answered and picked once it stopped, is looked at off the window's
// thread and said again, and the dialog stays.
TEST_F(FileDialogs, ASilentShareInTheFolderShownHoldsTheListAndARememberedPlaceThereIsSaidWhenPicked) {
    const QString qtFolder = QString::fromStdString(dir.file("Qt"));
    const RememberedHere here(qtFolder);
    const QString shown = QString::fromStdString(dir.file("Shown"));
    struct Case {
        const char* what;
        bool silentAtOpening;  // else it goes silent while the dialog is open, a sidebar entry
    };
    const Case cases[] = {{"the dialog's opening", true}, {"the refresh of the folder shown", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A share of its own per case: one known not to answer is not asked again.
        const std::string shareFolder = dir.file("Shown/Share" + std::to_string(n++));
        const QString remembered = QString::fromStdString(shareFolder);
        std::filesystem::create_directories(shareFolder);
        QFile::remove(shown + "/RUN.ASC");
        {
            QSettings qt(QSettings::UserScope, "QtProject");
            qt.remove("FileDialog");
            qt.setValue("FileDialog/sidebarWidth", 90);  // as a dialog leaves it
            if (!c.silentAtOpening)
                qt.setValue("FileDialog/shortcuts", QStringList{QUrl::fromLocalFile(remembered).toString()});
        }
        std::unique_ptr<test_support::SilentShare> share;
        const auto mount = [&] {
            auto made = test_support::SilentShare::mount(shareFolder, std::chrono::seconds(20));
            if (std::holds_alternative<std::string>(made)) return false;
            share = std::move(std::get<0>(made));
            return true;
        };
        if (c.silentAtOpening && !mount()) GTEST_SKIP() << "no silent share here";
        ScopedMessageHandler boxes;
        auto dialog = std::make_unique<FileDialog>(nullptr, "Load Outing", shown, "Any (*)");
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->show();
        if (!c.silentAtOpening) {
            ASSERT_TRUE(listed(*dialog, QFileInfo(remembered).fileName()).isValid());
            ASSERT_TRUE(dialog->sidebarUrls().contains(QUrl::fromLocalFile(remembered)));
            static_cast<void>(dialog->grab());  // drawn while the share answered
            if (!mount()) GTEST_SKIP() << "no silent share here";
            // The folder shown changes: the dialog lists it again.
            QFile added(shown + "/RUN.ASC");
            ASSERT_TRUE(added.open(QIODevice::WriteOnly));
            added.close();
        }
        const QString said = remembered + " cannot be reached: the share " +
                             test_support::SilentShare::kSource + " mounted at " + remembered +
                             " is not answering.";
        static_cast<void>(QTest::qWaitFor([&] { return !boxes.requests().empty(); }, 60000));
        EXPECT_TRUE(test_support::timerFiresWhileSilent(*share)) << "the list waited on the share";
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, said);
        EXPECT_EQ(boxes.requests()[0].title, "Load Outing");
        if (!c.silentAtOpening) {
            pickSidebar(*dialog, remembered);
            EXPECT_TRUE(test_support::timerFiresWhileSilent(*share)) << "the pick waited on the share";
            ASSERT_EQ(boxes.requests().size(), 2u);
            EXPECT_EQ(boxes.requests()[1].text, said);
        }
        EXPECT_EQ(dialog->directory().absolutePath(), shown);
        EXPECT_TRUE(dialog->isVisible());
        dialog.reset();
        EXPECT_FALSE(share->letGo()) << "the dialog's close waited on the share";
    }
}

// A path typed on a share whose server stopped answering and taken with the accept button: the
// path is looked at off the window's thread, the share is said not to answer, naming it, and the
// dialog stays open with nothing chosen; a dialog whose own accept looks at the path too is kept
// from it the same way.
TEST_F(FileDialogs, APathChosenOnASilentShareIsSaidAndNothingIsTaken) {
    const std::string shareFolder = dir.file("Share");
    auto made = test_support::SilentShare::mount(shareFolder, std::chrono::seconds(20));
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto share = std::move(std::get<0>(made));
    const QString start = QString::fromStdString(dir.str());
    const QString typed = QString::fromStdString(shareFolder + "/Season/RUN.ASC");
    const SaveDialogSetup setup{"Export Data", "Ascii (*.ASC)|*.ASC", start, "RUN"};
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QFileDialog>()>>> dialogs{
        {"save", [&] { return std::make_unique<SaveDialog>(setup); }},
        {"save, own accept", [&] { return std::make_unique<OwnAcceptDialog>(setup); }},
        {"save, own accept, Enter", [&] { return std::make_unique<OwnAcceptDialog>(setup); }},
        {"open",
         [&] {
             auto d = std::make_unique<FileDialog>(nullptr, "Load Track", start, "Any (*)");
             d->setFileMode(QFileDialog::ExistingFile);
             return std::unique_ptr<QFileDialog>(std::move(d));
         }},
        {"folder",
         [&] {
             auto d = std::make_unique<FileDialog>(nullptr, "Floppy Folder", start);
             d->setFileMode(QFileDialog::Directory);
             return std::unique_ptr<QFileDialog>(std::move(d));
         }},
    };
    for (const auto& [what, make] : dialogs) {
        SCOPED_TRACE(what);
        ScopedMessageHandler boxes;
        const auto dialog = make();
        dialog->show();
        typeAndAccept(*dialog, typed, std::string_view(what).ends_with("Enter"));
        EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
        ASSERT_EQ(boxes.requests().size(), 1u);
        EXPECT_EQ(boxes.requests()[0].text, typed + " cannot be reached: the share " +
                                                test_support::SilentShare::kSource + " mounted at " +
                                                QString::fromStdString(shareFolder) + " is not answering.");
        EXPECT_EQ(boxes.requests()[0].title, dialog->windowTitle());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(dialog->selectedFiles().isEmpty() || dialog->result() != QDialog::Accepted);
    }
}

// Each way of moving inside an open dialog to a folder or file of a share whose server stopped
// answering (the dialog listed it while it still answered), by mouse or by key, and a name typed
// relative to a folder there and taken: the target is looked at off the window's thread, the share
// is said not to answer, naming it, and the dialog stays where it was.
TEST_F(FileDialogs, AMoveInsideTheDialogOntoASilentShareIsSaidAndTheDialogStays) {
    const QString top = QString::fromStdString(dir.str());
    const std::string shareFolder = dir.file("Share");
    const QString share = QString::fromStdString(shareFolder);
    struct Case {
        std::string what;
        QString opensOn;                           // where the dialog is when the share stops
        std::function<void(QFileDialog&)> before;  // set up while the share still answers
        std::function<void(QFileDialog&)> move;    // the move, once it stopped
        QString target;
    };
    std::vector<Case> cases = {
        {"double-click a folder", top, [](QFileDialog& d) { ASSERT_TRUE(listed(d, "Share").isValid()); },
         [](QFileDialog& d) { doubleClick(d, "Share"); }, share},
        {"Return on a folder", top, [](QFileDialog& d) { ASSERT_TRUE(listed(d, "Share").isValid()); },
         [](QFileDialog& d) { pressReturnOn(d, "Share"); }, share},
        {"double-click a file", share, [](QFileDialog& d) { ASSERT_TRUE(listed(d, "RUN.ASC").isValid()); },
         [](QFileDialog& d) { doubleClick(d, "RUN.ASC"); }, share + "/RUN.ASC"},
        {"Look in", top,
         [&](QFileDialog& d) {
             ASSERT_TRUE(listed(d, "Share").isValid());
             d.setHistory({share});
             auto* combo = d.findChild<QComboBox*>("lookInCombo");
             // Opening the list has the dialog read the folders it names: let it finish first.
             auto* model = d.findChild<QFileSystemModel*>();
             auto loaded = std::make_shared<QStringList>();
             QObject::connect(model, &QFileSystemModel::directoryLoaded,
                              [loaded](const QString& path) { loaded->append(path); });
             combo->showPopup();
             combo->hidePopup();
             ASSERT_TRUE(QTest::qWaitFor([&] { return loaded->contains(share); }, 60000));
         },
         [](QFileDialog& d) { pickLastLookIn(d); }, share},
        {"sidebar", top,
         [&](QFileDialog& d) {
             ASSERT_TRUE(listed(d, "Share").isValid());
             d.setSidebarUrls({QUrl::fromLocalFile(share)});
         },

         [&](QFileDialog& d) { pickSidebar(d, share); }, share},
        {"Back", share,
         [&](QFileDialog& d) {
             ASSERT_TRUE(listed(d, "RUN.ASC").isValid());
             d.setDirectory(top);
             ASSERT_TRUE(listed(d, "Share").isValid());
         },
         [](QFileDialog& d) { click(d, "backButton"); }, share},
        {"Up", share + "/Inner", [](QFileDialog& d) { ASSERT_TRUE(listed(d, "Deep").isValid()); },
         [](QFileDialog& d) { click(d, "toParentButton"); }, share},
        {"Ctrl+Up", share + "/Inner",
         [](QFileDialog& d) {
             d.setViewMode(QFileDialog::List);
             ASSERT_TRUE(listed(d, "Deep").isValid());
         },
         [](QFileDialog& d) { press(d, "listView", Qt::Key_Up, Qt::ControlModifier); }, share},
        {"a name typed there, OK", share, [](QFileDialog& d) { ASSERT_TRUE(listed(d, "RUN.ASC").isValid()); },
         [](QFileDialog& d) { typeAndAccept(d, "RUN.ASC"); }, share + "/RUN.ASC"},
        {"a name typed there, Enter", share,
         [](QFileDialog& d) { ASSERT_TRUE(listed(d, "RUN.ASC").isValid()); },
         [](QFileDialog& d) { typeAndAccept(d, "Inner/RUN.ASC", true); }, share + "/Inner/RUN.ASC"},
    };
    const auto back = [&](QFileDialog& d) {
        ASSERT_TRUE(listed(d, "RUN.ASC").isValid());
        d.setDirectory(top);
        ASSERT_TRUE(listed(d, "Share").isValid());
    };
    // The keys of the file list and of the tree (the detail view) for Up, Back and Forward.
    struct Key {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString opensOn;
        std::function<void(QFileDialog&)> before;
    };
    const Key keys[] = {
        {"Backspace",
         Qt::Key_Backspace,
         {},
         share + "/Inner",
         [](QFileDialog& d) { ASSERT_TRUE(listed(d, "Deep").isValid()); }},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier, share, back},
        {"the Back key", Qt::Key_Back, {}, share, back},
        {"Alt+Right", Qt::Key_Right, Qt::AltModifier, top,
         [&](QFileDialog& d) {
             ASSERT_TRUE(listed(d, "Share").isValid());
             d.setDirectory(share);
             ASSERT_TRUE(listed(d, "RUN.ASC").isValid());
             click(d, "backButton");
             ASSERT_TRUE(listed(d, "Share").isValid());
         }},
    };
    for (const Key& k : keys) {
        for (const char* view : {"listView", "treeView"}) {
            cases.push_back({std::string(k.what) + " in " + view, k.opensOn,
                             [&k, view](QFileDialog& d) {
                                 d.setViewMode(std::string_view(view) == "treeView" ? QFileDialog::Detail
                                                                                    : QFileDialog::List);
                                 k.before(d);
                             },
                             [&k, view](QFileDialog& d) { press(d, view, k.key, k.modifiers); }, share});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(shareFolder + "/Inner/Deep");
        QFile run(share + "/RUN.ASC");
        ASSERT_TRUE(run.open(QIODevice::WriteOnly));
        run.close();
        ScopedMessageHandler boxes;
        FileDialog dialog(nullptr, "Load Outing", c.opensOn, "Any (*)");
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.show();
        c.before(dialog);
        const QString was = dialog.directory().absolutePath();
        auto made = test_support::SilentShare::mount(shareFolder, std::chrono::seconds(20));
        if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
        const auto silent = std::move(std::get<0>(made));
        c.move(dialog);
        // A move the dialog makes through a button's own key comes as the button's click does.
        static_cast<void>(QTest::qWaitFor([&] { return !boxes.requests().empty(); }, 60000));
        EXPECT_TRUE(test_support::timerFiresWhileSilent(*silent));
        const MessageRequest said = boxes.requests().empty() ? MessageRequest{} : boxes.requests().back();
        EXPECT_EQ(said.text, c.target + " cannot be reached: the share " +
                                 test_support::SilentShare::kSource + " mounted at " + share +
                                 " is not answering.");
        EXPECT_EQ(said.title, "Load Outing");
        EXPECT_EQ(dialog.directory().absolutePath(), was);
        EXPECT_TRUE(dialog.isVisible());
        dialog.hide();
    }
}

// Moving into folders that answer goes as it always went: a double-click opens the folder, Up and
// Back come back, the sidebar and Forward go there again; and by key in the list, Backspace up,
// Alt+Left back and Alt+Right forward.
TEST_F(FileDialogs, AMoveInsideTheDialogIntoAnAnsweringFolderGoesThere) {
    const QString top = QString::fromStdString(dir.str());
    const QString inner = top + "/Inner";
    std::filesystem::create_directories(dir.file("Inner"));
    ScopedMessageHandler boxes;
    FileDialog dialog(nullptr, "Load Outing", top, "Any (*)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setSidebarUrls({QUrl::fromLocalFile(inner)});
    dialog.show();
    doubleClick(dialog, "Inner");
    EXPECT_EQ(dialog.directory().absolutePath(), inner);
    click(dialog, "toParentButton");
    EXPECT_EQ(dialog.directory().absolutePath(), top);
    click(dialog, "backButton");
    EXPECT_EQ(dialog.directory().absolutePath(), inner);
    click(dialog, "backButton");
    EXPECT_EQ(dialog.directory().absolutePath(), top);
    click(dialog, "forwardButton");
    EXPECT_EQ(dialog.directory().absolutePath(), inner);
    dialog.setDirectory(top);
    pickSidebar(dialog, inner);
    EXPECT_EQ(dialog.directory().absolutePath(), inner);
    dialog.setViewMode(QFileDialog::List);
    press(dialog, "listView", Qt::Key_Backspace);
    EXPECT_EQ(dialog.directory().absolutePath(), top);
    press(dialog, "listView", Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(dialog.directory().absolutePath(), inner);
    press(dialog, "listView", Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(dialog.directory().absolutePath(), top);
    EXPECT_TRUE(boxes.requests().empty());
}

}  // namespace
