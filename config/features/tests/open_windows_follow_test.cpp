// A window of the configuration program left open while another program saves the file it shows:
// the value the user did not touch shows the other program's save within the main window's tick,
// and setting the first value back and OK writes it. A value the user touched (even set to the value
// it showed) keeps the user's value, and OK asks, naming both values; Yes writes the user's.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QComboBox>
#include <QStatusBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <QStringList>
#include <QTabBar>

#include "config/channels/ui/frmChlData.h"
#include "config/features/logging_table.h"
#include "config/features/tests/config_sample_windows.h"
#include "config/features/ui/feature_list.h"
#include "config/features/engine_logbook.h"
#include "config/features/power_options.h"
#include "config/features/ui/frmAlarms.h"
#include "config/features/ui/frmLogBook.h"
#include "config/features/ui/frmLogTable.h"
#include "config/features/ui/frmOutputs.h"
#include "config/features/ui/frmTelltales.h"
#include "config/features/ui/frmMRTelem.h"
#include "config/features/ui/frmSteering.h"
#include "config/features/wheel_dash.h"
#include "config/obmath/ui/frmOBConstants.h"
#include "config/obmath/ui/frmOBMath.h"
#include "shared/math/math_constants.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/user_input.h"
#include "shared/telemetry_packets.h"
#include "platform/core/cp1252.h"
#include "platform/core/raw_write.h"
#include "platform/ui/message_box.h"
#include "shared/channel_descriptors.h"
#include "shared/channel_lists.h"
#include "shared/format_helpers.h"
#include "platform/core/number_rules.h"
#include "tools/testsupport/next_dialog.h"

