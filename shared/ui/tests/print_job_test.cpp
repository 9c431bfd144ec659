// The print job's question for a PDF file when no printer is installed: where it starts.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <filesystem>
#include <ostream>
#include <string>

#include "shared/ui/print_job.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/qstring_print.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// A home folder of its own and a working folder elsewhere, as under the run command, which
// starts the programs from the source checkout.
class PdfQuestion : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::guiApp();
        m_oldHome = getenv("HOME") ? getenv("HOME") : "";
        m_oldConfig = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
        m_oldCwd = fs::current_path();
        ::setenv("HOME", m_home.str().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_home.path() / ".config").c_str(), 1);
        fs::current_path(m_workingFolder.path());
    }
    void TearDown() override {
        fs::current_path(m_oldCwd);
        ::setenv("HOME", m_oldHome.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", m_oldConfig.c_str(), 1);
    }

    // Runs a job with the real question and answers it with Cancel; the folder it opened in.
    static QString folderTheQuestionOpensIn(const QString& suggested) {
        QString opened;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                if (!dialog || !dialog->isVisible()) continue;
                opened = dialog->directory().absolutePath();
                dialog->reject();
            }
        });
        poll.start();
        QPrinter printer;
        const bool sent = shared::ui::runPrintJob(
            printer, nullptr, suggested, [](platform::ui::DrawSurface&, const std::function<void()>&) {});
        EXPECT_FALSE(sent);
        return opened;
    }

    test_support::ScratchDir m_home;
    test_support::ScratchDir m_workingFolder;
    std::string m_oldHome, m_oldConfig;
    fs::path m_oldCwd;
};

// It opened in the working folder, so a printout went into the source checkout.
TEST_F(PdfQuestion, StartsInTheDocumentsFolderNotTheWorkingFolder) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    const fs::path documents = m_home.path() / "Documents";
    fs::create_directories(documents);
    const QString expected = QDir(QString::fromStdString(documents.string())).absolutePath();
    EXPECT_EQ(folderTheQuestionOpensIn("Calibrations.pdf"), expected);
    EXPECT_EQ(shared::ui::pdfStartPath("Calibrations.pdf"), expected + "/Calibrations.pdf");

    // Without a documents folder: the home folder. A suggested path with its folder is kept.
    fs::remove(documents);
    EXPECT_EQ(folderTheQuestionOpensIn("Report.pdf"),
              QDir(QString::fromStdString(m_home.str())).absolutePath());
    const QString own = QString::fromStdString((m_home.path() / "Out" / "Sheet.pdf").string());
    EXPECT_EQ(shared::ui::pdfStartPath(own), own);
}

}  // namespace
