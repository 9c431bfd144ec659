// A window of the configuration program left open while another program saves the file it shows:
// the value the user did not touch shows the other program's save within the main window's tick,
// and setting the first value back and OK writes it. A value the user touched (even set to the value
// it showed) keeps the user's value, and OK asks, naming both values; Yes writes the user's.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QStringList>
#include <QTabBar>

#include "config/channels/ui/frmChlData.h"
#include "config/features/logging_table.h"
#include "config/features/tests/config_sample_windows.h"
#include "config/features/tests/config_window_list.h"
#include "config/features/ui/feature_list.h"
#include "config/features/ecu_interface.h"
#include "config/features/engine_logbook.h"
#include "config/features/power_options.h"
#include "config/features/ui/frmAlarms.h"
#include "config/features/ui/frmLogBook.h"
#include "config/features/ui/frmLCUOut.h"
#include "config/features/ui/frmLogTable.h"
#include "config/features/oscilloscope.h"
#include "config/features/ui/frmOutputs.h"
#include "config/features/ui/frmTMSRegister.h"
#include "config/features/ui/frmTelltales.h"
#include "config/features/ui/frmMRTelem.h"
#include "config/features/ui/frmSerialPort.h"
#include "config/features/telemetry_network.h"
#include "config/features/ui/frmSteering.h"
#include "config/features/wheel_dash.h"
#include "config/obmath/convert_map.h"
#include "config/obmath/ui/frmEditConvert.h"
#include "config/obmath/ui/frmOBConstants.h"
#include "config/obmath/ui/frmOBMath.h"
#include "shared/math/math_constants.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/held_tick.h"
#include "tools/testsupport/user_input.h"
#include "shared/telemetry_packets.h"
#include "shared/telemetry_settings.h"
#include "shared/tyre_sensors.h"
#include "platform/core/cp1252.h"
#include "platform/core/raw_write.h"
#include "platform/core/settings_store.h"
#include "shared/car_registration.h"
#include "platform/ui/colour.h"
#include "platform/ui/message_box.h"
#include "shared/channel_descriptors.h"
#include "shared/channel_edit.h"
#include "shared/channel_lists.h"
#include "shared/palette.h"
#include "shared/ui/channel_pickers.h"
#include "shared/ui/frmCalibration.h"
#include "shared/ui/setup_sheet_window.h"
#include "shared/format_helpers.h"
#include "platform/core/number_rules.h"
#include "tools/testsupport/next_dialog.h"

