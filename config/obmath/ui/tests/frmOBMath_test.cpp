// The on-board math editor opened from the main window's "&Onboard Math" row.
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <fstream>
#include <functional>
#include <optional>
#include <QPlainTextEdit>
#include <QTest>

#include "config/obmath/ui/frmChlOBMath.h"
#include "config/obmath/ui/frmConvert.h"
#include "config/obmath/ui/frmEditConvert.h"
#include "config/obmath/ui/frmNewOBMath.h"
#include "config/obmath/ui/frmOBConstants.h"
#include "config/obmath/ui/frmOBMath.h"
#include "platform/core/cp1252.h"
#include "platform/core/settings_store.h"
#include "tools/testsupport/form_fit.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/scratch_dir.h"
#include "shared/tests/padded_filter_cases.h"

namespace {

// Types a filter into a list as the user would: letters, blanks, Shift with minus for "_".
void typeFilter(QWidget* list, const std::string& filter) {
    // Only capitals, blanks and "_" map to the intended key: a letter becomes Key_A plus its
    // distance from 'A', so 'C' gives Key_A + 2, which is Key_C. A small letter or a digit would
    // land on some other key code.
    for (const char c : filter) {
        if (c == ' ')
            QTest::keyClick(list, Qt::Key_Space);
        else if (c == '_')
            QTest::keyClick(list, Qt::Key_Minus, Qt::ShiftModifier);
        else
            QTest::keyClick(list, static_cast<Qt::Key>(Qt::Key_A + (c - 'A')));
    }
}

// Each slot builds its own windows and hands them a save callback that records or just accepts the
// definitions, so no definition file is needed and no state passes between slots. Controls are
// found by object name, so renaming one in a form breaks these tests.
class frmOBMathTest : public QObject {
    Q_OBJECT
private slots:
    // The Channels list of the editor and the list of the channel chooser hold the names as
    // stored, blank-padded to 32 characters, and the typed filter matches their beginning.
    void typedFiltersMatchTheStoredNames() {
        for (const auto& c : shared::test::kPaddedFilterCases) {
            const std::string trace = std::string(c.name) + " / \"" + c.filter + "\"";
            // The case's name is passed both as a known channel and as a listed one, and there are
            // no definitions, so the Channels list can show at most this one row.
            config::frmOBMath window(
                {}, {c.name}, {c.name}, {},
                [](const config::OnboardMathDefinitions&, const config::OnboardMathDefinitions&) {
                    return platform::Status::success();
                });
            window.show();
            auto* channels = window.findChild<QListWidget*>("lstFunction0");
            QVERIFY(channels);
            typeFilter(channels, c.filter);
            // With one name offered, a matching filter leaves one row and any other leaves none,
            // so the count alone tells whether the filter matched.
            QVERIFY2((channels->count() == 1) == c.listed, trace.c_str());
            // The row is read only when one is expected, because item(0) is null on an empty list.
            // The qsizetype is spelled out because QCOMPARE wants both sides of the same type.
            if (c.listed) QCOMPARE(channels->item(0)->text().size(), qsizetype{32});

            config::frmChlOBMath chooser({std::string(c.name)});
            chooser.show();
            auto* rows = chooser.findChild<QListWidget*>("lstChannels");
            QVERIFY(rows);
            typeFilter(rows, c.filter);
            QVERIFY2((rows->count() == 1) == c.listed, trace.c_str());
        }
    }

    void editsValidatesAndSaves() {
        // Declared before the window because the save callback holds a reference to it and must
        // find it alive as long as the window can save.
        config::OnboardMathDefinitions saved;
        config::frmOBMath window(
            {}, {"Speed", "RPM"}, {"Speed", "RPM"}, {"Gain"},
            [&saved](const config::OnboardMathDefinitions&, const config::OnboardMathDefinitions& d) {
                saved = d;
                return platform::Status::success();
            });
        window.show();
        auto* math = window.findChild<QPlainTextEdit*>("txtMath");
        QVERIFY(math);
        // With no definitions there is no current channel, so the math box stays disabled until
        // createChannel makes one.
        QVERIFY(!math->isEnabled());
        QVERIFY(window.createChannel("Oil Temp"));
        QVERIFY(math->isEnabled());
        math->setPlainText("speed*gain+1");
        QVERIFY(window.SaveMathChanges());
        QVERIFY(window.mathSaved());
        // Shows both conversions at once: the blank in the typed name "Oil Temp" is stored as "_",
        // and "speed*gain+1" takes the spelling of the known names Speed and Gain, with blanks
        // around the operators.
        QCOMPARE(saved.lines, (std::vector<std::string>{"Oil_Temp[000] = Speed * Gain + 1"}));
    }

