// The print job's question for a PDF file when no printer is installed (where it starts), and the
// PDF file it writes, as every file the suite creates is written.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <regex>
#include <stdexcept>
#include <string>

#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/core/tests/folder_trace.h"
#include "platform/ui/message_box.h"
#include "shared/ui/print_job.h"
#include "tools/testsupport/failing_flush.h"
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

const folder_trace::Bytes kOldPdf{'%', 'P', 'D', 'F', ' ', 'o', 'l', 'd'};

// A page with one line on it.
void drawALine(platform::ui::DrawSurface& page, const std::function<void()>&) {
    page.Line(100, 100, 2000, 2000);
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A printout into a PDF file the user chose is written beside it under a hidden name, flushed,
// renamed over it and its folder flushed before the job returns: the file chosen is never written
// in place, and a power cut at any instant leaves the old file or the whole printout.
TEST(PdfPrintout, IsWrittenBesideFlushedAndRenamedOverTheFile) {
    test_support::guiApp();
    test_support::ScratchDir dir;
    const std::string folder = dir.str() + "/prints";
    fs::create_directories(folder);
    const std::string pdf = folder + "/Report.pdf";
    ASSERT_TRUE(platform::writeFileAtomically(pdf, kOldPdf));
    std::string whyNot;
    const auto trace = folder_trace::traceFolder(
        folder,
        [&] {
            QPrinter printer;
            const bool printed = shared::ui::printIntoPdf(printer, QString::fromStdString(pdf), drawALine);
            folder_trace::mark();
            return printed;
        },
        whyNot);
    if (!trace && !whyNot.empty()) GTEST_SKIP() << whyNot;
    ASSERT_TRUE(trace && trace->workDone);
    std::vector<std::string> steps;
    for (const std::string& step : trace->steps)
        steps.push_back(std::regex_replace(
            step, std::regex("\\.Report\\.pdf\\.[A-Za-z0-9]{6}\\.quorvane-tmp"), "a hidden file"));
    const auto at = [&](const std::string& step, std::size_t from) {
        return std::find(steps.begin() + static_cast<std::ptrdiff_t>(from), steps.end(), step) -
               steps.begin();
    };
    const auto renamed = static_cast<std::size_t>(at("renamed a hidden file to Report.pdf", 0));
    ASSERT_LT(renamed, steps.size()) << ::testing::PrintToString(steps);
    EXPECT_LT(static_cast<std::size_t>(at("flushed a hidden file", 0)), renamed)
        << "flushed before the rename";
    const auto folderFlushed = static_cast<std::size_t>(at("flushed the folder", renamed));
    EXPECT_LT(folderFlushed, static_cast<std::size_t>(at("mark", 0)))
        << "the folder flushed before the job returned";
    for (const std::string& step : steps) {
        EXPECT_NE(step, "wrote Report.pdf") << "the chosen file is written in place";
        EXPECT_NE(step, "removed Report.pdf");
    }
    const auto printout = platform::readFile(pdf);
    ASSERT_TRUE(printout);
    ASSERT_GT(printout->size(), kOldPdf.size());
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Report.pdf"});
    for (const auto& instant : trace->instants) {
        for (const folder_trace::DiskFolder& disk : folder_trace::foldersAfterCut(*trace, instant)) {
            const auto found = disk.find("Report.pdf");
            ASSERT_NE(found, disk.end());
            if (instant.marks > 0) {
                EXPECT_EQ(found->second, *printout) << "a cut after the job returned lost the printout";
                EXPECT_EQ(disk.size(), 1u)
                    << "a cut after the job returned left a file of the print beside it";
            } else {
                EXPECT_TRUE(found->second == kOldPdf || found->second == *printout)
                    << "a cut left a part of a printout";
            }
        }
    }
}

// A print that fails (the drawing fails, or the system refuses to flush the file) leaves the PDF
// file chosen as it was, and nothing beside it; a refused flush is said.
TEST(PdfPrintout, AFailedPrintLeavesTheOldFileAsItWas) {
    test_support::guiApp();
    enum Outcome { AsExpected = 0, Printed = 1, NotSaid = 2, NoFilter = 77 };
    struct Case {
        const char* name;
        bool drawingFails;
    };
    const Case cases[] = {{"the drawing fails", true}, {"the flush is refused", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchDir dir;
        const std::string pdf = dir.str() + "/Report.pdf";
        ASSERT_TRUE(platform::writeFileAtomically(pdf, kOldPdf));
        const int outcome = test_support::runInChild([&] {
            platform::ui::ScopedMessageHandler boxes;
            std::string unused;
            if (!c.drawingFails && !test_support::failFlushes(EIO, std::nullopt, unused))
                return int(NoFilter);
            QPrinter printer;
            try {
                const bool printed =
                    shared::ui::printIntoPdf(printer, QString::fromStdString(pdf),
                                             [&](platform::ui::DrawSurface& page, const auto& next) {
                                                 drawALine(page, next);
                                                 if (c.drawingFails)
                                                     throw std::runtime_error("the track has no splits");
                                             });
                if (printed) return int(Printed);
            } catch (const std::runtime_error&) {
                return int(AsExpected);
            }
            const auto& said = boxes.requests();
            return said.size() == 1 && said[0].text.contains(std::strerror(EIO)) &&
                           said[0].text.contains("is as it was")
                       ? int(AsExpected)
                       : int(NotSaid);
        });
        if (outcome == NoFilter) GTEST_SKIP() << "no system-call filter can be set here";
        EXPECT_EQ(outcome, AsExpected);
        const auto bytes = platform::readFile(pdf);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, kOldPdf);
        EXPECT_EQ(namesIn(dir.str()), std::vector<std::string>{"Report.pdf"});
    }
}

// Each flush of a print refused in turn: what the print says is what the file holds. A refusal
// before the rename leaves the old file, said as it was; one after it (the folder's flush) leaves
// the printout, said as saved but not lasting, never "as it was".
TEST(PdfPrintout, ARefusedFlushSaysWhatTheFileHolds) {
    test_support::guiApp();
    test_support::ScratchDir dir;
    const std::string folder = dir.str() + "/prints";
    fs::create_directories(folder);
    const std::string pdf = folder + "/Report.pdf";
    const std::string saidFile = dir.str() + "/said.txt";
    const auto print = [&] {
        platform::ui::ScopedMessageHandler boxes;
        QPrinter printer;
        const bool printed = shared::ui::printIntoPdf(printer, QString::fromStdString(pdf), drawALine);
        std::string said;
        for (const auto& request : boxes.requests()) said += request.text.toStdString() + "\n";
        if (FILE* out = std::fopen(saidFile.c_str(), "w")) {
            std::fputs(((printed ? "printed\n" : "not printed\n") + said).c_str(), out);
            std::fclose(out);
        }
        return printed;
    };
    ASSERT_TRUE(platform::writeFileAtomically(pdf, kOldPdf));
    std::string whyNot;
    const auto clean = folder_trace::traceFolder(folder, print, whyNot);
    if (!clean && !whyNot.empty()) GTEST_SKIP() << whyNot;
    ASSERT_TRUE(clean && clean->workDone);
    std::size_t renamedThenRefused = 0;
    for (std::size_t k = 0; k < clean->flushCalls; ++k) {
        SCOPED_TRACE("flush " + std::to_string(k));
        ASSERT_TRUE(folder_trace::layOut(folder, {{"Report.pdf", kOldPdf}}));
        const auto trace =
            folder_trace::traceFolder(folder, print, whyNot, folder_trace::FlushFailure{k, false});
        ASSERT_TRUE(trace);
        const auto bytes = platform::readFile(pdf);
        ASSERT_TRUE(bytes);
        const auto saidBytes = platform::readFile(saidFile);
        const std::string said = saidBytes ? std::string(saidBytes->begin(), saidBytes->end()) : "";
        EXPECT_NE(said.find(std::strerror(EIO)), std::string::npos) << said;
        if (*bytes == kOldPdf) {
            EXPECT_TRUE(said.starts_with("not printed")) << said;
            EXPECT_NE(said.find("is as it was"), std::string::npos) << said;
        } else {
            ++renamedThenRefused;
            EXPECT_TRUE(said.starts_with("printed")) << said;
            EXPECT_EQ(said.find("as it was"), std::string::npos) << said;
            EXPECT_NE(said.find("holds the new contents"), std::string::npos) << said;
        }
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"Report.pdf"});
    }
    EXPECT_GT(renamedThenRefused, 0u) << "no refused flush came after the rename";
}

}  // namespace