namespace open_windows_follow {

using namespace config_sample_windows;
namespace fui = config::features::ui;

// The id lists tag this channel's rows with, and also the index of its entry in TagIds and in the
// logging rates. The rows compare texts built from it, such as "003" for the LCU output, so
// another id here means other expected texts there.
constexpr std::int16_t kThrottle = 3;
// Rate codes as the records store them. The setters below translate the texts "100", "50", "20"
// and "10" into these codes, and rateText turns a stored code back into such a text for the
// comparison.
constexpr std::uint8_t kRate100 = 3;
constexpr std::uint8_t kRate50 = 4;
constexpr std::uint8_t kRate20 = 5;
constexpr std::uint8_t kRate10 = 6;
// The setup sheet's row of the driver.
constexpr int kSheetDriverRow = 3;

// Looks the channel up by the tag of its row, not by position, so sorting or added rows do not
// matter. A missing channel comes back as "not listed", which fails the comparison with a readable
// text.
QString listedRate(const config::features::ui::FeatureList& list, std::int16_t id) {
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        if (list.tagOf(row) == id) return list.topLevelItem(row)->text(1);
    return "not listed";
}

// The helpers named ...InFile and ...InSettings read the disk or the store anew at each call and
// word the value as the window under test words it, so one expected text serves for both. The
// otherProgramSaves... helpers write past the open window, which can learn of the save just by
// following the file.
class OpenWindowsFollow : public ConfigWindowsOnTheSample {
protected:
    fs::path setup() const { return m_home / "Setup"; }
    fs::path carFile() const { return shared::carFilePath(setup(), 1); }
    // Decodes a fresh copy of car 1's file at each call. A caller that needs the value from before
    // a save has to keep the copy it got earlier, because a later call returns what has been
    // written since.
    shared::CarConfig fileRecord() const {
        return shared::CarConfig::fromBytes(*platform::readFile(carFile().string())).value();
    }
    // Another program's save of the car file: the whole file written anew, as that program writes it.
    void otherProgramSavesCar(const std::function<void(shared::CarConfig&)>& change) const {
        // The whole file is kept in memory because the record's image covers just its front part.
        // Bytes behind the image, where the file has them, go back unchanged.
        auto bytes = *platform::readFile(carFile().string());
        auto record = shared::CarConfig::fromBytes(bytes).value();
        change(record);
        const auto image = record.toBytes();
        // Copies the changed record over the start of the old bytes. The length of the file stays
        // as it was, so an open window sees a change of content and not of size.
        std::copy(image.begin(), image.end(), bytes.begin());
        ASSERT_TRUE(platform::writeFileAtomically(carFile().string(), bytes).ok());
    }
    // The car's tag id for Throttle leads to its row in the descriptor table, which is read into
    // the caller's `table` because UpdateChannelDescriptor needs that same table afterwards. The
    // checks are EXPECT and not ASSERT, since a fatal assertion cannot stand in a function that
    // returns a value.
    shared::ChannelDescriptor throttleDescriptor(shared::ChannelDescriptorTable& table) const {
        EXPECT_TRUE(shared::ReadChannelDescriptors(setup().string(), table).ok());
        const auto index = shared::FindAnalogDescriptor(table, fileRecord().TagIds[kThrottle]);
        EXPECT_GE(index, 0);
        auto d = table.Descriptors[static_cast<std::size_t>(index)];
        // The copy carries its own place in the table, which the caller's later update of that
        // descriptor relies on.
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
        // The name is read before the descriptor is changed and handed to the update beside it. In
        // a save of the units both names are the same; in the rename test at the end they differ.
        const std::string name = platform::fetchText(d.ChannelName);
        platform::storeText(d.ChannelUnits, units);
        ASSERT_TRUE(shared::UpdateChannelDescriptor(setup().string(), table, d, name).ok());
    }
    // A field of channel `id`'s descriptor as Channel Parameters shows it.
    QString parameterInFile(std::int16_t id,
                            const std::function<std::string(const shared::ChannelEditFields&)>& field) const {
        // An empty change makes this the descriptor as it stands, so the text for the file and the
        // text expected after a save come from the same code and cannot differ in wording.
        return parameterAfter(
            id, [](shared::ChannelDescriptor&) {}, field);
    }
    // That field as it shows once `change` is made to the descriptor.
    QString parameterAfter(std::int16_t id, const std::function<void(shared::ChannelDescriptor&)>& change,
                           const std::function<std::string(const shared::ChannelEditFields&)>& field) const {
        // Applies `change` to a copy in memory and writes nothing. A row can thus work out what
        // the window should show after the other program's save before that save has happened.
        shared::ChannelDescriptorTable table;
        EXPECT_TRUE(shared::ReadChannelDescriptors(setup().string(), table).ok());
        const auto index =
            shared::FindAnalogDescriptor(table, fileRecord().TagIds[static_cast<std::size_t>(id)]);
        // A channel without a descriptor gives a text that matches no expected value, in place of
        // an index of -1 used on the table.
        if (index < 0) return "no descriptor";
        auto d = table.Descriptors[static_cast<std::size_t>(index)];
        change(d);
        return QString::fromStdString(field(shared::loadChannelEditFields(d, 10)));
    }
    // Another program's save of a field of channel `id`'s descriptor.
    void otherProgramSavesParameter(std::int16_t id,
                                    const std::function<void(shared::ChannelDescriptor&)>& change) const {
        shared::ChannelDescriptorTable table;
        ASSERT_TRUE(shared::ReadChannelDescriptors(setup().string(), table).ok());
        const auto index =
            shared::FindAnalogDescriptor(table, fileRecord().TagIds[static_cast<std::size_t>(id)]);
        ASSERT_GE(index, 0);
        auto d = table.Descriptors[static_cast<std::size_t>(index)];
        d.DescriptorIndex = index;
        // Taken before `change` runs, so the update gets the name the file still holds even if the
        // change sets another.
        const std::string name = platform::fetchText(d.ChannelName);
        change(d);
        ASSERT_TRUE(shared::UpdateChannelDescriptor(setup().string(), table, d, name).ok());
    }
    // The barometer is stored in tenths: a stored 150 is divided by 10.0 and shown as the text of
    // 15.0, which is what the barometer row expects after the other program's save.
    QString barometerInFile() const {
        return QString::fromStdString(
            shared::FormatValue(static_cast<float>(fileRecord().TmsBarometer / 10.0)));
    }
    fs::path tmsFile() const { return shared::TmsRegistrationPath(setup().string()); }
    // Car 1's first tyre sensor in the registration file, worded by `words`.
    QString sensorInFile(const std::function<std::string(const shared::TyreSensorEntry&)>& words) const {
        // Blocks is indexed by car and then by sensor, so [0][0] is the first sensor of car 1, the
        // one the first row of TMS Registration shows.
        shared::TmsRegistration registration;
        EXPECT_TRUE(shared::ReadTmsRegistration(setup().string(), registration).isLoaded());
        return QString::fromStdString(words(registration.Blocks[0][0]));
    }
    // Another program's save of the registration file: the whole file written anew.
    void otherProgramSavesSensor(const std::function<void(shared::TyreSensorEntry&)>& change) const {
        shared::TmsRegistration registration;
        // The state returned by the read is handed on to the write below, so the read has to come
        // first and has to have loaded the file.
        auto state = shared::ReadTmsRegistration(setup().string(), registration);
        ASSERT_TRUE(state.isLoaded());
        change(registration.Blocks[0][0]);
        ASSERT_TRUE(shared::WriteTmsRegistration(registration, state).ok());
    }
    // The first input of the system speed, as its check box shows it.
    QString speedInputInFile() const {
        // The first input is bit 8 of the mode word: 0x0100 shifted right by 8 leaves 1, which
        // reads "on". The cast to an unsigned type keeps a negative mode word from being shifted
        // as a negative number. The other program's save in the System Speed row flips this same
        // bit.
        return (static_cast<std::uint16_t>(fileRecord().SystemSpeedMode) >> 8) & 1 ? "on" : "off";
    }
    QString driverInFile() const {
        return QString::fromStdString(platform::fetchText(fileRecord().DriverName));
    }
    // Two files take part: the number of channels sent comes from the car record, the channels and
    // their rates from the packet table. Elements past the count are not looked at, so a leftover
    // entry for Throttle there does not pass for a rate that is sent.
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
    // The logging table of the record is spread out into rates by channel id first, so Throttle's
    // rate is found by its id wherever its entry stands in the table.
    QString rateInFile() const {
        return QString::fromStdString(
            config::features::rateText(config::features::loggingRatesFromRecord(fileRecord())[kThrottle]));
    }
    // Pads the channel id with zeros to three digits, as the list of outputs shows it: channel 3
    // becomes "003".
    QString serialOutputInFile() const {
        return QString("%1").arg(fileRecord().SerialOutChannels[0], 3, 10, QChar('0'));
    }
    // Car 3's logger as the settings hold it, as Register LCU(s) shows it.
    QString serialInSettings() const {
        // Opens the store anew so that the answer is what has been saved, not what an open window
        // holds. Index 2 is the row of car 3, matching the box txtLCU_2 and the section Serial3
        // that the row uses.
        auto store = platform::SettingsStore::open(m_settings);
        EXPECT_TRUE(store.ok());
        return store.ok() ? QString::fromStdString(shared::loadLcuRows(**store, "")[2].serial) : QString();
    }
    // A setting as stored, or `absent` where none is.
    QString settingInStore(std::string_view section, std::string_view name, const char* absent = "") const {
        // `absent` stands in for a setting that was not stored. The receiver's port passes its
        // default there, so that a fresh installation and the window agree on the port.
        auto store = platform::SettingsStore::open(m_settings);
        EXPECT_TRUE(store.ok());
        if (!store.ok()) return {};
        const auto value = (*store)->find(section, name);
        return QString::fromStdString(value ? *value : std::string(absent));
    }
    void otherProgramSavesSetting(std::string_view section, std::string_view name, const char* value) const {
        // A string_view need not end in a zero, so both names are copied into strings before their
        // C pointers are taken; the copies live until the call returns. With three C pointers as
        // arguments the call picks the overload further down, not this one again.
        otherProgramSavesSetting(std::string(section).c_str(), std::string(name).c_str(), value);
    }
    // The radio receiver's port as Port Settings names it.
    QString receiverPortInSettings() const {
        // The store holds just the number, and the prefix makes it the caption of the option: a
        // stored "3" reads "COM 3".
        return "COM " + settingInStore(shared::kTelemetryComSection, shared::kTelemetryPortName,
                                       std::string(shared::kTelemetryPortDefault).c_str());
    }
    // The car's ECU hardware link as ECU Interface names it.
    QString ecuHardwareInFile() const {
        // The link is a set of flags, and the first flag found in the order of kEcuHardwareBits
        // names it. A record with two of these bits set would therefore read as the earlier one,
        // which is why the saves below clear the group before setting a bit.
        const auto flags = fileRecord().EcuInterface;
        for (std::size_t k = 0; k < config::features::kEcuHardwareBits.size(); ++k)
            if (flags & config::features::kEcuHardwareBits[k])
                return config::features::kEcuHardwareCaptions[k];
        return "none";
    }
    void otherProgramSavesSetting(const char* section, const char* name, const char* value) const {
        auto store = platform::SettingsStore::open(m_settings);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE((*store)->saveString(section, name, value));
    }
    // A palette colour as the settings hold it, named as Color Palette shows it.
    QString paletteColourInSettings(std::size_t index) const {
        auto store = platform::SettingsStore::open(m_settings);
        EXPECT_TRUE(store.ok());
        if (!store.ok()) return {};
        // The palette starts from the defaults and the stored colours are read over them, so the
        // name returned belongs to the colour in use and not just to a stored entry.
        shared::Palette palette = shared::DefaultPalette();
        shared::LoadPalette(**store, palette);
        return QString::fromStdString(shared::GetColorName(palette[index]));
    }
    // The ZAQ name a column of the conversion map goes to, as Edit Convert lists it.
    QString convertedToInSettings(const std::string& column) const {
        auto store = platform::SettingsStore::open(m_settings);
        EXPECT_TRUE(store.ok());
        if (!store.ok()) return {};
        // The stored text holds more than the name: "Speed, 0.1" is expected here as "Speed"
        // alone. A column with no entry reads "not mapped".
        for (const auto& e : config::LoadConvertNames(**store))
            if (e.column == column) return QString::fromStdString(e.descriptor);
        return "not mapped";
    }
    // The oscilloscope's time base as the settings hold it, as its read-out shows it.
    QString timeBaseInSettings() const {
        // Builds a throwaway trace from the stored settings just to borrow its read-out text, so
        // the stored step and the window's label are worded by the same code.
        auto store = platform::SettingsStore::open(m_settings);
        EXPECT_TRUE(store.ok());
        if (!store.ok()) return {};
        return QString::fromStdString(
            config::features::ScopeTrace(config::features::loadScopeSettings(**store), 1, 1).timeBaseText());
    }
    fs::path mathFolder() const { return m_home / "Math"; }
    // The sample's on-board math channel: its math string in the definitions file.
    QString mathInFile() const {
        // The sample's channel is the first line of the definitions. An empty file gives "no
        // channel", so front() is not called on an empty list.
        const auto read = config::ReadMathFile(mathFolder().string());
        EXPECT_TRUE(read.state.isLoaded());
        if (read.definitions.lines.empty()) return "no channel";
        return QString::fromStdString(config::mathStringOf(read.definitions.lines.front()));
    }
    // Another program's save of the definitions file, merged as the math window saves it.
    void otherProgramSavesMath(const char* math) const {
        auto read = config::ReadMathFile(mathFolder().string());
        // A second copy is changed and the first stays as it was read, because WriteMathFile takes
        // both: the definitions the edit started from and the edited ones. Changing the first as
        // well would hide the edit from the write.
        auto saved = read.definitions;
        saved.lines.front() = config::definitionLine(saved.names.front(), 0, math);
        ASSERT_TRUE(config::WriteMathFile(mathFolder().string(), read.definitions, saved, read.state,
                                          platform::WriteIntent::Own)
                        .ok());
    }
    // The sample's wheel circumference in the global constants file.
    QString wheelInFile() const {
        // Looks the constant up by name, since its place in the file is not fixed. The value is
        // text, so "2.5" comes back as written, without a number format in between.
        for (const auto& c : shared::math::LoadGlobalConstants(setup().string()).Constants)
            if (c.Name == sampledata::kWheelCircumferenceName) return QString::fromStdString(c.Value);
        return "not there";
    }
    void otherProgramSavesWheel(const char* value) const {
        // The constants, the layout and the state of one load go back together in the save. A
        // layout or state of another load would not belong to these constants.
        auto load = shared::math::LoadGlobalConstants(setup().string());
        for (auto& c : load.Constants)
            if (c.Name == sampledata::kWheelCircumferenceName) c.Value = value;
        ASSERT_TRUE(shared::math::SaveGlobalConstants(setup().string(), load.Constants, load.Layout,
                                                      load.State, platform::WriteIntent::Own)
                        .ok());
    }
    // The code counts steps of 100 RPM above 6000: 60 gives (60 + 60) * 100 = 12000 and 80 gives
    // 14000, the two values the Standard Dash row switches between.
    QString maxRpmInFile() const { return QString::number((fileRecord().MaxRpmCode + 60) * 100); }
    // Stored in tenths and shown with two decimals: 123 becomes 12.3 and reads "12.30".
    QString lampOnInFile() const {
        return QString::fromStdString(platform::Format(fileRecord().QualifyingLed / 10.0, "0.00"));
    }
    // The stored type is not itself the position in the version list. It is turned into an item
    // first, and that item picks the name.
    QString versionInFile() const {
        const auto item = config::features::wheelVersionItem(fileRecord().SteeringWheelType);
        return QString::fromStdString(
            std::string(config::features::kWheelVersionNames[static_cast<std::size_t>(item)]));
    }
    QString barScaleInFile() const {
        return QString::fromStdString(shared::FormatValue(fileRecord().BarGraphs[0].UpperScale));
    }
    void otherProgramSavesRate(std::uint8_t code) const {
        // Changes the code in whichever entries of the used part of the table belong to Throttle.
        // The entries of other channels keep their rates, so nothing but the tested value differs
        // in the window.
        otherProgramSavesCar([code](shared::CarConfig& r) {
            for (std::int32_t k = 0; k < r.LoggingTableCount; ++k)
                if (r.LoggingTable[static_cast<std::size_t>(k)].ChannelId == kThrottle)
                    r.LoggingTable[static_cast<std::size_t>(k)].RateCode = code;
        });
    }
};

// The Throttle row of Channel Data: its units column.
QString listedUnits(QWidget& w) {
    // The row is found by the channel id kept in its first column's user data, and the column by a
    // heading that contains "Unit". Moving either in the window does not break the rows that use
    // this; a column or row that is gone gives "not listed".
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
    // Throttle's row is selected first, because EditOneChannel works on the selected channel. The
    // hook for the dialog is set before the call that opens it, since `step` has to run while the
    // editor stands.
    auto& window = as<config::channels::ui::frmChlData>(data);
    for (int row = 0; row < window.list()->topLevelItemCount(); ++row)
        if (window.list()->topLevelItem(row)->data(0, Qt::UserRole).toInt() == kThrottle)
            window.selectRow(row);
    auto editor = test_support::onNextDialog<QWidget>([&](QWidget& inner) { step(inner); });
    window.EditOneChannel();
    // Fails when no editor came up. Without it a `step` that never ran would leave its checks
    // unmade and the test would pass.
    EXPECT_TRUE(editor.wait());
}

// A window's inner editor, opened from it by `open`: `step` runs on the editor, then the window's OK
// writes what the editor recorded.
std::function<void(QWidget&, const Step&)> inner(std::function<void(QWidget&)> open) {
    // The returned function has the shape of Case::inWindow. It owns `open`, so it stays valid
    // after the row that built it is gone. The outer OK comes after the editor has closed, as the
    // outer window is what writes. A `step` that leaves the editor open would hold up everything
    // behind it.
    return [open = std::move(open)](QWidget& window, const Step& step) {
        auto editor = test_support::onNextDialog<QWidget>([&](QWidget& d) { step(d); });
        open(window);
        EXPECT_TRUE(editor.wait());
        clickNamed(window, "cmdOK");
    };
}

// A box's number as a box asking about it words it ("5" for " 5.000"); any other text as it stands.
QString asNumber(const QString& text) {
    // Boxes pad their numbers and messages do not, so both sides go through here before they are
    // compared: " 77.000" and "77" both give "77". A text that is no number comes back untouched,
    // blanks included.
    bool number = false;
    const double value = text.trimmed().toDouble(&number);
    return number ? QString::number(value) : text;
}

// Words a number as the boxes do, so that rows can give their expected values as numbers such as
// 12.5f and stay right if the display format changes.
QString formatted(float value) { return QString::fromStdString(shared::FormatValue(value)); }

// Edit Calibration's shown channel: its zero offset, as the status bar shows it.
QString zeroOffset(QWidget& w) { return as<shared::ui::frmCalibration>(w).statusPane(4).remove("Offset : "); }
// Typed in the box its Offset command asks with, as the user does.
void setZeroOffset(QWidget& w, const QString& value) {
    // Set up before channelOffset() is called, because the question box appears inside that call
    // and has to be answered there.
    auto ask = test_support::onNextDialog<QDialog>([&](QDialog& box) {
        typeInto(box, "txtDataIn", value.toLatin1().constData());
        clickNamed(box, "cmdOK");
    });
    as<shared::ui::frmCalibration>(w).channelOffset();
    EXPECT_TRUE(ask.wait());
}

// The option of a frame of options (object names `name(k)`) that is on, by its caption; "none".
QString optionOn(QWidget& w, const char* name) {
    // The name is matched together with its opening bracket, so the frame optPort picks up
    // optPort(0) and optPort(1) but not a control whose name merely begins the same way.
    for (QRadioButton* option : w.findChildren<QRadioButton*>())
        if (option->objectName().startsWith(QString(name) + "(") && option->isChecked())
            return option->text();
    return "none";
}
// The option of that caption clicked, as the user chooses it; one already on is chosen again (one
// that a click would turn off is left for another first).
void chooseOption(QWidget& w, const char* name, const QString& caption) {
    // `other` ends up as some option of the same frame with a different caption; which one does
    // not matter, as it is just a stop on the way to the wanted one.
    QRadioButton* chosen = nullptr;
    QRadioButton* other = nullptr;
    for (QRadioButton* option : w.findChildren<QRadioButton*>()) {
        if (!option->objectName().startsWith(QString(name) + "(")) continue;
        (option->text() == caption ? chosen : other) = option;
    }
    // Stops before a click on nothing when the caption is not offered, and names the caption that
    // was asked for.
    ASSERT_NE(chosen, nullptr) << "no option " << caption.toStdString();
    // A click on an option that is on turns it off if its group does not exclude by itself. Going
    // over another option first makes the next click turn the wanted one on, and it still counts
    // as the user's choice.
    if (chosen->isChecked() && !chosen->autoExclusive()) test_support::clickTo(other, true);
    test_support::clickTo(chosen, true);
}

// A baud divisor as Port Settings names its rate.
QString baudCaption(std::int16_t divisor) {
    // The divisor runs against the rate: 36 is 19200 and the doubled 72 is 9600, the pair the baud
    // tests use. An unknown divisor is named as such, so a failure shows the number that was
    // stored.
    for (std::size_t k = 0; k < config::features::kBaudOptions; ++k)
        if (config::features::kBaudDivisors[k] == divisor) return config::features::kBaudCaptions[k];
    return QString("divisor %1").arg(divisor);
}

// Port Settings opened with the Port button of the window that holds a car's baud (Telemetry Setup,
// LCU TX Setup): `step` runs on it.
void throughPort(QWidget& window, const std::function<void(fui::frmSerialPort&)>& step) {
    // `step` has to close Port Settings itself, with OK or otherwise, since this function just
    // opens it and waits. The window below is left open and unsaved.
    auto port = test_support::onNextDialog<fui::frmSerialPort>(step);
    clickNamed(window, "cmdPort");
    EXPECT_TRUE(port.wait());
}

// The baud picked in Port Settings opened from `window`, as the user does.
void pickBaud(QWidget& window, const QString& caption) {
    throughPort(window, [&](fui::frmSerialPort& d) {
        // Option k of the dialog carries caption k, so the place of the caption in the table is
        // the number of the button to click. The OK that follows hands the rate back to the window
        // that opened Port Settings; the car file is written later by that window's own OK.
        for (std::size_t k = 0; k < config::features::kBaudOptions; ++k)
            if (caption == config::features::kBaudCaptions[k])
                test_support::clickTo(d.baudOption(static_cast<int>(k)), true);
        d.cmdOK_Click();
    });
}

// One value of one window, with everything the shared test needs to play it through. `shown`,
// `inFile`, `before` and `theirs` must word the value alike, as their texts are compared directly.
// `before` and `theirs` must differ, or the test could not tell a window that followed the save
// from one that did nothing.
struct Case {
    // Goes into the trace of each pass, so a failure in the shared test names the row it belongs
    // to.
    const char* name;
    // Brings the outer window up from the main window. It is called once per pass, so it must not
    // rely on anything a former pass left behind.
    Opener open;
    // The window the value shows in, given the window opened (the Edit Channel inside Channel Data).
    std::function<void(QWidget&, const Step&)> inWindow;
    // Reads the value from the controls of the window handed to the step, which is the inner
    // editor where the row uses one.
    std::function<QString(QWidget&)> shown;
    // Has to act as the user's own edit even when the value given is the one already shown. The
    // touched pass depends on that: it sets `before` over `before` and expects the window to treat
    // the value as the user's.
    std::function<void(QWidget&, const QString&)> set;
    // Presses whatever writes or hands on the value. It is empty in rows whose `set` already goes
    // through the windows' own OK.
    std::function<void(QWidget&)> confirm;
    // Reads the stored value anew, so it can be asked before the other program's save, after it
    // and after the window has written.
    std::function<QString()> inFile;
    // Must change the stored value from `before` to `theirs`; the test checks this before it looks
    // at the window.
    std::function<void()> otherSaves;
    // The value at the start of a pass and also the one the user sets, so it is what the file has
    // to hold at the end of both passes.
    QString before;
    QString theirs;
    // Set to false where choosing the shown value again is no edit, or where the row's `set` runs
    // through an editor of its own. Such a row plays the untouched pass and skips the touched one.
    bool touchable = true;
};

// The writing windows with no row above, and why: none shows a value of a file or a setting that
// another program saves and the user sets.
const std::map<std::string, const char*>& windowsWithNoRow() {
    // Built at the first call and shared from then on. The key is the window's object name, the
    // same name the coverage check collects from the opened windows, so a renamed window needs its
    // key changed here too.
    static const std::map<std::string, const char*> windows = {
        {"frmDataIn",
         "it gives the value a window under it takes (a calibration point Edit Calibration inserts and "
         "writes at its own save, the shift lamps Fill sets); it shows no stored value"},
        {"frmChlRates",
         "it sets the rate of the channels Logging Table holds, which Logging Table follows and writes "
         "at its own OK"},
        {"frmCopyCals", "its lists choose the channels to copy from and to; it shows no stored value"},
        {"frmCopySetup", "its list chooses the setups to copy; it shows no stored value"},
        {"frmCreateCar", "its list chooses the car a new one is made from; it shows no stored value"},
        {"frmCurrentCar", "it chooses this run's car; its list follows the car files on its own tick"},
        {"frmFilters",
         "it sets the filter of the channel Edit Channel holds, which Edit Channel follows and "
         "writes at its own OK"},
        {"frmNewConvert",
         "it sets the entry of the conversion map Edit Convert holds, which Edit Convert follows and "
         "writes at its own save"},
        {"frmNewOBMath", "it makes a new math channel of the name it is given; it shows no stored value"},
        {"frmSetPassword", "it shows no stored value: the password is typed anew and confirmed"},
        {"frmTelemRates",
         "it sets the rate of the channels Telemetry Setup holds, which Telemetry Setup follows and "
         "writes at its own OK"},
    };
    return windows;
}

// Every window the menus and the car tree open that writes (and every window opened from inside one
// that writes, or stores what its user set for the window under it to write) has a row above (the
// windows its rows opened), or is named with its reason in windowsWithNoRow().
void expectEveryWritingWindowHasARow(const std::set<std::string>& covered) {
    // The names are gathered into one text so that a single failure lists the windows without a
    // row together, not one per run.
    std::string missing;
    for (const auto& window : writingWindows()) {
        if (!covered.count(window) && !windowsWithNoRow().count(window)) missing += " " + window;
    }
    EXPECT_EQ(missing, "") << "writing windows with no row in the follow table";
    // The list of reasons is checked the other way round as well. An entry for a window that no
    // longer writes, or that has gained a row, fails here, so the reasons cannot outlive their
    // windows.
    for (const auto& [window, reason] : windowsWithNoRow()) {
        EXPECT_TRUE(writingWindows().count(window)) << window << " is no writing window";
        EXPECT_FALSE(covered.count(window)) << window << " has a row and a reason for none: " << reason;
    }
}

// The rows run in shards, each its own test, so that they wait on the tick side by side; the shard
// past the last opens every row's windows and checks that every writing window has a row.
constexpr int kRowShards = 8;

// The parameter is the shard. Shards 0 to 7 play the rows whose index leaves that remainder when
// divided by 8, and shard 8 makes the coverage check.
class OpenWindowsFollowRows : public OpenWindowsFollow, public ::testing::WithParamInterface<int> {};

// The ticks of a window left open a second or two: the main window's, and those of the window's own
// timers (a window that follows the settings on a timer of its own).
void tick(config::frmMDIForm& main, QWidget& w) {
    // A fatal failure here leaves tick() alone; the test that called it goes on to its own checks
    // and reports there too.
    ASSERT_TRUE(test_support::runTick(main));
    // The timers belong to the top-level window, while `w` may be a widget inside it, hence
    // window().
    test_support::runEveryTick(*w.window());
}

// The body first brings the sample into the state the rows need, then builds the table, then takes
// a snapshot, and last plays this shard's rows. Several `before` texts are read while the table is
// built, so a save added after its value was read, or after the snapshot, would make the first
// check of a pass fail.
TEST_P(OpenWindowsFollowRows, AWindowLeftOpenShowsAnotherProgramsSaveAndAsksOnlyForAValueTheUserTouched) {
    // For rows whose value shows in the window that was opened, so there is no inner editor to go
    // through.
    const auto direct = [](QWidget& w, const Step& step) { step(w); };
    const auto logRate = [](QWidget& w) {
        return listedRate(*as<config::features::ui::frmLogTable>(w).list(), kThrottle);
    };
    const auto setLogRate = [](QWidget& w, const QString& value) {
        // Goes through the same selection and applyRate as the window's rate command. Two values
        // are known: "100", and whatever else is given counts as 50, which suffices for a row that
        // switches between these two.
        auto& window = as<config::features::ui::frmLogTable>(w);
        window.list()->selectTag(kThrottle);
        window.applyRate(value == "100" ? kRate100 : kRate50);
    };
    const auto telemRate = [](QWidget& w) {
        return listedRate(*as<config::features::ui::frmMRTelem>(w).list(), kThrottle);
    };
    const auto setTelemRate = [](QWidget& w, const QString& value) {
        auto& window = as<config::features::ui::frmMRTelem>(w);
        // Selects Throttle first, as applyRate works on the selection. The value "10" gives the
        // code of 10 and another value that of 20.
        window.selectChannels({kThrottle});
        window.applyRate(value == "10" ? kRate10 : kRate20);
    };
    const auto units = [](QWidget& w) { return w.findChild<QLineEdit*>("txtChlUnits")->text(); };
    const auto setUnits = [](QWidget& w, const QString& value) {
        // Typed over, as the user does: the very text it shows sets it all the same.
        auto* box = w.findChild<QLineEdit*>("txtChlUnits");
        // Keystrokes and not setText: a QLineEdit tells typed text from text set by the program,
        // and it sends textEdited for the typed kind alone.
        box->selectAll();
        QTest::keyClicks(box, value);
    };
    const auto math = [](QWidget& w) { return w.findChild<QPlainTextEdit*>("txtMath")->toPlainText(); };
    const auto setMath = [](QWidget& w, const QString& value) {
        w.findChild<QPlainTextEdit*>("txtMath")->setPlainText(value);
    };
    // Null when the constant is not in the list. `wheel` turns that into the text "not listed", so
    // a missing row shows up as a wrong value.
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
        // Takes the place of showing the dialog: the window hands its edit dialog to this
        // function, which fills it in and clicks OK. `value` is captured as a copy because the
        // function stays in the window after this setter has returned.
        window.runDialog = [value](QDialog& edit) {
            edit.findChild<QLineEdit*>("txtLink")->setText(value);
            clickNamed(edit, "cmdOK");
            return 0;
        };
        window.EditConstant();
    };
    const QString wheelBefore = wheelInFile();
    const QString driverBefore = driverInFile();
    // A copy of the record as installed. The saves further down touch the ECU link and the serial
    // port, not the fields read from this copy, so the numbers taken here still hold when the rows
    // run.
    const shared::CarConfig installedCar = fileRecord();
    const float logbookLimit = installedCar.LogbookEntries[0].LogbookLimit;
    const float alarmThreshold = installedCar.Alarms[0].Threshold;
    const float alarmRpm = installedCar.AlarmRPM;
    const float telltaleRpm = installedCar.Telltales[0].RpmValue;
    const float telltaleEnableRpm = installedCar.TelltaleRPM;
    const float outputThreshold = installedCar.Outputs[0].Threshold;
    const std::int16_t powerDelay = installedCar.PowerOffDelay;
    const auto ok = [](QWidget& w) { clickNamed(w, "cmdOK"); };
    // Makes a reader for one named box. The returned function keeps the pointer and not the
    // characters, so it has to be given a string literal, as the rows do.
    const auto box = [](const char* name) {
        return [name](QWidget& w) { return w.findChild<QLineEdit*>(name)->text(); };
    };
    const auto typeBox = [](const char* name) {
        return [name](QWidget& w, const QString& value) {
            // Typed over, as the user does: the very text it shows sets it all the same. The user
            // types in a window that is active, where the box keeps the focus given.
            auto* edit = w.findChild<QLineEdit*>(name);
            EXPECT_TRUE(QTest::qWaitForWindowActive(edit->window()));
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, value);
        };
    };
    const QString maxRpmBefore = maxRpmInFile();
    // The car's ECU link set to one of the options, so that ECU Interface shows it.
    otherProgramSavesCar(
        [](shared::CarConfig& r) { r.EcuInterface = static_cast<std::int16_t>(r.EcuInterface | 64); });
    // Read after the save above, so that the text matches the file the snapshot will hold. Read
    // earlier, it could be "none", an option the user cannot choose.
    const QString ecuHardwareBefore = ecuHardwareInFile();
    // The logger's serial output at a rate Port Settings offers, so that the user can pick it.
    otherProgramSavesCar([](shared::CarConfig& r) { r.SerialOutPort = 36; });
    const QString versionBefore = versionInFile();
    // The car's channel names as the windows show them, by id; another channel than the first
    // satellite's, under a name of its own, for the other program's save.
    QStringList names;
    // A run of the program is needed because the names come from its loaded channel list. They are
    // added in the order of the entries, so the place in `names` is the channel id, both here and
    // when a name is turned back into an id.
    runConfig([&](config::frmMDIForm& main) {
        const auto ctx = main.channelContext();
        for (const auto& entry : ctx.car->Entries)
            names << QString::fromStdString(shared::trimmedName(entry));
    });
    // Moves on from Throttle past a channel whose name is shared with another, and past the one
    // the first satellite already shows. The name must be unique because the satellite row finds
    // the id with indexOf, which would return the first of two equal names; the channel must be
    // new so that the save changes what is shown.
    std::int16_t theirSatellite = kThrottle;
    while (names.count(names.value(theirSatellite)) != 1 ||
           theirSatellite == shared::ClampChannelId(fileRecord().SatelliteChannels[0][0]))
        ++theirSatellite;
    // Gives back a function that reads the file when it is called, as Case::inFile needs. Where a
    // row wants the value of now for `before`, it calls the result at once, which is the extra
    // pair of brackets at the end of those entries.
    const auto carValue = [this](std::function<std::string(const shared::CarConfig&)> of) {
        return [this, of] { return QString::fromStdString(of(fileRecord())); };
    };
    // The same idea for a save: the row keeps the change, and the file is written when the test
    // calls it.
    const auto carSaves = [this](std::function<void(shared::CarConfig&)> change) {
        return [this, change] { otherProgramSavesCar(change); };
    };
    const auto sheetCell = [](int row) {
        // Column 1 of the sheet holds the values, so this reads what the cell displays after an
        // edit was committed or the file was followed.
        return [row](QWidget& w) { return as<shared::ui::SetupSheetWindow>(w).grid()->item(row, 1)->text(); };
    };
    const auto typeSheetCell = [](int row) {
        return [row](QWidget& w, const QString& value) {
            // Clicked, typed over and left, as the user does.
            auto& sheet = as<shared::ui::SetupSheetWindow>(w);
            // The click puts the sheet's editor over that row. Until then editor() does not belong
            // to the cell, so the typing has to come second and the commit last.
            sheet.grdProperties_Click(row);
            sheet.editor()->selectAll();
            QTest::keyClicks(sheet.editor(), value);
            sheet.commitEdit();
        };
    };
    // Color Palette's swatch, as its row names the colour; chosen in the colour dialog its click
    // opens, as the user does.
    constexpr std::size_t kSwatch = 11;
    // The same number the other program stores as the text "255" in the palette row, so the
    // expected name and the stored setting describe one colour.
    constexpr shared::ColorValue kRed = 255;
    const QString paletteBefore = paletteColourInSettings(kSwatch);
    const auto swatch = [](QWidget& w) {
        // The label holds more than the colour's name; the part behind the first " .. " is the
        // name that GetColorName gives.
        return w.findChild<QLabel*>(QStringLiteral("lblName_%1").arg(kSwatch))->text().section(" .. ", 1);
    };
    const auto chooseSwatch = [](QWidget& w, const QString& value) {
        // The dialog needs a colour where the row has a name. Two names are told apart: that of
        // red, and whatever else is given stands for the default colour of this swatch, which is
        // what the sample shows.
        const shared::ColorValue colour = value == QString::fromStdString(shared::GetColorName(kRed))
                                              ? kRed
                                              : shared::DefaultPalette()[kSwatch];
        // Waits for the colour dialog before the click that opens it. Setting the current colour
        // and accepting has the effect of the user picking it and pressing OK.
        auto choose = test_support::onNextDialog<QColorDialog>([&](QColorDialog& d) {
            d.setCurrentColor(platform::ui::toQColor(colour));
            d.accept();
        });
        QTest::mouseClick(w.findChild<QLabel*>(QStringLiteral("lblColor_%1").arg(kSwatch)), Qt::LeftButton);
        EXPECT_TRUE(choose.wait());
    };
    // A column of the conversion map, its entry set again in Convert Names as the user does.
    otherProgramSavesSetting("Config\\Convert1", "Spd", "Speed, 0.1");
    // The row is found by the name of the column, "Spd", and the text beside it is the name it
    // goes to, without the number stored behind the comma.
    const auto convertedTo = [](QWidget& w) {
        auto* list = w.findChild<QTreeWidget*>("lvwConvert");
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (list->topLevelItem(row)->text(0) == "Spd") return list->topLevelItem(row)->text(1);
        return QString("not listed");
    };
    const auto convertTo = [](QWidget& w, const QString& value) {
        auto& window = as<config::frmEditConvert>(w);
        auto* list = w.findChild<QTreeWidget*>("lvwConvert");
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            if (list->topLevelItem(row)->text(0) == "Spd") list->setCurrentItem(list->topLevelItem(row));
        // Answers the dialog of EditConvert in place of showing it. The entry to change is the
        // list's current item, which is why "Spd" was made current before.
        window.runDialog = [value](QDialog& names) {
            test_support::typeOver(names.findChild<QLineEdit*>("txtZAQ"), value);
            clickNamed(names, "cmdOK");
            return 0;
        };
        window.EditConvert();
    };
    const auto saveConvert = [](QWidget& w) {
        // The save command is found by its caption, with the ampersand that marks its shortcut
        // letter. A changed caption would trigger nothing, and the final check of the row would
        // then find the other program's value in the settings.
        for (QAction* action : w.findChildren<QAction*>())
            if (action->text() == "&Save Changes") action->trigger();
    };
    // The oscilloscope's time base, stepped with its spinner as the user does; another program
    // stores another step.
    const auto timeBase = [](QWidget& w) { return w.findChild<QLabel*>("lblTimeBase")->text(); };
    // The spinner can just step, so a value is reached by clicks. The steps are bounded at ten, so
    // a value that is not on the scale ends in a failed comparison and not in an endless loop.
    const auto stepTimeBase = [timeBase](QWidget& w, const QString& value) {
        auto* spinner = w.findChild<QWidget*>("updTime");
        const auto step = [&](bool up) {
            QTest::mouseClick(spinner->findChild<QToolButton*>(up ? "up" : "down"), Qt::LeftButton);
        };
        // Away from the value shown first, so that setting it is a step of the user's.
        const QString first = timeBase(w);
        // Down first, and up if the text did not change because the lowest step was shown already.
        // Either way the value has left its start, so returning to it is an edit and not a click
        // without effect.
        step(false);
        if (timeBase(w) == first) step(true);
        // Compares the two texts as numbers to choose the direction, and reads the label again
        // after each click.
        for (int tries = 0; tries < 10 && timeBase(w) != value; ++tries)
            step(value.toDouble() > timeBase(w).toDouble());
    };
    const QString timeBaseBefore = timeBaseInSettings();
    // Words a step of the time base as the window does, using a trace with default settings apart
    // from that step.
    const auto timeBaseText = [](int step) {
        config::features::ScopeSettings s;
        s.TimeBase = step;
        return QString::fromStdString(config::features::ScopeTrace(s, 1, 1).timeBaseText());
    };
    // Step 5, unless the settings already show it, in which case step 2. The other program's value
    // therefore differs from the one at the start.
    const char* theirTimeBase = timeBaseBefore == timeBaseText(5) ? "2" : "5";
    // Entries are given in the order of Case's fields; leaving the last one out keeps `touchable`
    // true. The position of a row decides its shard: row 10 runs in shard 2. Adding a row in the
    // middle moves the later ones to other shards, which is harmless because the rows do not build
    // on each other.
    std::vector<Case> cases = {
        {"Oscilloscope, the time base", menu("mnuOscilloscope"), direct, timeBase, stepTimeBase,
         [](QWidget& w) { clickNamed(w, "iSwitchLedX1"); }, [this] { return timeBaseInSettings(); },
         [this, theirTimeBase] {
             otherProgramSavesSetting("Config\\Oscilloscope", "TimeBase", theirTimeBase);
         },
         timeBaseBefore, timeBaseText(theirTimeBase == std::string("2") ? 2 : 5)},
        {"Edit Convert, a column's ZAQ name", menu("mnuEditConvert"), direct, convertedTo, convertTo,
         saveConvert, [this] { return convertedToInSettings("Spd"); },
         [this] { otherProgramSavesSetting("Config\\Convert1", "Spd", "Lap Speed, 0.1"); }, "Speed",
         "Lap Speed"},
        {"Color Palette, a colour", menu("mnuPalette"), direct, swatch, chooseSwatch, ok,
         [this] { return paletteColourInSettings(kSwatch); },
         [this] { otherProgramSavesSetting("Analysis\\UserOptions\\Palette", "Color11", "255"); },
         paletteBefore, QString::fromStdString(shared::GetColorName(kRed))},
        {"Define Onboard Math, a channel's math string",
         [](config::frmMDIForm& main) { main.openSupportItem(shared::SupportItem::OnboardMath); }, direct,
         math, setMath,
         [](QWidget& w) {
             // The window is closed once its save has succeeded. After a refused save it stays
             // open, as it does for the user.
             if (as<config::frmOBMath>(w).SaveMathChanges()) w.close();
         },
         [this] { return mathInFile(); }, [this] { otherProgramSavesMath("System Speed * 2"); },
         QString::fromStdString(std::string(sampledata::kSpeedKmhMath)), "System Speed * 2"},
        {"Define Constants, a global constant's value", treeItem(shared::SetupItem::Constants), direct, wheel,
         setWheel, [](QWidget& w) { clickNamed(w, "cmdOK"); }, [this] { return wheelInFile(); },
         [this] { otherProgramSavesWheel("2.5"); }, wheelBefore, "2.5"},
        {"New Constant inside Define Constants, a global constant's value",
         treeItem(shared::SetupItem::Constants), inner([wheelRow](QWidget& w) {
             // EditConstant edits the current item, so the wheel's row is made current before the
             // inner window is opened.
             w.findChild<QTreeWidget*>("lvwConst")->setCurrentItem(wheelRow(w));
             as<config::frmOBConstants>(w).EditConstant();
         }),
         box("txtLink"), typeBox("txtLink"), ok, [this] { return wheelInFile(); },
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
                 // A second run of the program inside the first one's step. It starts while the
                 // first window is still open, opens its own Telemetry Setup and saves, so the
                 // first window meets a save made by the real code and not by a helper.
                 throughWindow(other, treeItem(shared::SetupItem::Telemetry), [&](QWidget& w) {
                     setTelemRate(w, "20");
                     as<config::features::ui::frmMRTelem>(w).cmdOK_Click();
                 });
             });
         },
         "10", "20"},
        {"Telemetry Setup, the radio baud", treeItem(shared::SetupItem::Telemetry), direct,
         [](QWidget& w) { return baudCaption(as<fui::frmMRTelem>(w).baudCode()); }, pickBaud,
         [](QWidget& w) { as<fui::frmMRTelem>(w).cmdOK_Click(); },
         [this] { return baudCaption(fileRecord().TelemetryPort); },
         carSaves([](shared::CarConfig& r) { r.TelemetryPort = 72; }), "19200", "9600"},
        {"Set Server inside Telemetry Setup, the address", treeItem(shared::SetupItem::Telemetry),
         inner([](QWidget& w) { clickNamed(w, "cmdServer"); }), box("txtAddress"), typeBox("txtAddress"), ok,
         [this] { return settingInStore(shared::kMulticastSection, shared::kMulticastAddressName); },
         [this] {
             otherProgramSavesSetting(shared::kMulticastSection, shared::kMulticastAddressName, "235.0.0.9");
         },
         settingInStore(shared::kMulticastSection, shared::kMulticastAddressName), "235.0.0.9"},
        {"Port Settings inside Telemetry Setup, the receiver's port", treeItem(shared::SetupItem::Telemetry),
         inner([](QWidget& w) { clickNamed(w, "cmdPort"); }),
         [](QWidget& w) { return optionOn(w, "optPort"); },
         [](QWidget& w, const QString& value) { chooseOption(w, "optPort", value); }, ok,
         [this] { return receiverPortInSettings(); },
         [this] { otherProgramSavesSetting(shared::kTelemetryComSection, shared::kTelemetryPortName, "3"); },
         receiverPortInSettings(), "COM 3"},
        // The window stores the link in the loaded car, which the next save of the car file writes.
        {"ECU Interface, the hardware link",
         [](config::frmMDIForm& main) {
             main.LcuRxSettings();
             ASSERT_TRUE(main.channelContext().saveCarFile());
         },
         direct, [](QWidget& w) { return optionOn(w, "optType"); },
         [](QWidget& w, const QString& value) { chooseOption(w, "optType", value); }, ok,
         [this] { return ecuHardwareInFile(); },
         carSaves([theirs = ecuHardwareBefore == "RS232" ? 16 : 128](shared::CarConfig& r) {
             // Clears the four bits 16, 32, 64 and 128 before setting one of them. From RS232 the
             // save goes to 16, shown as "CAN 2.0"; from another link it goes to 128, shown as
             // "RS232". Without the clearing the old bit would stay and could be the one that
             // names the link.
             r.EcuInterface = static_cast<std::int16_t>((r.EcuInterface & ~0xF0) | theirs);
         }),
         ecuHardwareBefore, ecuHardwareBefore == "RS232" ? "CAN 2.0" : "RS232"},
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
        // The first sensor of TMS Registration, in its list and in Edit TMS ID's opened over it.
        {"TMS Registration's list, a sensor's location", treeItem(shared::SetupItem::Tms), direct,
         [](QWidget& w) { return as<fui::frmTMSRegister>(w).list()->topLevelItem(0)->text(2); },
         [](QWidget& w, const QString& value) {
             auto edit = test_support::onNextDialog<fui::frmTMSEdit>([&](fui::frmTMSEdit& sensor) {
                 // The location codes run from 0 to 3 and are also the places in the list, so the
                 // code whose name matches is the item to pick. The row's save of code 3 is
                 // expected as "R Rear".
                 for (std::uint8_t k = 0; k < 4; ++k)
                     if (value == QString::fromStdString(shared::GetSensorLocationName(k)))
                         test_support::pick(sensor.locationList(), k);
                 clickNamed(sensor, "cmdOK");
             });
             as<fui::frmTMSRegister>(w).EditOneChannel();
             EXPECT_TRUE(edit.wait());
         },
         ok,
         [this] {
             return sensorInFile(
                 [](const auto& e) { return shared::GetSensorLocationName(e.SensorLocation); });
         },
         [this] { otherProgramSavesSensor([](shared::TyreSensorEntry& e) { e.SensorLocation = 3; }); },
         "L Front", "R Rear"},
        // The ID is one value in four boxes, asked about whole.
        {"Edit TMS ID's inside TMS Registration, a sensor's ID", treeItem(shared::SetupItem::Tms),
         inner([](QWidget& w) { as<fui::frmTMSRegister>(w).EditOneChannel(); }),
         [](QWidget& w) { return QString::fromStdString(as<fui::frmTMSEdit>(w).idShown()); },
         [](QWidget& w, const QString& value) {
             // Box k takes part k of the text, counted from the left. The stored bytes run the
             // other way: a 7 in SensorId[0] shows at the far right as "000-000-000-007", so the
             // row's save lands in the last box.
             for (int k = 0; k < 4; ++k)
                 test_support::typeOver(as<fui::frmTMSEdit>(w).idBox(k), value.section('-', k, k));
         },
         ok, [this] { return sensorInFile([](const auto& e) { return shared::FormatSensorId(e); }); },
         [this] { otherProgramSavesSensor([](shared::TyreSensorEntry& e) { e.SensorId[0] = 7; }); },
         "000-000-000-000", "000-000-000-007"},
        {"Edit TMS ID's inside TMS Registration, a sensor's offset", treeItem(shared::SetupItem::Tms),
         inner([](QWidget& w) { as<fui::frmTMSRegister>(w).EditOneChannel(); }),
         [](QWidget& w) { return as<fui::frmTMSEdit>(w).offsetList()->currentText(); },
         [](QWidget& w, const QString& value) {
             auto* list = as<fui::frmTMSEdit>(w).offsetList();
             test_support::pick(list, list->findText(value));
         },
         ok,
         [this] {
             // The offset is stored with a bias so that negative values fit into the byte. The
             // reader takes the bias off again: the stored kSensorOffsetBias + 2 reads "2".
             return sensorInFile(
                 [](const auto& e) { return std::to_string(shared::SensorOffsetValue(e.SensorOffset)); });
         },
         [this] {
             otherProgramSavesSensor(
                 [](shared::TyreSensorEntry& e) { e.SensorOffset = shared::kSensorOffsetBias + 2; });
         },
         "0", "2"},
        {"Channel Data's list, a channel's units", menu("mnuChannelData"), direct, listedUnits,
         [](QWidget& w, const QString& value) {
             // Setting the value runs the whole path: the editor opens from the list, takes the
             // text and writes it with its own OK. Nothing remains for the row's confirm, and the
             // touched pass makes no sense here.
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
             // The box for the Max RPM is on the second page, which has to be in front before the
             // user could pick from it.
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
        // System Speed stands inside Digital Inputs; its button is off on the sample (no input is a
        // speed input there) and is clicked as where one is. Its OK, then Digital Inputs' OK, writes.
        {"Digital Inputs > System Speed, the first input", menu("mnuDigital"),
         [](QWidget& w, const Step& step) {
             auto* button = w.findChild<QPushButton*>("cmdSysSpeed");
             ASSERT_NE(button, nullptr);
             button->setEnabled(true);
             auto inner = test_support::onNextDialog<QWidget>([&](QWidget& d) { step(d); });
             button->click();
             EXPECT_TRUE(inner.wait());
             pressOk(w);
         },
         [](QWidget& w) {
             return QString(w.findChild<QCheckBox*>("chkSpeed(0)")->isChecked() ? "on" : "off");
         },
         [](QWidget& w, const QString& value) {
             // Clicked to the value, twice where it shows it already: the box is the user's.
             auto* box = w.findChild<QCheckBox*>("chkSpeed(0)");
             // With "on" wanted, a box that is on is clicked off and on again, and a box that is
             // off is clicked once. Both end at "on" with at least one click of the user's.
             if (box->isChecked() == (value == "on")) box->click();
             box->click();
         },
         [](QWidget& w) { clickNamed(w, "cmdOK"); }, [this] { return speedInputInFile(); },
         [this] {
             otherProgramSavesCar([](shared::CarConfig& r) {
                 // Flipping the bit gives the opposite of whatever the sample holds, so the save
                 // is a change in either case; the expected text of the row is chosen by the same
                 // test.
                 r.SystemSpeedMode = static_cast<std::int16_t>(r.SystemSpeedMode ^ 0x0100);
             });
         },
         speedInputInFile(), speedInputInFile() == "on" ? "off" : "on"},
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
             // Steering Wheel has no box for this scale, so it is read from the record the window
             // works on. That record is what the window's OK writes.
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
             // Two OKs are involved: the one of Bargraph Channels inside `step`, which hands the
             // scales to Steering Wheel, and the one below, which writes the car file. The check
             // of the file comes after both.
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
             // The expected texts are names, while the picker returns an id; the place of the name
             // in `names` is that id.
             const auto id = static_cast<std::int16_t>(names.indexOf(value));
             // Answers the question for a channel without showing the picker. The function ignores
             // the present channel it is given and returns the id captured by value.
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
             // Builds the inner step and calls it at once: the editor opens, takes the value and
             // is OKed, and then the logbook's own OK writes. That is why the row's confirm does
             // nothing.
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
        {"Fuel Calibration, the fuel correction", menu("mnuFuelCal"), direct, box("txtCorrection"),
         typeBox("txtCorrection"), [](QWidget& w) { clickNamed(w, "cmdOK"); },
         carValue([](const shared::CarConfig& r) { return shared::FormatValue(r.FuelCorrection); }),
         carSaves([](shared::CarConfig& r) { r.FuelCorrection = 1.5f; }),
         carValue([](const shared::CarConfig& r) { return shared::FormatValue(r.FuelCorrection); })(),
         QString::fromStdString(shared::FormatValue(1.5f))},
        {"ECU Calibration, the first channel's scale", menu("mnuECUCal"), direct, box("txtScale"),
         typeBox("txtScale"), [](QWidget& w) { clickNamed(w, "cmdOK"); },
         carValue([](const shared::CarConfig& r) { return platform::cstr(r.EcuCalibrations[0].Scale); }),
         carSaves([](shared::CarConfig& r) { r.EcuCalibrations[0].Scale = 2.5f; }),
         carValue([](const shared::CarConfig& r) { return platform::cstr(r.EcuCalibrations[0].Scale); })(),
         QString::fromStdString(platform::cstr(2.5f))},
        {"Exp Calibration, the first channel's scale",
         [](config::frmMDIForm& main) { main.ExpCalibration(); }, direct, box("txtScale"),
         typeBox("txtScale"), [](QWidget& w) { clickNamed(w, "cmdOK"); },
         carValue(
             [](const shared::CarConfig& r) { return platform::cstr(r.ExpansionCalibrations[0].Scale); }),
         carSaves([](shared::CarConfig& r) { r.ExpansionCalibrations[0].Scale = 2.5f; }),
         carValue(
             [](const shared::CarConfig& r) { return platform::cstr(r.ExpansionCalibrations[0].Scale); })(),
         QString::fromStdString(platform::cstr(2.5f))},
        {"Digital Inputs, the teeth of the first input", menu("mnuDigital"), direct, box("txtTeeth(0)"),
         typeBox("txtTeeth(0)"), [](QWidget& w) { clickNamed(w, "cmdOK"); },
         carValue([](const shared::CarConfig& r) { return std::to_string(r.DigitalChannels[0].Teeth); }),
         carSaves([](shared::CarConfig& r) { r.DigitalChannels[0].Teeth = 77; }),
         carValue([](const shared::CarConfig& r) { return std::to_string(r.DigitalChannels[0].Teeth); })(),
         "77"},
        {"LCU TX Channels, the first output's channel", treeItem(shared::SetupItem::Communications), direct,
         [](QWidget& w) { return as<config::features::ui::frmLCUOut>(w).list()->topLevelItem(0)->text(2); },
         [](QWidget& w, const QString& value) {
             // Picked again in the channel list, as the user does.
             auto& window = as<config::features::ui::frmLCUOut>(w);
             // The tag 0 is the first output, the one the reader and the file check look at.
             // EditOneChannel works on the selected row.
             window.list()->selectTag(0);
             auto pick =
                 test_support::onNextDialog<shared::ui::frmChannels>([&](shared::ui::frmChannels& picker) {
                     // Compares ids as numbers, so the padded text "003" finds the channel with id
                     // 3. Return then accepts the row that was made current.
                     for (int row = 0; row < picker.list()->count(); ++row)
                         if (picker.list()->item(row)->data(Qt::UserRole).toInt() == value.toInt())
                             picker.list()->setCurrentRow(row);
                     QTest::keyClick(picker.list(), Qt::Key_Return);
                 });
             window.EditOneChannel();
             EXPECT_TRUE(pick.wait());
         },
         [](QWidget& w) { clickNamed(w, "cmdOK"); }, [this] { return serialOutputInFile(); },
         // The channel it shows picked again is no pick: the output follows (untouchable so).
         carSaves([](shared::CarConfig& r) { r.SerialOutChannels[0] = kThrottle; }), serialOutputInFile(),
         "003", false},
        {"LCU TX Channels, the baud", treeItem(shared::SetupItem::Communications), direct,
         [](QWidget& w) { return baudCaption(as<fui::frmLCUOut>(w).outputs().BaudDivisor); }, pickBaud, ok,
         [this] { return baudCaption(fileRecord().SerialOutPort); },
         carSaves([](shared::CarConfig& r) { r.SerialOutPort = 72; }), "19200", "9600"},
        {"Edit Calibration, the first channel's zero offset", menu("mnuEditCal"), direct, zeroOffset,
         setZeroOffset, [](QWidget& w) { as<shared::ui::frmCalibration>(w).saveChanges(); },
         carValue([](const shared::CarConfig& r) {
             // Read through the same format as the status bar, so the two texts can be compared
             // without turning them into numbers.
             return shared::FormatValue(r.AnalogCalibrations[0].ZeroOffset);
         }),
         carSaves([](shared::CarConfig& r) { r.AnalogCalibrations[0].ZeroOffset = 12.5f; }),
         carValue([](const shared::CarConfig& r) {
             return shared::FormatValue(r.AnalogCalibrations[0].ZeroOffset);
         })(),
         QString::fromStdString(shared::FormatValue(12.5f))},
        {"Register LCU(s), car 3's logger", menu("mnuRegister"), direct, box("txtLCU_2"), typeBox("txtLCU_2"),
         [](QWidget& w) { clickNamed(w, "cmdOK"); }, [this] { return serialInSettings(); },
         [this] { otherProgramSavesSetting("Config\\LCUs\\Serial3", "Serial", "9"); }, serialInSettings(),
         "009"},
        {"Setup Sheet, the driver", menu("mnuSetupSheet"), direct, sheetCell(kSheetDriverRow),
         typeSheetCell(kSheetDriverRow), [](QWidget& w) { clickNamed(w, "cmdOK"); },
         [this] { return driverInFile(); },
         [this] {
             otherProgramSavesCar(
                 [](shared::CarConfig& r) { platform::storeText(r.DriverName, "Other Driver"); });
         },
         driverBefore, "Other Driver"},
    };
    // Channel Parameters over Edit Calibration's first channel, a field at a time: typed or picked in
    // its box, kept in the window until Edit Calibration saves the channel.
    struct ParameterField {
        // Each field makes two rows. This name is for the one where the other program saves while
        // Channel Parameters is still open.
        const char* name;
        const char* savedAfterOk;  // the pass where the other program saves after Channel Parameters' OK
        // The object name of the control, either a line edit or a list; the reader and the setter
        // below find out which it is.
        const char* control;
        // Takes the field out of the set that loadChannelEditFields prepares for the window, so
        // the expected text comes from the window's own conversion.
        std::function<std::string(const shared::ChannelEditFields&)> shown;
        // The other program's change to the descriptor. It is used twice: on a copy in memory to
        // get the expected text, and on the file to make the save.
        std::function<void(shared::ChannelDescriptor&)> theirs;
    };
    // The texts and numbers are chosen to differ from what the first channel holds. The precision
    // cannot be a fixed number for that reason: a 2 becomes 1, and another value becomes 2.
    const ParameterField parameterFields[] = {
        {"Channel Parameters inside Edit Calibration, the units",
         "Channel Parameters inside Edit Calibration, the units, saved over after its OK", "txtChlUnits",
         [](const shared::ChannelEditFields& f) { return f.Units; },
         [](shared::ChannelDescriptor& d) { platform::storeText(d.ChannelUnits, "bar"); }},
        {"Channel Parameters inside Edit Calibration, the upper scale",
         "Channel Parameters inside Edit Calibration, the upper scale, saved over after its OK",
         "txtscale(1)",
         [](const shared::ChannelEditFields& f) {
             return asNumber(QString::fromStdString(f.Upper)).toStdString();
         },
         [](shared::ChannelDescriptor& d) { d.UpperScale = 77.0f; }},
        {"Channel Parameters inside Edit Calibration, the screen max",
         "Channel Parameters inside Edit Calibration, the screen max, saved over after its OK",
         "txtscreen(1)", [](const shared::ChannelEditFields& f) { return f.ScreenMax; },
         [](shared::ChannelDescriptor& d) { d.ScreenMax = 55; }},
        {"Channel Parameters inside Edit Calibration, the dashboard precision",
         "Channel Parameters inside Edit Calibration, the dashboard precision, saved over after its OK",
         "cboPrecision", [](const shared::ChannelEditFields& f) { return std::to_string(f.PrecisionItem); },
         [](shared::ChannelDescriptor& d) { d.DashPrecisionDigits = d.DashPrecisionDigits == 2 ? 1 : 2; }},
    };
    // The first channel with units of its own, so that they show.
    otherProgramSavesParameter(
        0, [](shared::ChannelDescriptor& d) { platform::storeText(d.ChannelUnits, "psi"); });
    // Channel Parameters does not write the descriptor itself. Its OK leaves the values with Edit
    // Calibration, whose saveChanges() then writes them, so that call has to follow the dialog's
    // end.
    const auto parametersOfFirstChannel = [](QWidget& calibration, const Step& step) {
        auto editor = test_support::onNextDialog<QWidget>([&](QWidget& d) { step(d); });
        calibration.findChild<QAction*>("mnuParameters")->trigger();
        EXPECT_TRUE(editor.wait());
        as<shared::ui::frmCalibration>(calibration).saveChanges();
    };
    for (const ParameterField& field : parameterFields) {
        // Both sides go through asNumber, because the boxes pad a scale that a message names
        // without padding. Units pass through unchanged, not being numbers.
        const auto inFile = [this, shown = field.shown] { return asNumber(parameterInFile(0, shown)); };
        const QString before = inFile();
        // Worked out on a copy of the descriptor, so the file still holds `before` when the row
        // starts.
        const QString theirs = asNumber(parameterAfter(0, field.theirs, field.shown));
        const std::string control = field.control;
        const auto boxOrList = [control](QWidget& w) -> QString {
            // Asking for a list under this name finds nothing when the control is a line edit, and
            // that decides which way to read it. For the precision, the text of the list's item is
            // compared with the item's number.
            if (auto* list = w.findChild<QComboBox*>(QString::fromStdString(control)))
                return list->currentText();
            return asNumber(w.findChild<QLineEdit*>(QString::fromStdString(control))->text());
        };
        const auto setIt = [control](QWidget& w, const QString& value) {
            if (auto* list = w.findChild<QComboBox*>(QString::fromStdString(control))) {
                test_support::pick(list, list->findText(value));
                return;
            }
            auto* box = w.findChild<QLineEdit*>(QString::fromStdString(control));
            // The focus is given first, so that the typing and a later loss of focus reach the box
            // as they do when a user fills it in.
            box->setFocus();
            test_support::typeOver(box, value);
        };
        // In this row the question, if there is one, comes from Channel Parameters itself, since
        // the other program saves while it is open and its OK is the row's confirm.
        cases.push_back({field.name, menu("mnuEditCal"), parametersOfFirstChannel, boxOrList, setIt, ok,
                         inFile, [this, change = field.theirs] { otherProgramSavesParameter(0, change); },
                         before, theirs});
        // Set and OKed in Channel Parameters, then another program saves, then Edit Calibration
        // saves: what the window shows is what Channel Parameters shows when opened again.
        const auto throughParameters = [](QWidget& calibration, const std::function<void(QWidget&)>& step) {
            // Opens Channel Parameters from Edit Calibration and leaves it to `step` to close it.
            // Unlike parametersOfFirstChannel it saves nothing afterwards, so the other program
            // can save in between.
            auto editor = test_support::onNextDialog<QWidget>([&](QWidget& d) { step(d); });
            calibration.findChild<QAction*>("mnuParameters")->trigger();
            EXPECT_TRUE(editor.wait());
        };
        cases.push_back({field.savedAfterOk, menu("mnuEditCal"), direct,
                         [throughParameters, boxOrList](QWidget& w) {
                             // The value has no place in Edit Calibration's own window, so looking
                             // at it means opening Channel Parameters again. It is closed with
                             // Cancel, which keeps the look from counting as an edit.
                             QString shown;
                             throughParameters(w, [&](QWidget& d) {
                                 shown = boxOrList(d);
                                 clickNamed(d, "cmdCancel");
                             });
                             return shown;
                         },
                         [throughParameters, setIt](QWidget& w, const QString& value) {
                             // OK stores the value in Edit Calibration, and the file stays as it
                             // was until the row's confirm saves the channel.
                             throughParameters(w, [&](QWidget& d) {
                                 setIt(d, value);
                                 clickNamed(d, "cmdOK");
                             });
                         },
                         [](QWidget& w) { as<shared::ui::frmCalibration>(w).saveChanges(); }, inFile,
                         [this, change = field.theirs] { otherProgramSavesParameter(0, change); }, before,
                         theirs});
    }
    // Taken after the preparing saves, so that each restore brings back the units "psi", the "Spd"
    // column, the ECU link and the serial rate together with the installed files. A snapshot from
    // before them would fail the second pass at its first check.
    const auto installed = test_support::snapshotFolder(m_home);
    // The extra shard opens windows and closes them again; it edits nothing and waits for no tick.
    if (GetParam() == kRowShards) {
        std::set<std::string> covered;  // the windows the rows open, by object name
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            runConfig([&](config::frmMDIForm& main) {
                throughWindow(main, c.open, [&](QWidget& opened) {
                    // The outer window counts as covered as well as the inner one, because a row
                    // of an inner editor also opens the window around it.
                    covered.insert(opened.objectName().toStdString());
                    c.inWindow(opened, [&](QWidget& w) {
                        covered.insert(w.objectName().toStdString());
                        // An inner editor is closed here so that its opener can go on. When the
                        // step got the outer window itself, closing waits for the line after the
                        // step.
                        if (&w != &opened) w.close();
                    });
                    opened.close();
                });
            });
            // Needed although nothing was edited: several inner steps press the outer window's OK
            // on their way out, and that may write.
            restoreInstalled(m_home, installed);
        }
        expectEveryWritingWindowHasARow(covered);
        return;
    }
    // Starts at the shard's number and goes on in steps of eight: shard 3 plays rows 3, 11, 19 and
    // so on. A shard past the end of a short table would play none.
    for (std::size_t row = static_cast<std::size_t>(GetParam()); row < cases.size(); row += kRowShards) {
        const Case& c = cases[row];
        for (const bool touched : {false, true}) {
            if (touched && !c.touchable) continue;
            SCOPED_TRACE(std::string(c.name) + (touched ? ", touched" : ", untouched"));
            // A new handler for each pass, so its list of questions starts empty and a count of
            // one means this pass. It also answers in the test's place, so no message box waits
            // for a user.
            platform::ui::ScopedMessageHandler messages;
            // Makes sure the restore of the pass before worked and that `before` is what the file
            // holds. The later checks would mean little from another start.
            ASSERT_EQ(c.inFile(), c.before);
            runConfig([&](config::frmMDIForm& main) {
                throughWindow(main, c.open, [&](QWidget& opened) {
                    c.inWindow(opened, [&](QWidget& w) {
                        EXPECT_EQ(c.shown(w), c.before);
                        if (touched) c.set(w, c.before);  // the value it shows, set all the same
                        c.otherSaves();
                        // Proves that the other program's save went through before the window is
                        // judged. A save that changed nothing would make the touched pass look
                        // right for the wrong reason.
                        ASSERT_EQ(c.inFile(), c.theirs);
                        if (!touched) {
                            tick(main, w);
                            EXPECT_EQ(c.shown(w), c.theirs) << "the window shows the file at the tick";
                            // The window has followed by now and shows `theirs`, so setting
                            // `before` is a change to a value the user has seen. That is why its
                            // OK writes over the other program's save without a question.
                            c.set(w, c.before);
                            c.confirm(w);
                            EXPECT_TRUE(messages.requests().empty()) << "nothing asked";
                        } else {
                            // A few ticks: the touched value stays the user's.
                            for (int k = 0; k < 3; ++k) tick(main, w);
                            EXPECT_EQ(c.shown(w), c.before);
                            // Queued before the OK, since the question is asked and answered
                            // inside confirm().
                            messages.queueAnswer(platform::ui::Answer::Yes);
                            c.confirm(w);
                            // A fatal check, because the next line reads the first request and
                            // needs it to exist.
                            ASSERT_EQ(messages.requests().size(), 1u) << "asked once";
                            const auto text = messages.requests().front().text;
                            EXPECT_TRUE(text.contains(c.theirs) && text.contains(c.before))
                                << text.toStdString();
                        }
                    });
                    opened.close();
                });
            });
            // The same end for both passes: untouched, the value was set after the window
            // followed; touched, the answer Yes put it over the other program's.
            EXPECT_EQ(c.inFile(), c.before) << "the value set is written";
            // Puts the files and settings back before the next pass, which starts from `before`
            // again.
            restoreInstalled(m_home, installed);
        }
    }
}