namespace open_windows_follow {

using namespace config_sample_windows;
namespace fui = config::features::ui;

constexpr std::int16_t kThrottle = 3;
constexpr std::uint8_t kRate100 = 3;
constexpr std::uint8_t kRate50 = 4;
constexpr std::uint8_t kRate20 = 5;
constexpr std::uint8_t kRate10 = 6;

QString listedRate(const config::features::ui::FeatureList& list, std::int16_t id) {
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        if (list.tagOf(row) == id) return list.topLevelItem(row)->text(1);
    return "not listed";
}

class OpenWindowsFollow : public ConfigWindowsOnTheSample {
protected:
    fs::path setup() const { return m_home / "Setup"; }
    fs::path carFile() const { return shared::carFilePath(setup(), 1); }
    shared::CarConfig fileRecord() const {
        return shared::CarConfig::fromBytes(*platform::readFile(carFile().string())).value();
    }
    // Another program's save of the car file: the whole file written anew, as that program writes it.
    void otherProgramSavesCar(const std::function<void(shared::CarConfig&)>& change) const {
        auto bytes = *platform::readFile(carFile().string());
        auto record = shared::CarConfig::fromBytes(bytes).value();
        change(record);
        const auto image = record.toBytes();
        std::copy(image.begin(), image.end(), bytes.begin());
        ASSERT_TRUE(platform::writeFileAtomically(carFile().string(), bytes).ok());
    }
    shared::ChannelDescriptor throttleDescriptor(shared::ChannelDescriptorTable& table) const {
        EXPECT_TRUE(shared::ReadChannelDescriptors(setup().string(), table).ok());
        const auto index = shared::FindAnalogDescriptor(table, fileRecord().TagIds[kThrottle]);
        EXPECT_GE(index, 0);
        auto d = table.Descriptors[static_cast<std::size_t>(index)];
        d.DescriptorIndex = index;
        return d;
    }
    QString unitsInFile() const {
        shared::ChannelDescriptorTable table;
        return QString::fromStdString(platform::fetchText(throttleDescriptor(table).ChannelUnits));
    }
    void otherProgramSavesUnits(const char* units) const {
        shared::ChannelDescriptorTable table;
        auto d = throttleDescriptor(table);
        const std::string name = platform::fetchText(d.ChannelName);
        platform::storeText(d.ChannelUnits, units);
        ASSERT_TRUE(shared::UpdateChannelDescriptor(setup().string(), table, d, name).ok());
    }
    QString barometerInFile() const {
        return QString::fromStdString(
            shared::FormatValue(static_cast<float>(fileRecord().TmsBarometer / 10.0)));
    }
    QString driverInFile() const {
        return QString::fromStdString(platform::fetchText(fileRecord().DriverName));
    }
    QString telemetryRateInFile() const {
        shared::TelemetryPacketTable table;
        EXPECT_TRUE(shared::ReadTelemetryPackets(setup().string(), 1, table).ok());
        for (std::int16_t k = 0; k < fileRecord().TelemetryChannelCount; ++k) {
            const auto& e = table.Elements[static_cast<std::size_t>(k)];
            if (e.ChannelId == kThrottle)
                return QString::fromStdString(config::features::rateText(e.RateCode));
        }
        return "not sent";
    }
    QString rateInFile() const {
        return QString::fromStdString(
            config::features::rateText(config::features::loggingRatesFromRecord(fileRecord())[kThrottle]));
    }
    fs::path mathFolder() const { return m_home / "Math"; }
    // The sample's on-board math channel: its math string in the definitions file.
    QString mathInFile() const {
        const auto read = config::ReadMathFile(mathFolder().string());
        EXPECT_TRUE(read.state.isLoaded());
        if (read.definitions.lines.empty()) return "no channel";
        return QString::fromStdString(config::mathStringOf(read.definitions.lines.front()));
    }
    // Another program's save of the definitions file, merged as the math window saves it.
    void otherProgramSavesMath(const char* math) const {
        auto read = config::ReadMathFile(mathFolder().string());
        auto saved = read.definitions;
        saved.lines.front() = config::definitionLine(saved.names.front(), 0, math);
        ASSERT_TRUE(config::WriteMathFile(mathFolder().string(), read.definitions, saved, read.state,
                                          platform::WriteIntent::Own)
                        .ok());
    }
    // The sample's wheel circumference in the global constants file.
    QString wheelInFile() const {
        for (const auto& c : shared::math::LoadGlobalConstants(setup().string()).Constants)
            if (c.Name == sampledata::kWheelCircumferenceName) return QString::fromStdString(c.Value);
        return "not there";
    }
    void otherProgramSavesWheel(const char* value) const {
        auto load = shared::math::LoadGlobalConstants(setup().string());
        for (auto& c : load.Constants)
            if (c.Name == sampledata::kWheelCircumferenceName) c.Value = value;
        ASSERT_TRUE(shared::math::SaveGlobalConstants(setup().string(), load.Constants, load.Layout,
                                                      load.State, platform::WriteIntent::Own)
                        .ok());
    }
    QString maxRpmInFile() const { return QString::number((fileRecord().MaxRpmCode + 60) * 100); }
    QString lampOnInFile() const {
        return QString::fromStdString(platform::Format(fileRecord().QualifyingLed / 10.0, "0.00"));
    }
    QString versionInFile() const {
        const auto item = config::features::wheelVersionItem(fileRecord().SteeringWheelType);
        return QString::fromStdString(
            std::string(config::features::kWheelVersionNames[static_cast<std::size_t>(item)]));
    }
    QString barScaleInFile() const {
        return QString::fromStdString(shared::FormatValue(fileRecord().BarGraphs[0].UpperScale));
    }
    void otherProgramSavesRate(std::uint8_t code) const {
        otherProgramSavesCar([code](shared::CarConfig& r) {
            for (std::int32_t k = 0; k < r.LoggingTableCount; ++k)
                if (r.LoggingTable[static_cast<std::size_t>(k)].ChannelId == kThrottle)
                    r.LoggingTable[static_cast<std::size_t>(k)].RateCode = code;
        });
    }
};

// The Throttle row of Channel Data: its units column.
QString listedUnits(QWidget& w) {
    auto& data = as<config::channels::ui::frmChlData>(w);
    for (int row = 0; row < data.list()->topLevelItemCount(); ++row) {
        auto* item = data.list()->topLevelItem(row);
        if (item->data(0, Qt::UserRole).toInt() != kThrottle) continue;
        for (int c = 0; c < data.list()->columnCount(); ++c)
            if (data.list()->headerItem()->text(c).contains("Unit")) return item->text(c);
    }
    return "not listed";
}

// Channel Data stands open; `step` runs on the Edit Channel opened from it over Throttle.
void editThrottleFrom(QWidget& data, const Step& step) {
    auto& window = as<config::channels::ui::frmChlData>(data);
    for (int row = 0; row < window.list()->topLevelItemCount(); ++row)
        if (window.list()->topLevelItem(row)->data(0, Qt::UserRole).toInt() == kThrottle)
            window.selectRow(row);
    auto editor = test_support::onNextDialog<QWidget>([&](QWidget& inner) { step(inner); });
    window.EditOneChannel();
    EXPECT_TRUE(editor.wait());
}

// A window's inner editor, opened from it by `open`: `step` runs on the editor, then the window's OK
// writes what the editor recorded.
std::function<void(QWidget&, const Step&)> inner(std::function<void(QWidget&)> open) {
    return [open = std::move(open)](QWidget& window, const Step& step) {
        auto editor = test_support::onNextDialog<QWidget>([&](QWidget& d) { step(d); });
        open(window);
        EXPECT_TRUE(editor.wait());
        clickNamed(window, "cmdOK");
    };
}

QString formatted(float value) { return QString::fromStdString(shared::FormatValue(value)); }

struct Case {
    const char* name;
    Opener open;
    // The window the value shows in, given the window opened (the Edit Channel inside Channel Data).
    std::function<void(QWidget&, const Step&)> inWindow;
    std::function<QString(QWidget&)> shown;
    std::function<void(QWidget&, const QString&)> set;
    std::function<void(QWidget&)> confirm;
    std::function<QString()> inFile;
    std::function<void()> otherSaves;
    QString before;
    QString theirs;
    bool touchable = true;
};

TEST_F(OpenWindowsFollow, AWindowLeftOpenShowsAnotherProgramsSaveAndAsksOnlyForAValueTheUserTouched) {
    const auto direct = [](QWidget& w, const Step& step) { step(w); };
    const auto logRate = [](QWidget& w) {
        return listedRate(*as<config::features::ui::frmLogTable>(w).list(), kThrottle);
    };
    const auto setLogRate = [](QWidget& w, const QString& value) {
        auto& window = as<config::features::ui::frmLogTable>(w);
        window.list()->selectTag(kThrottle);
        window.applyRate(value == "100" ? kRate100 : kRate50);
    };
    const auto telemRate = [](QWidget& w) {
        return listedRate(*as<config::features::ui::frmMRTelem>(w).list(), kThrottle);
    };
    const auto setTelemRate = [](QWidget& w, const QString& value) {
        auto& window = as<config::features::ui::frmMRTelem>(w);
        window.selectChannels({kThrottle});
        window.applyRate(value == "10" ? kRate10 : kRate20);
    };
    const auto units = [](QWidget& w) { return w.findChild<QLineEdit*>("txtChlUnits")->text(); };
    const auto setUnits = [](QWidget& w, const QString& value) {
        // Typed over, as the user does: the very text it shows sets it all the same.
        auto* box = w.findChild<QLineEdit*>("txtChlUnits");
        box->selectAll();
        QTest::keyClicks(box, value);
    };
    const auto math = [](QWidget& w) { return w.findChild<QPlainTextEdit*>("txtMath")->toPlainText(); };
    const auto setMath = [](QWidget& w, const QString& value) {
        w.findChild<QPlainTextEdit*>("txtMath")->setPlainText(value);
    };
    const auto wheelRow = [](QWidget& w) -> QTreeWidgetItem* {
        auto* list = w.findChild<QTreeWidget*>("lvwConst");
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (list->topLevelItem(row)->text(0) == QString(sampledata::kWheelCircumferenceName.data()))
                return list->topLevelItem(row);
        return nullptr;
    };
    const auto wheel = [wheelRow](QWidget& w) {
        auto* row = wheelRow(w);
        return row ? row->text(1) : QString("not listed");
    };
    const auto setWheel = [wheelRow](QWidget& w, const QString& value) {
        auto& window = as<config::frmOBConstants>(w);
        w.findChild<QTreeWidget*>("lvwConst")->setCurrentItem(wheelRow(w));
        window.runDialog = [value](QDialog& edit) {
            edit.findChild<QLineEdit*>("txtLink")->setText(value);
            clickNamed(edit, "cmdOK");
            return 0;
        };
        window.EditConstant();
    };
    const QString wheelBefore = wheelInFile();
    const QString driverBefore = driverInFile();
    const shared::CarConfig installedCar = fileRecord();
    const float logbookLimit = installedCar.LogbookEntries[0].LogbookLimit;
    const float alarmThreshold = installedCar.Alarms[0].Threshold;
    const float alarmRpm = installedCar.AlarmRPM;
    const float telltaleRpm = installedCar.Telltales[0].RpmValue;
    const float telltaleEnableRpm = installedCar.TelltaleRPM;
    const float outputThreshold = installedCar.Outputs[0].Threshold;
    const std::int16_t powerDelay = installedCar.PowerOffDelay;
    const auto ok = [](QWidget& w) { clickNamed(w, "cmdOK"); };
    const auto box = [](const char* name) {
        return [name](QWidget& w) { return w.findChild<QLineEdit*>(name)->text(); };
    };
    const auto typeBox = [](const char* name) {
        return [name](QWidget& w, const QString& value) {
            // Typed over, as the user does: the very text it shows sets it all the same.
            auto* edit = w.findChild<QLineEdit*>(name);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, value);
        };
    };
    const QString maxRpmBefore = maxRpmInFile();
    const QString versionBefore = versionInFile();
    // The car's channel names as the windows show them, by id; another channel than the first
    // satellite's, under a name of its own, for the other program's save.
    QStringList names;
    runConfig([&](config::frmMDIForm& main) {
        const auto ctx = main.channelContext();
        for (const auto& entry : ctx.car->Entries)
            names << QString::fromStdString(shared::trimmedName(entry));
    });
    std::int16_t theirSatellite = kThrottle;
    while (names.count(names.value(theirSatellite)) != 1 ||
           theirSatellite == shared::ClampChannelId(fileRecord().SatelliteChannels[0][0]))
        ++theirSatellite;
    const Case cases[] = {
        {"Define Onboard Math, a channel's math string",
         [](config::frmMDIForm& main) { main.openSupportItem(shared::SupportItem::OnboardMath); }, direct,
         math, setMath,
         [](QWidget& w) {
             if (as<config::frmOBMath>(w).SaveMathChanges()) w.close();
         },
         [this] { return mathInFile(); }, [this] { otherProgramSavesMath("System Speed * 2"); },
         QString::fromStdString(std::string(sampledata::kSpeedKmhMath)), "System Speed * 2"},
        {"Define Constants, a global constant's value", treeItem(shared::SetupItem::Constants), direct, wheel,
         setWheel, [](QWidget& w) { clickNamed(w, "cmdOK"); }, [this] { return wheelInFile(); },
         [this] { otherProgramSavesWheel("2.5"); }, wheelBefore, "2.5"},
        {"Logging Table, a channel's rate", menu("mnuLogTable"), direct, logRate, setLogRate,
         [](QWidget& w) { as<config::features::ui::frmLogTable>(w).cmdOK_Click(); },
         [this] { return rateInFile(); }, [this] { otherProgramSavesRate(kRate50); }, "100", "50"},
        {"Telemetry Setup, a channel's rate", treeItem(shared::SetupItem::Telemetry), direct, telemRate,
         setTelemRate, [](QWidget& w) { as<config::features::ui::frmMRTelem>(w).cmdOK_Click(); },
         [this] { return telemetryRateInFile(); },
         [this, setTelemRate] {
             // Another copy of the program saves it through its own window.
             runConfig([&](config::frmMDIForm& other) {
                 throughWindow(other, treeItem(shared::SetupItem::Telemetry), [&](QWidget& w) {
                     setTelemRate(w, "20");
                     as<config::features::ui::frmMRTelem>(w).cmdOK_Click();
                 });
             });
         },
         "10", "20"},
        {"Edit Channel inside Channel Data, a channel's units", menu("mnuChannelData"), editThrottleFrom,
         units, setUnits, [](QWidget& w) { clickNamed(w, "cmdOK"); }, [this] { return unitsInFile(); },
         [this] { otherProgramSavesUnits("deg"); }, "%", "deg"},
        {"Outing Data, the driver", menu("mnuOutingData"), direct, box("txtDriver"), typeBox("txtDriver"),
         [](QWidget& w) { clickNamed(w, "cmdOK"); }, [this] { return driverInFile(); },
         [this] {
             otherProgramSavesCar(
                 [](shared::CarConfig& r) { platform::storeText(r.DriverName, "Other Driver"); });
         },
         driverBefore, "Other Driver"},
        {"TMS Registration, the barometer", treeItem(shared::SetupItem::Tms), direct, box("txtPressure"),
         typeBox("txtPressure"), [](QWidget& w) { clickNamed(w, "cmdOK"); },
         [this] { return barometerInFile(); },
         [this] { otherProgramSavesCar([](shared::CarConfig& r) { r.TmsBarometer = 150; }); },
         barometerInFile(), QString::fromStdString(shared::FormatValue(15.0f))},
        {"Channel Data's list, a channel's units", menu("mnuChannelData"), direct, listedUnits,
         [](QWidget& w, const QString& value) {
             editThrottleFrom(w, [&](QWidget& inner) {
                 typeInto(inner, "txtChlUnits", value.toLatin1().constData());
                 clickNamed(inner, "cmdOK");
             });
         },
         [](QWidget&) {}, [this] { return unitsInFile(); }, [this] { otherProgramSavesUnits("deg"); }, "%",
         "deg", false},
        // The dash and qualifying windows.
        {"Standard Dash, the Max RPM", [](config::frmMDIForm& main) { main.DashSetup(0); }, direct,
         [](QWidget& w) { return w.findChild<QComboBox*>("cboRPM")->currentText(); },
         [](QWidget& w, const QString& value) {
             w.findChild<QTabBar*>("tbsOptions")->setCurrentIndex(1);  // Scales
             auto* list = w.findChild<QComboBox*>("cboRPM");
             test_support::pick(list, list->findText(value));
         },
         [](QWidget& w) { clickNamed(w, "cmdOK"); }, [this] { return maxRpmInFile(); },
         [this, maxRpmBefore] {
             otherProgramSavesCar(
                 [&](shared::CarConfig& r) { r.MaxRpmCode = maxRpmBefore == "14000" ? 60 : 80; });
         },
         maxRpmBefore, maxRpmBefore == "14000" ? "12000" : "14000"},
        {"Qualifying Mode, the lamp's on time", treeItem(shared::SetupItem::QualifyingMode), direct,
         box("txtLED"), typeBox("txtLED"), [](QWidget& w) { clickNamed(w, "cmdOK"); },
         [this] { return lampOnInFile(); },
         [this] { otherProgramSavesCar([](shared::CarConfig& r) { r.QualifyingLed = 123; }); },
         lampOnInFile(), "12.30"},
        {"Steering Wheel, the version", [](config::frmMDIForm& main) { main.DashSetup(1); }, direct,
         [](QWidget& w) { return w.findChild<QComboBox*>("cboVersion")->currentText(); },
         [](QWidget& w, const QString& value) {
             auto* list = w.findChild<QComboBox*>("cboVersion");
             test_support::pick(list, list->findText(value));
         },
         [](QWidget& w) { clickNamed(w, "cmdOK"); }, [this] { return versionInFile(); },
         [this, versionBefore] {
             otherProgramSavesCar(
                 [&](shared::CarConfig& r) { r.SteeringWheelType = versionBefore == "Marwell" ? 4 : 2; });
         },
         versionBefore, versionBefore == "Marwell" ? "Sanvora" : "Marwell"},
        {"Steering Wheel, a bar graph's scale set in Bargraph Channels",
         [](config::frmMDIForm& main) { main.DashSetup(1); }, direct,
         [](QWidget& w) {
             return QString::fromStdString(shared::FormatValue(
                 as<config::features::ui::frmSteering>(w).working().BarGraphs[0].UpperScale));
         },
         [](QWidget& w, const QString& value) {
             auto bars = test_support::onNextDialog<QWidget>([&](QWidget& d) {
                 test_support::typeOver(as<config::features::ui::frmBarGraph>(d).scaleBox(1), value);
                 clickNamed(d, "cmdOK");
             });
             as<config::features::ui::frmSteering>(w).showBarGraphs();
             EXPECT_TRUE(bars.wait());
         },
         [](QWidget& w) { clickNamed(w, "cmdOK"); }, [this] { return barScaleInFile(); },
         [this] { otherProgramSavesCar([](shared::CarConfig& r) { r.BarGraphs[0].UpperScale = 77.0f; }); },
         barScaleInFile(), QString::fromStdString(shared::FormatValue(77.0f))},
        {"Bargraph Channels inside Steering Wheel, a scale",
         [](config::frmMDIForm& main) { main.DashSetup(1); },
         [](QWidget& steering, const Step& step) {
             auto bars = test_support::onNextDialog<QWidget>([&](QWidget& d) { step(d); });
             as<config::features::ui::frmSteering>(steering).showBarGraphs();
             EXPECT_TRUE(bars.wait());
             as<config::features::ui::frmSteering>(steering).cmdOK_Click();
         },
         [](QWidget& w) { return as<config::features::ui::frmBarGraph>(w).scaleBox(1)->text(); },
         [](QWidget& w, const QString& value) {
             test_support::typeOver(as<config::features::ui::frmBarGraph>(w).scaleBox(1), value);
         },
         [](QWidget& w) { clickNamed(w, "cmdOK"); }, [this] { return barScaleInFile(); },
         [this] { otherProgramSavesCar([](shared::CarConfig& r) { r.BarGraphs[0].UpperScale = 77.0f; }); },
         barScaleInFile(), QString::fromStdString(shared::FormatValue(77.0f)), false},
        {"Satellites inside Steering Wheel, a satellite's channel",
         [](config::frmMDIForm& main) { main.DashSetup(1); },
         [](QWidget& steering, const Step& step) {
             auto satellites = test_support::onNextDialog<QWidget>([&](QWidget& d) { step(d); });
             as<config::features::ui::frmSteering>(steering).showSatellites();
             EXPECT_TRUE(satellites.wait());
             as<config::features::ui::frmSteering>(steering).cmdOK_Click();
         },
         [](QWidget& w) { return as<config::features::ui::frmSatellites>(w).channelLabel(0); },
         [&names](QWidget& w, const QString& value) {
             auto& window = as<config::features::ui::frmSatellites>(w);
             const auto id = static_cast<std::int16_t>(names.indexOf(value));
             window.pickChannel = [id](std::int16_t) { return id; };
             window.GetNewChannel(0);
         },
         [](QWidget& w) { clickNamed(w, "cmdOK"); },
         [this, &names] { return names.value(shared::ClampChannelId(fileRecord().SatelliteChannels[0][0])); },
         [this, theirSatellite] {
             otherProgramSavesCar([&](shared::CarConfig& r) { r.SatelliteChannels[0][0] = theirSatellite; });
         },
         names.value(shared::ClampChannelId(fileRecord().SatelliteChannels[0][0])),
         names.value(theirSatellite), false},
        // The feature lists and their editors.
        {"Engine Logbook, the engine name", menu("mnuLogbook"), direct, box("txtName"), typeBox("txtName"),
         ok,
         [this] { return QString::fromStdString(*config::features::loadLogbookNames(fileRecord()).Name); },
         [this] {
             otherProgramSavesCar(
                 [](shared::CarConfig& r) { platform::storeText(r.EngineName, "Other V8"); });
         },
         "Sample V8", "Other V8"},
        {"Edit Logbook inside Engine Logbook, an entry's threshold", menu("mnuLogbook"),
         inner([](QWidget& w) { as<fui::frmLogBook>(w).EditOneChannel(); }), box("txtLimit"),
         typeBox("txtLimit"), ok, [this] { return formatted(fileRecord().LogbookEntries[0].LogbookLimit); },
         [this] {
             otherProgramSavesCar([](shared::CarConfig& r) { r.LogbookEntries[0].LogbookLimit = 12.5f; });
         },
         formatted(logbookLimit), formatted(12.5f)},
        {"Engine Logbook's list, an entry's threshold", menu("mnuLogbook"), direct,
         [](QWidget& w) { return fui::rowTexts(as<fui::frmLogBook>(w).list(), 0).value(2); },
         [](QWidget& w, const QString& value) {
             inner([](QWidget& list) { as<fui::frmLogBook>(list).EditOneChannel(); })(w, [&](QWidget& edit) {
                 typeInto(edit, "txtLimit", value.toLatin1().constData());
                 clickNamed(edit, "cmdOK");
             });
         },
         [](QWidget&) {}, [this] { return formatted(fileRecord().LogbookEntries[0].LogbookLimit); },
         [this] {
             otherProgramSavesCar([](shared::CarConfig& r) { r.LogbookEntries[0].LogbookLimit = 12.5f; });
         },
         formatted(logbookLimit), formatted(12.5f), false},
        {"Edit Alarms inside System Alarms, an alarm's threshold", treeItem(shared::SetupItem::SystemAlarms),
         inner([](QWidget& w) { as<fui::frmAlarms>(w).EditOneChannel(); }), box("txtThreshold"),
         typeBox("txtThreshold"), ok, [this] { return formatted(fileRecord().Alarms[0].Threshold); },
         [this] { otherProgramSavesCar([](shared::CarConfig& r) { r.Alarms[0].Threshold = 90.5f; }); },
         formatted(alarmThreshold), formatted(90.5f)},
        {"Alarm Enable inside System Alarms, the RPM", treeItem(shared::SetupItem::SystemAlarms),
         inner([](QWidget& w) { clickNamed(w, "cmdEnable"); }), box("txtRPM"), typeBox("txtRPM"), ok,
         [this] { return formatted(fileRecord().AlarmRPM); },
         [this] { otherProgramSavesCar([](shared::CarConfig& r) { r.AlarmRPM = 4000; }); },
         formatted(alarmRpm), formatted(4000)},
        {"Edit Tell-tale inside System Tell-tales, a tell-tale's RPM limit",
         treeItem(shared::SetupItem::TellTales),
         inner([](QWidget& w) { as<fui::frmTelltales>(w).EditOneChannel(); }), box("txtRPM"),
         typeBox("txtRPM"), ok, [this] { return formatted(fileRecord().Telltales[0].RpmValue); },
         [this] { otherProgramSavesCar([](shared::CarConfig& r) { r.Telltales[0].RpmValue = 6000; }); },
         formatted(telltaleRpm), formatted(6000)},
        {"Tell-tale Enable inside System Tell-tales, the RPM", treeItem(shared::SetupItem::TellTales),
         inner([](QWidget& w) { clickNamed(w, "cmdEnable"); }), box("txtRPM"), typeBox("txtRPM"), ok,
         [this] { return formatted(fileRecord().TelltaleRPM); },
         [this] { otherProgramSavesCar([](shared::CarConfig& r) { r.TelltaleRPM = 3000; }); },
         formatted(telltaleEnableRpm), formatted(3000)},
        {"Edit Outputs inside Auxiliary Outputs, an output's threshold", menu("mnuOutputs"),
         inner([](QWidget& w) { as<fui::frmOutputs>(w).EditOneChannel(); }), box("txtThreshold"),
         typeBox("txtThreshold"), ok, [this] { return formatted(fileRecord().Outputs[0].Threshold); },
         [this] { otherProgramSavesCar([](shared::CarConfig& r) { r.Outputs[0].Threshold = 2.5f; }); },
         formatted(outputThreshold), formatted(2.5f)},
        {"Power Options, the power-off delay", treeItem(shared::SetupItem::Power), direct,
         [](QWidget& w) { return w.findChild<QComboBox*>("cboPower")->currentText(); },
         [](QWidget& w, const QString& value) {
             auto* list = w.findChild<QComboBox*>("cboPower");
             test_support::pick(list, list->findText(value));
         },
         ok,
         [this] {
             return QString::fromStdString(config::features::powerDelayText(fileRecord().PowerOffDelay));
         },
         [this] { otherProgramSavesCar([](shared::CarConfig& r) { r.PowerOffDelay = 30; }); },
         QString::fromStdString(config::features::powerDelayText(powerDelay)), "After 30 Secs"},
    };
    const auto installed = test_support::snapshotFolder(m_home);
    for (const Case& c : cases) {
        for (const bool touched : {false, true}) {
            if (touched && !c.touchable) continue;
            SCOPED_TRACE(std::string(c.name) + (touched ? ", touched" : ", untouched"));
            platform::ui::ScopedMessageHandler messages;
            ASSERT_EQ(c.inFile(), c.before);
            runConfig([&](config::frmMDIForm& main) {
                throughWindow(main, c.open, [&](QWidget& opened) {
                    c.inWindow(opened, [&](QWidget& w) {
                        EXPECT_EQ(c.shown(w), c.before);
                        if (touched) c.set(w, c.before);  // the value it shows, set all the same
                        c.otherSaves();
                        ASSERT_EQ(c.inFile(), c.theirs);
                        if (!touched) {
                            EXPECT_TRUE(QTest::qWaitFor([&] { return c.shown(w) == c.theirs; }, 10000))
                                << "the window shows the file within the tick, not "
                                << c.shown(w).toStdString();
                            c.set(w, c.before);
                            c.confirm(w);
                            EXPECT_TRUE(messages.requests().empty()) << "nothing asked";
                        } else {
                            // A few ticks: the touched value stays the user's.
                            QTest::qWait(4500);
                            EXPECT_EQ(c.shown(w), c.before);
                            messages.queueAnswer(platform::ui::Answer::Yes);
                            c.confirm(w);
                            ASSERT_EQ(messages.requests().size(), 1u) << "asked once";
                            const auto text = messages.requests().front().text;
                            EXPECT_TRUE(text.contains(c.theirs) && text.contains(c.before))
                                << text.toStdString();
                        }
                    });
                    opened.close();
                });
            });
            EXPECT_EQ(c.inFile(), c.before) << "the value set is written";
            restoreInstalled(m_home, installed);
        }
    }
}

// Another program renames a channel of the car: the program says so in its status bar, in the words
// every program of the suite says it, and keeps the channel's name.
TEST_F(OpenWindowsFollow, ARenameByAnotherProgramIsSaidInTheStatusBar) {
    runConfig([&](config::frmMDIForm& main) {
        shared::ChannelDescriptorTable table;
        auto d = throttleDescriptor(table);
        const std::string name = platform::fetchText(d.ChannelName);
        platform::storeText(d.ChannelName, "Pedal");
        ASSERT_TRUE(shared::UpdateChannelDescriptor(setup().string(), table, d, name).ok());
        auto* bar = main.findChild<QStatusBar*>("stbSetup");
        ASSERT_NE(bar, nullptr);
        const QString said =
            QString::fromStdString("Another program renamed " + name + " to Pedal in CHANNEL.DSC: " + name +
                                   " keeps its settings here and cannot store them there.");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                main.Timer1_Timer();
                return bar->currentMessage() == said;
            },
            10000))
            << bar->currentMessage().toStdString();
    });
}

}  // namespace open_windows_follow
