// The main window's channel and calibration commands: the calibration window over the car's
// analog calibrations, the channel data window, the digital inputs, the fuel calibration and
// the ECU and expansion calibrations.
#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <vector>

#include <QDialog>

#include "shared/channel_edit.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/frmCalibration.h"
#include "config/channels/ui/frmChlData.h"
#include "config/channels/ui/frmDigital.h"
#include "config/channels/ui/frmECUCal.h"
#include "config/channels/ui/frmFuelCal.h"
#include "shared/ui/frmAbout.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"
#include "platform/ui/message_box.h"
#include "shared/login.h"
#include "shared/car_file_fields.h"
#include "platform/ui/unusable_file.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/form_util.h"
#include "shared/ui/setup_files.h"

namespace config {

namespace {

// Right-trimmed and upper-cased, as channel names are compared.
std::string nameKey(std::string_view name) {
    return platform::upperCase(platform::fetchText(std::span<const char>(name.data(), name.size())));
}

}  // namespace

shared::ui::ChannelContext frmMDIForm::channelContext() {
    shared::ui::ChannelContext ctx;
    ctx.settings = m_settings.get();
    ctx.record = &m_session.Cars.record();
    ctx.descriptors = &m_session.Channels.descriptors();
    ctx.car = &m_session.Channels.carChannels();
    ctx.palette = &m_session.PaletteColors;
    ctx.setupDirectory = setupDirectory();
    ctx.installRoot = platform::installRoot();
    ctx.currentCar = m_session.CurrentCar;
    ctx.accessLevel = shared::AccessLevel;
    ctx.cars = &m_session.Cars;
    ctx.saveCarFile = [this] { return SaveCarFile(); };
    ctx.loadCarFile = [this] { LoadCarFile(); };
    ctx.follow = &m_follow;
    ctx.saveDashPrecision = [this] {
        const auto& car = m_session.Channels.carChannels();
        auto st = m_session.Cars.SaveDashPrecision([&car](int id) {
            return id >= 0 && id < static_cast<int>(car.Entries.size())
                       ? car.Entries[static_cast<std::size_t>(id)].DashPrecisionDigits
                       : 0;
        });
        shared::ui::reportSaveFailure(st);
    };
    return ctx;
}

void frmMDIForm::OpenCalibrationWindow() {
    auto ctx = channelContext();
    // The window's base: the record and the channel names as the window shows them from the file.
    // It follows another program's save as the window does, in the channels and names the user has
    // not set here; the download program's zero offsets go into the program's record only. The
    // save writes what the user set against it, so a value set back to the one first shown is
    // written too.
    CalibrationBase base{m_session.Cars.record(), {}};
    auto& car = m_session.Channels.carChannels();
    for (std::size_t id = 0; id < 64; ++id) {
        const auto& n = car.Entries[id].ChannelName;
        base.names[id] = nameKey(std::string_view(n.data(), n.size()));
    }
    shared::ui::WorkingCalibrations working = base.record.AnalogCalibrations;
    shared::ui::frmCalibration window(ctx, working, true, 0, this);
    window.showAbout = [this] { About(); };
    window.save = [&] {
        const CalibrationBase followed = base;  // as it stands when the save starts
        return saveCalibrations(ctx, followed, working, window);
    };
    // After the window's own follow, which lays the user's channel parameters over the entries.
    connect(&m_follow, &shared::ui::FileFollow::followed, &window, [&] {
        CalibrationBase followed{m_session.Cars.record(), base.names};
        for (std::size_t id = 0; id < 64; ++id) {
            // The values the user set stay as the file held them when set; the others follow.
            for (const auto v : shared::ui::kCalibrationValues)
                if (window.touchedValue(static_cast<std::int16_t>(id), v))
                    shared::ui::takeCalibrationValue(followed.record.AnalogCalibrations[id],
                                                     base.record.AnalogCalibrations[id], v);
            const auto& name = car.Entries[id].ChannelName;
            if (id < car.Settled.size() && name != car.Settled[id].ChannelName)
                followed.record.TagIds[id] = base.record.TagIds[id];  // named by the user here
            else
                followed.names[id] = nameKey(std::string_view(name.data(), name.size()));
        }
        base = std::move(followed);
    });
    runDialog(window);
    if (window.accepted()) return;
    // Closed without a save: the channels are again as the descriptor file holds them.
    for (std::size_t id = 0; id < 64 && id < car.Settled.size(); ++id) {
        const auto available = car.Entries[id].Available;
        car.Entries[id] = car.Settled[id];
        car.Entries[id].Available = available;
    }
}

bool frmMDIForm::saveCalibrations(shared::ui::ChannelContext& ctx, const CalibrationBase& base,
                                  const shared::ui::WorkingCalibrations& working,
                                  const shared::ui::frmCalibration& window) {
    auto& record = m_session.Cars.record();
    auto& car = m_session.Channels.carChannels();
    const auto& table = m_session.Channels.descriptors();
    // The entries as the window leaves them: a save not made leaves them so, for the window to
    // show and to save again.
    const std::vector<shared::ChannelDescriptor> shown(car.Entries.begin(), car.Entries.begin() + 64);
    // The descriptor file as it stands, to say afterwards whether a save not made left it so.
    const std::string descriptorFile = shared::ChannelDescriptorPath(ctx.setupDirectory);
    const auto descriptorsBefore = platform::readFile(descriptorFile);
    // The values the user set laid over the base, each on its own; one set back to the value the
    // file held then, which the file changed since, was asked about by the window: Yes writes it.
    CalibrationBase against = base;
    shared::CarConfig mine = base.record;
    std::vector<std::int16_t> appended;
    for (std::size_t id = 0; id < 64; ++id) {
        for (const auto v : shared::ui::kCalibrationValues) {
            const auto channel = static_cast<std::int16_t>(id);
            if (window.touchedValue(channel, v))
                shared::ui::takeCalibrationValue(mine.AnalogCalibrations[id], working[id], v);
            if (window.setBackConfirmed(channel, v))
                shared::ui::takeCalibrationValue(against.record.AnalogCalibrations[id],
                                                 record.AnalogCalibrations[id], v);
        }
        auto& entry = car.Entries[id];
        const std::string now = nameKey(std::string_view(entry.ChannelName.data(), entry.ChannelName.size()));
        if (now == base.names[id]) continue;
        bool linked = false;
        for (std::size_t k = 0; k < table.Descriptors.size(); ++k) {
            const auto& d = table.Descriptors[k];
            if (nameKey(std::string_view(d.ChannelName.data(), d.ChannelName.size())) == now) {
                // Whether the id exists on this car is the car's, not the record's.
                const auto available = entry.Available;
                entry = d;
                entry.DescriptorIndex = static_cast<std::int16_t>(k);
                entry.Available = available;
                linked = true;
                break;
            }
        }
        // A new name is appended as a descriptor of its own, inside the save of both files.
        if (!linked) {
            entry.DataLength = 2;
            appended.push_back(static_cast<std::int16_t>(id));
        }
        platform::storeText(mine.TagIds[id], shared::tagIdOfName(platform::fetchText(entry.ChannelName)));
    }
    // Only the fields the window changed go into the record as it now stands; one changed there
    // too (the download program's zero offsets) is asked about, naming both values.
    const std::string carFile = m_session.Cars.currentCarFilePath().string();
    const std::string setupName = m_session.Cars.setupName();
    const auto& words = m_session.Cars.fieldWords();
    // A calibration whose channel was renamed in the record meanwhile is another channel's now:
    // refused and said, never laid over it.
    std::optional<platform::Error> refused;
    auto both = shared::takeChangedFields(carFile, setupName, against.record, mine, record,
                                          platform::WriteIntent::Own, words, &refused);
    std::optional<platform::WriteIntent> intent = platform::WriteIntent::Own;
    if (!both.empty()) {
        const platform::Error asked{platform::ErrorCode::Changed, {}, std::move(both)};
        intent = platform::ui::askToReplace(asked, QStringLiteral("the calibrations of this window"),
                                            QStringLiteral("Save File"));
        if (intent)
            both = shared::takeChangedFields(carFile, setupName, against.record, mine, record, *intent, words,
                                             &refused);
    }
    bool saved = false;
    // What the save has to say comes in this window's one box.
    std::vector<platform::ui::MessageRequest> said;
    if (refused) {
        platform::ui::MessageRequest request;
        request.title = QStringLiteral("Save File");
        request.text = shared::ui::qs(refused->message);
        request.icon = platform::ui::Icon::Exclamation;
        said.push_back(request);
    }
    if (intent && both.empty() && !refused) {
        std::array<std::int16_t, 64> analog{};
        for (std::size_t id = 0; id < analog.size(); ++id) analog[id] = static_cast<std::int16_t>(id);
        platform::ui::HeldMessages held;
        saved = shared::ui::saveDescriptorsAndCarFile(ctx, analog, appended);
        if (!saved) said = held.take();
    } else {
        m_session.Cars.revertToRead();
    }
    if (saved) return true;
    std::copy(shown.begin(), shown.end(), car.Entries.begin());
    QString text;
    for (const auto& request : said) text += request.text + "\n";
    if (said.empty()) {
        const auto descriptorsAfter = platform::readFile(descriptorFile);
        const bool descriptorsAsBefore = descriptorsBefore.ok() == descriptorsAfter.ok() &&
                                         (!descriptorsBefore.ok() || *descriptorsBefore == *descriptorsAfter);
        text = shared::ui::qs(
            descriptorsAsBefore
                ? "Nothing was saved: the car file " + carFile + " and the channel descriptor file " +
                      descriptorFile + " are as they were.\n"
                : "The calibrations were not saved: the car file " + carFile + " holds them as it did.\n");
    }
    platform::ui::msgBox(text + "The window keeps your changes.", platform::ui::Buttons::OkOnly,
                         said.empty() ? platform::ui::Icon::Information : platform::ui::Icon::Exclamation,
                         said.empty() ? QStringLiteral("Calibration Editor") : said.front().title);
    return false;
}

void frmMDIForm::OpenChannelDataWindow() {
    auto ctx = channelContext();
    channels::ui::frmChlData window(ctx, this);
    window.printReport = [this](int kind) { PrintConfigReport(kind); };
    runDialog(window);
}

void frmMDIForm::DigitalInputs() {
    if (refusedWithoutCar("Digital Inputs")) return;
    auto ctx = channelContext();
    if (m_session.Hardware.Level == 3 || m_session.Hardware.Level == 4) {
        channels::ui::frmDigital4 dialog(ctx, this);
        runDialog(dialog);
    } else {
        channels::ui::frmDigital dialog(ctx, this);
        runDialog(dialog);
    }
}

void frmMDIForm::DoFuelSetup() {
    if (refusedWithoutCar("Fuel Setup")) return;
    auto ctx = channelContext();
    channels::ui::frmFuelCal dialog(ctx, this);
    runDialog(dialog);
}

void frmMDIForm::EcuCalibration() {
    auto ctx = channelContext();
    channels::ui::frmECUCal dialog(ctx, this);
    runDialog(dialog);
}

void frmMDIForm::ExpCalibration() {
    auto ctx = channelContext();
    channels::ui::frmExpCal dialog(ctx, this);
    runDialog(dialog);
}

}  // namespace config