// Range leaves out its end, so with eight shards the parameters are 0 to 8, the 8 being the
// coverage check. Its test gets a name of its own; the others are Rows0 to Rows7.
INSTANTIATE_TEST_SUITE_P(Shards, OpenWindowsFollowRows, ::testing::Range(0, kRowShards + 1),
                         [](const ::testing::TestParamInfo<int>& shard) {
                             return shard.param == kRowShards ? std::string("EveryWritingWindowHasARow")
                                                              : "Rows" + std::to_string(shard.param);
                         });

// TMS Registration and Edit TMS ID's over a registration file holding values no box shows (an offset
// beyond -4..4, a wheel beyond the four, spare bytes), while another program saves the same sensor's
// id: OK with nothing edited, focus passed through every box or not, leaves the file as the other
// program saved it, every byte, and asks nothing. The editor shows the other program's id while it
// stands.
TEST_F(OpenWindowsFollow, TyreSensorsTheUserDidNotEditStayAsAnotherProgramSavedThem) {
    // These values have no counterpart in the controls: an offset of 10 lies outside the list of
    // -4 to 4, and location 7 outside the four wheels. A window that wrote back what its controls
    // show would replace them, and the comparison of the bytes would catch it.
    otherProgramSavesSensor([](shared::TyreSensorEntry& e) {
        e.SensorOffset = shared::kSensorOffsetBias + 10;
        e.SensorLocation = 7;
        e.Spare = {0xAB, 0xCD};
    });
    const auto installed = test_support::snapshotFolder(m_home);
    // The bytes stand in reverse to the display: {4, 3, 2, 1} shows as 001-002-003-004, so the
    // first box is expected to read "001".
    const auto theirId = [](shared::TyreSensorEntry& e) { e.SensorId = {4, 3, 2, 1}; };
    // Four passes: the list alone and the editor inside it, each with and without the focus moving
    // through the boxes.
    for (const bool inEditor : {false, true}) {
        for (const bool tabbed : {false, true}) {
            SCOPED_TRACE(
                std::string(inEditor ? "Edit TMS ID's inside TMS Registration" : "TMS Registration") +
                (tabbed ? ", tabbed through" : ""));
            platform::ui::ScopedMessageHandler messages;
            std::vector<std::uint8_t> theirs;
            const auto otherSaves = [&] {
                otherProgramSavesSensor(theirId);
                // The raw bytes are taken right after the save and before a window's OK, so they
                // are the other program's file and nothing else.
                theirs = *platform::readFile(tmsFile().string());
            };
            runConfig([&](config::frmMDIForm& main) {
                throughWindow(main, treeItem(shared::SetupItem::Tms), [&](QWidget& w) {
                    auto& window = as<fui::frmTMSRegister>(w);
                    if (inEditor) {
                        auto edit = test_support::onNextDialog<fui::frmTMSEdit>([&](fui::frmTMSEdit& sensor) {
                            otherSaves();
                            ASSERT_TRUE(test_support::runTick(main));
                            EXPECT_EQ(sensor.idBox(0)->text(), "001")
                                << "the editor shows the file at the tick";
                            // Leaving a box may store its text even though nothing was typed.
                            // Passing the focus through the boxes shows that such a store does not
                            // count as the user's edit.
                            if (tabbed) tabThrough(sensor);
                            pressOk(sensor);
                        });
                        window.EditOneChannel();
                        EXPECT_TRUE(edit.wait());
                    } else {
                        otherSaves();
                        ASSERT_TRUE(test_support::runTick(main));
                        EXPECT_EQ(window.list()->topLevelItem(0)->text(1), "001-002-003-004")
                            << "the list shows the file at the tick";
                    }
                    // The list window has its own boxes and its own OK, so it is passed through
                    // and confirmed in the editor's passes too. It is this OK that would write a
                    // wrongly changed sensor.
                    if (tabbed) tabThrough(w);
                    pressOk(w);
                });
            });
            // Compares the whole file, including the spare bytes that no window shows. The plain
            // comparison inside EXPECT_TRUE keeps a failure from printing two files' worth of
            // numbers.
            EXPECT_TRUE(*platform::readFile(tmsFile().string()) == theirs)
                << "the registration file is not the other program's save";
            // No question is expected here, so whatever was asked is reported with its title and
            // text, which says more than a wrong count.
            for (const auto& m : messages.requests())
                ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
            restoreInstalled(m_home, installed);
        }
    }
}