    // A channel's math string is checked and put in normal form as the user steps past it, or
    // saves on it, only where the user edited it: one stepped past keeps its string as stored.
    void aChannelSteppedPastKeepsItsStoredMathString() {
        // Boost is deliberately stored outside the normal form, so any unwanted normalising shows
        // up as a changed string. Ratio is already in normal form.
        const config::OnboardMathDefinitions stored{{"Boost[000] = speed*gain+1", "Ratio[001] = Speed / 2"},
                                                    {"Boost", "Ratio"}};
        // The last row does nothing, since the SaveMathChanges call that follows each step is
        // itself the action under test there.
        const struct {
            const char* name;
            std::function<void(config::frmOBMath&)> step;
        } steps[] = {
            {"Next Channel", [](config::frmOBMath& w) { w.nextChannel(1); }},
            {"Select ..",
             [](config::frmOBMath& w) {
                 // Returning 0 without touching the dialog acts as a cancelled choice and keeps
                 // the modal dialog from blocking the test.
                 w.runDialog = [](QDialog&) { return 0; };
                 w.selectChannel();
             }},
            {"Save Changes", [](config::frmOBMath&) {}},
        };
        for (const bool typed : {false, true}) {
            // Two typing modes and three steps give six runs, each on a new window opened on the
            // same stored definitions.
            for (const auto& step : steps) {
                const std::string trace = std::string(step.name) + (typed ? ", typed" : ", stepped past");
                // An optional tells a save that was never called from one called with empty
                // definitions.
                std::optional<config::OnboardMathDefinitions> saved;
                config::frmOBMath window(
                    stored, {"Speed", "RPM"}, {"Speed", "RPM"}, {"Gain"},
                    [&saved](const config::OnboardMathDefinitions&, const config::OnboardMathDefinitions& d) {
                        saved = d;
                        return platform::Status::success();
                    });
                window.show();
                auto* math = window.findChild<QPlainTextEdit*>("txtMath");
                math->setFocus();
                if (typed) {
                    // The whole string is replaced by the very same text. An edit therefore counts
                    // because the user typed, not because the text differs, and a comparison with
                    // the stored string could not replace that rule.
                    math->selectAll();
                    QTest::keyClicks(math, "speed*gain+1");
                }
                step.step(window);
                // Saving returns true even when nothing was edited and the callback was not
                // called; the next check tells the two outcomes apart.
                QVERIFY2(window.SaveMathChanges(), trace.c_str());
                QVERIFY2(saved.has_value() == typed, (trace + ": a save only of what the user did").c_str());
                // Another channel changed too: the save writes, the channel the user left as stored.
                window.editor().working[1].math = "Speed / 4";
                QVERIFY2(window.SaveMathChanges(), trace.c_str());
                // In the stepped-past runs this is the first save to reach the callback; in the
                // typed runs it is the second and replaces the earlier result.
                QVERIFY2(saved.has_value(), trace.c_str());
                QCOMPARE(saved->lines.at(0),
                         std::string(typed ? "Boost[000] = Speed * Gain + 1" : "Boost[000] = speed*gain+1"));
            }
        }
    }

    // Every window of the on-board math and the conversion shows its texts whole, and no
    // label a literal "&".
    void formsShowTheirTextsWhole() {
        test_support::ScratchDir dir;
        auto store = platform::SettingsStore::open(dir.file("settings.db"));
        QVERIFY(store.ok());
        shared::ChannelDescriptorTable table;
        shared::ChannelDescriptor speed{};
        platform::storeText(speed.ChannelName, "Speed");
        table.Descriptors.push_back(speed);
        const auto save = [](const config::OnboardMathDefinitions&, const config::OnboardMathDefinitions&) {
            return platform::Status::success();
        };
        // Declared after the scratch folder, the store and the table, so the forms are destroyed
        // first and cannot outlive what they were built on.
        std::vector<std::pair<const char*, std::unique_ptr<QWidget>>> forms;
        // The argument types are written out because make_unique forwards its arguments and cannot
        // deduce a type from a bare braced list.
        forms.emplace_back("frmOBMath",
                           std::make_unique<config::frmOBMath>(
                               config::OnboardMathDefinitions{{"Boost[000] = 1"}, {"Boost"}},
                               std::vector<std::string>{"Speed"}, std::vector<std::string>{"Speed"},
                               std::vector<std::string>{"Gain"}, save));
        forms.emplace_back("frmNewOBMath", std::make_unique<config::frmNewOBMath>(
                                               223, [](std::string_view) { return std::string("X"); }));
        forms.emplace_back("frmChlOBMath",
                           std::make_unique<config::frmChlOBMath>(std::vector<std::string>{"Boost"}));
        forms.emplace_back("frmOBConstants", std::make_unique<config::frmOBConstants>(
                                                 config::ConstantsWindowSetup{},
                                                 std::vector<config::OnboardConstant>{{"Gain", "2"}},
                                                 std::vector<config::OnboardConstant>{}));
        forms.emplace_back("frmConvert", std::make_unique<config::frmConvert>("Speed", table, nullptr));
        // The first star unwraps the result of open, checked with ok() above, and the second
        // reaches the store itself.
        forms.emplace_back("frmEditConvert", std::make_unique<config::frmEditConvert>(**store));
        forms.emplace_back("frmNewConvert", std::make_unique<config::frmNewConvert>(
                                                config::ConvertEntry{"Spd", "Speed", "0.05"}));
        for (auto& [name, form] : forms) {
            const QStringList faults = test_support::textFitFaults(*form);
            QVERIFY2(faults.isEmpty(), qPrintable(QString(name) + ": " + faults.join("; ")));
        }
    }

