// The main window's channel and calibration commands: the calibration window over the car's
// analog calibrations, the channel data window, the digital inputs, the fuel calibration and
// the ECU and expansion calibrations.
#include <array>

#include <QDialog>

#include "shared/channel_edit.h"
#include "shared/ui/frmCalibration.h"
#include "config/channels/ui/frmChlData.h"
#include "config/channels/ui/frmDigital.h"
#include "config/channels/ui/frmECUCal.h"
#include "config/channels/ui/frmFuelCal.h"
#include "shared/ui/frmAbout.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/core/cp1252.h"
#include "platform/core/install_paths.h"
#include "platform/ui/message_box.h"
#include "shared/login.h"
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
    auto& record = m_session.Cars.record();
    auto& car = m_session.Channels.carChannels();
    shared::ui::WorkingCalibrations working = record.AnalogCalibrations;
    std::array<std::string, 64> names;
    for (std::size_t id = 0; id < 64; ++id) {
        const auto& n = car.Entries[id].ChannelName;
        names[id] = nameKey(std::string_view(n.data(), n.size()));
    }
    shared::ui::frmCalibration window(ctx, working, true, 0, this);
    window.showAbout = [this] { About(); };
    runDialog(window);
    if (!window.accepted()) return;

    auto& table = m_session.Channels.descriptors();
    for (std::size_t id = 0; id < 64; ++id) {
        // The two characters behind the coefficients are the record's own.
        const auto kept = record.AnalogCalibrations[id].Reserved;
        record.AnalogCalibrations[id] = working[id];
        record.AnalogCalibrations[id].Reserved = kept;
        auto& entry = car.Entries[id];
        const std::string now = nameKey(std::string_view(entry.ChannelName.data(), entry.ChannelName.size()));
        if (now == names[id]) continue;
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
        if (!linked) {
            const auto before = entry;
            entry.DataLength = 2;
            auto appended =
                shared::AppendChannelDescriptor(setupDirectory(), table, car, static_cast<std::int16_t>(id));
            if (!appended) {
                // The new name has no record of its own: the channel keeps its old definition and
                // tag id, so the renamed entry is never written over a record others may share.
                shared::ui::reportSaveFailure(appended);
                const auto old = static_cast<std::size_t>(before.DescriptorIndex);
                entry = old < table.Descriptors.size() ? table.Descriptors[old] : before;
                entry.DescriptorIndex = before.DescriptorIndex;
                entry.Available = before.Available;
                continue;
            }
        }
        platform::storeText(record.TagIds[id], shared::tagIdOfName(platform::fetchText(entry.ChannelName)));
    }
    // Only the entries the window changed are written, each over the record as it was read.
    std::array<std::int16_t, 64> analog{};
    for (std::size_t id = 0; id < analog.size(); ++id) analog[id] = static_cast<std::int16_t>(id);
    if (shared::ui::saveDescriptorsAndCarFile(ctx, analog)) return;
    platform::ui::msgBox(
        QStringLiteral("Nothing was saved: the calibrations and channel names stay as the car "
                       "file and the channel descriptor file hold them."),
        platform::ui::Buttons::OkOnly, platform::ui::Icon::Information, QStringLiteral("Calibration Editor"));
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