// Telemetry Setup left open while another copy of the program picks another radio baud for the car
// (19200 to 9600) and saves: the window shows it, and its OK, untouched or after a rate change, keeps
// it. The car's baud is the user's only once picked in Port Settings.
TEST_F(OpenWindowsFollow, TelemetrySetupKeepsTheBaudAnotherCopySaved) {
    ASSERT_EQ(baudCaption(fileRecord().TelemetryPort), "19200");
    const auto installed = test_support::snapshotFolder(m_home);
    for (const bool rateChanged : {false, true}) {
        SCOPED_TRACE(rateChanged ? "OK after a rate change" : "OK untouched");
        platform::ui::ScopedMessageHandler messages;
        runConfig([&](config::frmMDIForm& main) {
            throughWindow(main, treeItem(shared::SetupItem::Telemetry), [&](QWidget& w) {
                auto& window = as<fui::frmMRTelem>(w);
                if (rateChanged) {
                    window.selectChannels({kThrottle});
                    // Sets the channel's rate and so makes the window hold an edit of the user's
                    // before the other copy saves. The baud must still follow, because the two
                    // values are tracked apart.
                    window.applyRate(kRate10);
                }
                // The other copy runs to its end inside this call. When it returns, the file holds
                // 9600 while the first window is still open with what it loaded.
                runConfig([&](config::frmMDIForm& other) {
                    throughWindow(other, treeItem(shared::SetupItem::Telemetry), [&](QWidget& theirs) {
                        pickBaud(theirs, "9600");
                        as<fui::frmMRTelem>(theirs).cmdOK_Click();
                    });
                });
                ASSERT_EQ(baudCaption(fileRecord().TelemetryPort), "9600");
                // Called directly in place of waiting for the timer, so the test takes no time
                // here and the moment of following is known.
                main.Timer1_Timer();  // the program follows the save
                EXPECT_EQ(baudCaption(window.baudCode()), "9600") << "the window shows the car's baud";
                window.cmdOK_Click();
            });
        });
        // Had the window written the baud it first loaded, the file would be back at 19200.
        EXPECT_EQ(baudCaption(fileRecord().TelemetryPort), "9600") << "the other copy's baud stands";
        if (rateChanged) {
            EXPECT_EQ(telemetryRateInFile(), "10") << "the rate set is written";
        }
        for (const auto& m : messages.requests())
            ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
        restoreInstalled(m_home, installed);
    }
}