    // Two channels exported and imported into an editor that showed none: the imported ones
    // are shown and saved, not dropped for want of a current channel.
    void exportThenImportIntoAnEmptyEditor() {
        test_support::ScratchDir dir;
        const QString file = QString::fromStdString(dir.file("MATH.TXT"));
        // Replaces the modal run for both export and import, whose dialogs share the names
        // lstChannels and cmdOK. The click on cmdOK makes the choice; the 0 returned afterwards
        // does not cancel it, as the exported file shows.
        const auto pickAll = [](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>("lstChannels");
            list->selectAll();
            dialog.findChild<QPushButton*>("cmdOK")->click();
            return 0;
        };
        config::frmOBMath source(
            {{"Boost[000] = Map * 1.5", "Ratio[001] = Speed / 2"}, {"Boost", "Ratio"}}, {}, {}, {},
            [](const config::OnboardMathDefinitions&, const config::OnboardMathDefinitions&) {
                return platform::Status::success();
            });
        source.runDialog = pickAll;
        source.chooseFile = [&](const QString&, const QString&, bool) { return file; };
        source.ExportMath();
        // Binary mode keeps the "\r\n" line ends as written, so the comparison covers them on
        // every platform.
        std::ifstream in(dir.file("MATH.TXT"), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // The file holds blank-padded names and no ids, unlike the "Boost[000]" form of the
        // definitions, so an importing editor has to number the channels itself.
        QCOMPARE(text, std::string("[Export Math Channels]\r\n"
                                   "Boost                            = Map * 1.5\r\n"
                                   "Ratio                            = Speed / 2\r\n"));

        config::OnboardMathDefinitions saved;
        config::frmOBMath target(
            {}, {}, {}, {},
            [&saved](const config::OnboardMathDefinitions&, const config::OnboardMathDefinitions& d) {
                saved = d;
                return platform::Status::success();
            });
        target.runDialog = pickAll;
        target.chooseFile = [&](const QString&, const QString&, bool) { return file; };
        target.ImportMath();
        QVERIFY(target.findChild<QPlainTextEdit*>("txtMath")->isEnabled());
        // The first imported channel becomes the current one, which is why its string and not that
        // of Ratio is shown.
        QCOMPARE(target.findChild<QPlainTextEdit*>("txtMath")->toPlainText(), QString("Map * 1.5"));
        target.editor().dontWarn = true;  // Map is no channel of this car
        QVERIFY(target.SaveMathChanges());
        // The padding of the names is gone again, and the channels are numbered from 000 in the
        // order of the file.
        QCOMPARE(saved.lines, (std::vector<std::string>{"Boost[000] = Map * 1.5", "Ratio[001] = Speed / 2"}));
    }

    // The editor reads any file whose first line holds "Export Math"; one without it is refused.
    void importTakesAnyFirstLineHoldingExportMath() {
        test_support::ScratchDir dir;
        const QString file = QString::fromStdString(dir.file("MATH.TXT"));
        // The refused heading does contain "Math", so the pair of words "Export Math" decides, not
        // either word alone. The brackets and what follows the pair do not matter.
        const struct {
            const char* heading;
            bool read;
        } cases[] = {
            {"[Export Math]", true}, {"[Export Math Channels]", true}, {"Math Channel Definitions", false}};
        for (const auto& c : cases) {
            // The temporary stream truncates the file of the previous case and closes at the end
            // of the statement, so the text is on disk before ImportMath reads it.
            std::ofstream(dir.file("MATH.TXT"), std::ios::binary) << c.heading << "\r\nBoost = Map * 2\r\n";
            config::frmOBMath editor(
                {}, {}, {}, {},
                [](const config::OnboardMathDefinitions&, const config::OnboardMathDefinitions&) {
                    return platform::Status::success();
                });
            editor.runDialog = [](QDialog& dialog) {
                dialog.findChild<QListWidget*>("lstChannels")->selectAll();
                dialog.findChild<QPushButton*>("cmdOK")->click();
                return 0;
            };
            editor.chooseFile = [&](const QString&, const QString&, bool) { return file; };
            // Catches message boxes that would otherwise wait for a click. It is created anew for
            // each case, so its requests start empty.
            platform::ui::ScopedMessageHandler messages;
            editor.ImportMath();
            QVERIFY2(editor.editor().working.size() == (c.read ? 1u : 0u), c.heading);
            if (c.read) {
                QCOMPARE(editor.findChild<QPlainTextEdit*>("txtMath")->toPlainText(), QString("Map * 2"));
                QVERIFY(messages.requests().empty());
            } else {
                // The count comes first because a failed QCOMPARE leaves the slot, which keeps the
                // indexing below off an empty list.
                QCOMPARE(messages.requests().size(), std::size_t{1});
                QCOMPARE(messages.requests()[0].text, QString("Invalid math definitions file"));
                QCOMPARE(messages.requests()[0].title, QString("Import Math"));
            }
        }
    }
};

}  // namespace

// Supplies main with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(frmOBMathTest)
#include "frmOBMath_test.moc"