// A window that holds a car's baud left open while another copy of the program picks another rate
// for it (19200 to 9600) and saves: the window shows it, and its OK keeps it, untouched or after Port
// Settings was OK'd with no rate picked there (none at all, or only the stop bits). The baud is the
// user's only once a rate is picked.
TEST_F(OpenWindowsFollow, ABaudNotPickedInPortSettingsKeepsTheOneAnotherCopySaved) {
    // Gives the serial output the divisor 36, which reads 19200, so both windows start from the
    // same rate and one set of checks fits them.
    otherProgramSavesCar([](shared::CarConfig& r) { r.SerialOutPort = 36; });
    const auto installed = test_support::snapshotFolder(m_home);
    const struct {
        const char* name;
        shared::SetupItem item;
        // A pointer to the member that holds the baud, so the loop can read either window's value
        // from the same record.
        std::int16_t shared::CarConfig::*baud;
        std::function<std::int16_t(QWidget&)> shown;
    } windows[] = {
        {"Telemetry Setup", shared::SetupItem::Telemetry, &shared::CarConfig::TelemetryPort,
         [](QWidget& w) { return as<fui::frmMRTelem>(w).baudCode(); }},
        {"LCU TX Setup", shared::SetupItem::Communications, &shared::CarConfig::SerialOutPort,
         [](QWidget& w) { return as<fui::frmLCUOut>(w).outputs().BaudDivisor; }},
    };
    const struct {
        const char* name;
        // An empty function means that Port Settings stays closed. That differs from the second
        // entry, whose function does nothing but still has the dialog opened and OKed.
        std::function<void(fui::frmSerialPort&)> inPort;  // none: Port Settings is not opened
    } before[] = {
        {"OK untouched", {}},
        {"OK after Port Settings OK'd with nothing picked", [](fui::frmSerialPort&) {}},
        {"OK after Port Settings OK'd with only the stop bits picked",
         [](fui::frmSerialPort& d) { test_support::clickTo(d.stopOption(0), true); }},
    };
    for (const auto& window : windows) {
        // Applies the window's member pointer to a freshly read record, so each call gives the
        // baud that is in the file now.
        const auto inFile = [&] { return baudCaption(fileRecord().*window.baud); };
        // Both starting rates are checked before the passes, since a window that begins at 9600
        // would pass without following anything.
        ASSERT_EQ(inFile(), "19200") << window.name;
        for (const auto& b : before) {
            SCOPED_TRACE(std::string(window.name) + ", " + b.name);
            platform::ui::ScopedMessageHandler messages;
            runConfig([&](config::frmMDIForm& main) {
                throughWindow(main, treeItem(window.item), [&](QWidget& w) {
                    // An empty std::function tests as false. For the other entries the dialog is
                    // opened and OKed before the other copy saves, so a baud wrongly taken as the
                    // user's at that OK would be kept at 19200 and fail below.
                    if (b.inPort) {
                        throughPort(w, [&](fui::frmSerialPort& d) {
                            b.inPort(d);
                            d.cmdOK_Click();
                        });
                    }
                    runConfig([&](config::frmMDIForm& other) {
                        throughWindow(other, treeItem(window.item), [&](QWidget& theirs) {
                            pickBaud(theirs, "9600");
                            clickNamed(theirs, "cmdOK");
                        });
                    });
                    ASSERT_EQ(inFile(), "9600");
                    // Without this tick the window would still show what it loaded, and its OK
                    // would be tested against a save it had no chance to follow.
                    main.Timer1_Timer();  // the program follows the save
                    EXPECT_EQ(baudCaption(window.shown(w)), "9600") << "the window shows the car's baud";
                    clickNamed(w, "cmdOK");
                });
            });
            EXPECT_EQ(inFile(), "9600") << "the other copy's baud stands";
            for (const auto& m : messages.requests())
                ADD_FAILURE() << "said " << m.title.toStdString() << ": " << m.text.toStdString();
            restoreInstalled(m_home, installed);
        }
    }
}

// Edit TMS ID's over sensor 000-000-009-005: the user types 7 into ID 2 while another program
// registers another ID for that sensor. The ID is one value: the window keeps the user's whole,
// and OK (the editor's, or the list's once the editor stored it) asks about it, naming both IDs as
// the list shows them. No writes nothing and keeps the window open; Yes writes the user's ID, never
// one mixed of both.
TEST_F(OpenWindowsFollow, ASensorsIdIsOneValue) {
    // The bytes {5, 9, 0, 0} show as 000-000-009-005, so the first byte is the last group. The
    // user's 7 goes into the third group, the place of the 9.
    otherProgramSavesSensor([](shared::TyreSensorEntry& e) { e.SensorId = {5, 9, 0, 0}; });
    const auto installed = test_support::snapshotFolder(m_home);
    // What the typing leads to: 009 becomes 007, and the 005 behind it stays part of the user's ID
    // though it was not typed.
    const QString mine = "000-000-007-005";
    const auto idInFile = [this] {
        return sensorInFile([](const auto& e) { return shared::FormatSensorId(e); });
    };
    // The three orders of events. In the first the programs change different bytes, which a merge
    // by byte would mix into 000-000-007-001; in the second they change the same byte; in the
    // third the save comes when the ID is held by the list window and the editor is gone.
    const struct {
        const char* name;
        std::array<std::uint8_t, 4> theirs;
        bool afterTheEditor;  // another program saves once the editor stored the user's ID
    } cases[] = {
        {"another byte of the ID changed", {1, 9, 0, 0}, false},
        {"the byte the user typed changed too", {5, 8, 0, 0}, false},
        {"another byte changed after the editor's OK", {1, 9, 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ui::ScopedMessageHandler messages;
        QString theirs;
        const auto otherSaves = [&] {
            otherProgramSavesSensor([&](shared::TyreSensorEntry& e) { e.SensorId = c.theirs; });
            // Read back from the file, so the text looked for in the question has the windows'
            // wording.
            theirs = idInFile();
        };
        // OK of `window` asked about the ID once, No first: nothing is written and it stays open.
        const auto askedAboutTheId = [&](QDialog& window, const std::function<void()>& ok) {
            messages.queueAnswer(platform::ui::Answer::No);
            ok();
            ASSERT_EQ(messages.requests().size(), 1u) << "asked";
            const QString text = messages.requests().front().text;
            EXPECT_TRUE(text.contains(theirs) && text.contains(mine)) << text.toStdString();
            // An accepted dialog closes, so both being visible and not having that result are
            // checked.
            EXPECT_TRUE(window.isVisible() && window.result() != QDialog::Accepted) << "No keeps it open";
            EXPECT_EQ(idInFile(), theirs) << "No writes nothing";
            messages.queueAnswer(platform::ui::Answer::Yes);
            ok();
            EXPECT_EQ(messages.requests().size(), 2u) << "asked once more";
        };
        runConfig([&](config::frmMDIForm& main) {
            throughWindow(main, treeItem(shared::SetupItem::Tms), [&](QWidget& w) {
                auto& window = as<fui::frmTMSRegister>(w);
                auto edit = test_support::onNextDialog<fui::frmTMSEdit>([&](fui::frmTMSEdit& sensor) {
                    ASSERT_EQ(QString::fromStdString(sensor.idShown()), "000-000-009-005");
                    // Just the third box is typed in. The other three are expected to stay with it
                    // as one value when the file changes.
                    test_support::typeOver(sensor.idBox(2), "7");
                    if (c.afterTheEditor) {
                        // The editor hands the ID to the list window and closes before the other
                        // program saves, so this pass leaves the question to the list's OK.
                        sensor.cmdOK_Click();
                        return;
                    }
                    otherSaves();
                    main.Timer1_Timer();  // the program follows the save
                    EXPECT_EQ(QString::fromStdString(sensor.idShown()), mine) << "the user's ID stays whole";
                    askedAboutTheId(sensor, [&] { sensor.cmdOK_Click(); });
                });
                window.EditOneChannel();
                ASSERT_TRUE(edit.wait());
                if (c.afterTheEditor) {
                    otherSaves();
                    main.Timer1_Timer();
                    EXPECT_EQ(window.list()->topLevelItem(0)->text(1), mine) << "the user's ID stays whole";
                    askedAboutTheId(window, [&] { window.cmdOK_Click(); });
                } else {
                    // The editor's question has been answered with Yes, so the list's OK must
                    // write without asking again; the count of two after the run checks that.
                    window.cmdOK_Click();
                }
            });
        });
        EXPECT_EQ(idInFile(), mine) << "Yes writes the user's ID";
        EXPECT_EQ(messages.requests().size(), 2u);
        restoreInstalled(m_home, installed);
    }
}

// Edit Calibration keeps the user's at the value: the user sets a channel's zero offset back to the
// value it showed while another program saves the car file with another offset and other points of
// that channel. The points follow while the window stands; OK asks about the offset alone, naming
// both values, and Yes writes the user's offset beside the other program's points.
TEST_F(OpenWindowsFollow, EditCalibrationFollowsTheValuesOfAChannelTheUserDidNotSet) {
    platform::ui::ScopedMessageHandler messages;
    // Kept as a copy from before the save, because the offset written at the end is compared with
    // it bit for bit and not by its text.
    const auto before = fileRecord().AnalogCalibrations[0];
    const QString offsetBefore = QString::fromStdString(shared::FormatValue(before.ZeroOffset));
    // Column 1 of the first row is the point's value. An empty list gives "no point", which
    // becomes 0 as a number and so fails the comparison with 7.
    const auto firstValue = [](QWidget& w) {
        auto* item = as<shared::ui::frmCalibration>(w).list()->topLevelItem(0);
        return item ? item->text(1) : QString("no point");
    };
    runConfig([&](config::frmMDIForm& main) {
        throughWindow(main, menu("mnuEditCal"), [&](QWidget& w) {
            ASSERT_EQ(zeroOffset(w), offsetBefore);
            // Sets the offset to the value it has. The number does not change, yet from here on
            // the offset counts as the user's.
            setZeroOffset(w, offsetBefore);
            // One save changes two values of the same channel: the offset, which the user has set,
            // and the first point, which the user has not. The window has to treat them apart.
            otherProgramSavesCar([](shared::CarConfig& r) {
                r.AnalogCalibrations[0].ZeroOffset = 12.5f;
                r.AnalogCalibrations[0].EngPoints[0] = 7.0f;
            });
            ASSERT_TRUE(test_support::runTick(main));
            EXPECT_EQ(firstValue(w).trimmed().toDouble(), 7.0)
                << "the points the user did not set show the file's, not " << firstValue(w).toStdString();
            EXPECT_EQ(zeroOffset(w), offsetBefore) << "the offset set stays the user's";
            messages.queueAnswer(platform::ui::Answer::Yes);
            as<shared::ui::frmCalibration>(w).saveChanges();
            ASSERT_EQ(messages.requests().size(), 1u) << "asked once";
            const auto text = messages.requests().front().text;
            // The question names the offset and the file's 12.5. That it does not mention the
            // points shows that they were followed and are no matter for the user to decide.
            EXPECT_TRUE(text.contains("zero offset") && text.contains("12.5") && !text.contains("points"))
                << text.toStdString();
        });
    });
    // Read after the window has closed. The record now has parts from both sides: the user's
    // offset and the other program's 7 as the first point.
    const auto written = fileRecord().AnalogCalibrations[0];
    EXPECT_EQ(written.ZeroOffset, before.ZeroOffset) << "the offset set back is written";
    EXPECT_EQ(written.EngPoints[0], 7.0f) << "the other program's points stand";
}

// Channel Parameters set inside Edit Calibration and OKed, then another program saves the descriptor
// file before Edit Calibration saves: a field the user changed that the file changed too is asked
// about at the save, naming both values; No writes nothing and keeps the window open, Yes writes the
// user's value beside the other program's change of a field the user did not set.
TEST_F(OpenWindowsFollow, ChannelParametersChangedBeforeAnotherProgramsSaveAreAskedAboutAtTheSave) {
    platform::ui::ScopedMessageHandler messages;
    const auto units = [](const shared::ChannelEditFields& f) { return f.Units; };
    const auto upper = [](const shared::ChannelEditFields& f) { return f.Upper; };
    otherProgramSavesParameter(
        0, [](shared::ChannelDescriptor& d) { platform::storeText(d.ChannelUnits, "psi"); });
    const QString upperBefore = asNumber(parameterInFile(0, upper));
    // The other program will save 77 as the upper scale. Starting from 77 already, the last check
    // would hold without proving anything.
    ASSERT_NE(upperBefore, "77");
    runConfig([&](config::frmMDIForm& main) {
        throughWindow(main, menu("mnuEditCal"), [&](QWidget& w) {
            // The units are set to "kPa" and kept by Edit Calibration; the descriptor file still
            // says "psi" when the other program saves over it.
            auto editor = test_support::onNextDialog<QWidget>([&](QWidget& d) {
                test_support::typeOver(d.findChild<QLineEdit*>("txtChlUnits"), "kPa");
                clickNamed(d, "cmdOK");
            });
            w.findChild<QAction*>("mnuParameters")->trigger();
            ASSERT_TRUE(editor.wait());
            // Changes one field the user has set and one the user has not. The units must lead to
            // a question, the upper scale must pass through to the file unasked.
            otherProgramSavesParameter(0, [](shared::ChannelDescriptor& d) {
                platform::storeText(d.ChannelUnits, "bar");
                d.UpperScale = 77.0f;
            });
            main.Timer1_Timer();  // the program follows the save
            auto& calibration = as<shared::ui::frmCalibration>(w);
            // No comes first, to show that a refused save leaves both the file and the window as
            // they were. The same window is then saved again with Yes.
            messages.queueAnswer(platform::ui::Answer::No);
            calibration.saveChanges();
            ASSERT_EQ(messages.requests().size(), 1u) << "asked";
            const auto text = messages.requests().front().text;
            EXPECT_TRUE(text.contains("units") && text.contains("kPa") && text.contains("bar"))
                << text.toStdString();
            // accepted() turns true once the save has gone through, so it tells the two answers
            // apart: false here and true after the Yes.
            EXPECT_FALSE(calibration.accepted()) << "No keeps the window open as edited";
            EXPECT_EQ(parameterInFile(0, units), "bar") << "No writes nothing";
            messages.queueAnswer(platform::ui::Answer::Yes);
            calibration.saveChanges();
            EXPECT_EQ(messages.requests().size(), 2u) << "asked once more";
            EXPECT_TRUE(calibration.accepted());
        });
    });
    // Checked after the run, when the window is gone, so the values are those in the file. The
    // "kPa" shows that the user's answer was taken, and the 77 that the write did not carry along
    // the upper scale the window had loaded.
    EXPECT_EQ(parameterInFile(0, units), "kPa") << "Yes writes the user's units";
    EXPECT_EQ(asNumber(parameterInFile(0, upper)), "77") << "the other program's upper scale stands";
}

// Another program renames a channel of the car: the program says so in its status bar, in the words
// every program of the suite says it, and keeps the channel's name.
TEST_F(OpenWindowsFollow, ARenameByAnotherProgramIsSaidInTheStatusBar) {
    runConfig([&](config::frmMDIForm& main) {
        shared::ChannelDescriptorTable table;
        auto d = throttleDescriptor(table);
        // The old name is kept before it is changed. The update needs it beside the descriptor
        // with the new name, and the expected message names both.
        const std::string name = platform::fetchText(d.ChannelName);
        platform::storeText(d.ChannelName, "Pedal");
        ASSERT_TRUE(shared::UpdateChannelDescriptor(setup().string(), table, d, name).ok());
        auto* bar = main.findChild<QStatusBar*>("stbSetup");
        ASSERT_NE(bar, nullptr);
        // The whole sentence is compared, so a change of its wording in the program has to be
        // repeated here.
        const QString said =
            QString::fromStdString("Another program renamed " + name + " to Pedal in CHANNEL.DSC: " + name +
                                   " keeps its settings here and cannot store them there.");
        // The notice may take more than one tick to appear, so the timer's handler is run again at
        // each look, for up to ten seconds. A failure prints what the status bar says in its
        // place.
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
