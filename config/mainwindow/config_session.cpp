#include "config/mainwindow/config_session.h"

namespace config {

ConfigSession::ConfigSession() : Cars(versionText()) {}

shared::AvailabilityOptions ConfigSession::availability() const {
    shared::AvailabilityOptions options;
    options.Level = Hardware.Level;
    options.HideEcuChannels = Hardware.ECUChannels;
    options.EcuChannelCount = Hardware.ECUChannelCount;
    options.OnboardMathCount = static_cast<std::int16_t>(OnboardMath.lines.size());
    return options;
}

void ConfigSession::setSystemLevel(std::int16_t level) {
    Hardware.Level = level;
    Channels.setAvailableChannels(availability());
}

void ConfigSession::toggleEcuChannels() {
    Hardware.ECUChannels = !Hardware.ECUChannels;
    Channels.setAvailableChannels(availability());
}

void ConfigSession::setUnits(bool metric) { Cars.record().UnitsFlags = metric ? 1 : 0; }

void ConfigSession::setTmsType(std::int16_t type) { Cars.record().TmsType = type; }

std::optional<ConfigMessage> ConfigSession::readOnboardMath() {
    auto read = ReadMathFile(Paths.MathDirectory);
    OnboardMath = std::move(read.definitions);
    if (read.status) return std::nullopt;
    return ConfigMessage{std::string(kLoadMathTitle), read.status.message()};
}

std::vector<ConfigMessage> ConfigSession::rebuildDerivedTables(const shared::CarConfig& record) {
    std::vector<ConfigMessage> messages;
    auto st =
        Channels.buildCarChannels(Paths.SetupDirectory, record.TagIds, OnboardMath.names, availability());
    if (!st) messages.push_back({"Save File", st.message()});
    auto constants = ReadCarConstants(Paths.MathDirectory, CurrentCar);
    CarConstants = std::move(constants.constants);
    if (!constants.status) {
        messages.push_back({std::string(kLoadConstantsTitle), constants.status.message()});
    }
    return messages;
}

void ConfigSession::zeroNoticeTick(platform::SettingsStore& settings) {
    if (!Cars.carLoaded()) {
        // Without a loaded record the offsets have nowhere to go; the flag is still answered.
        shared::CarConfig scratch{};
        config::zeroNoticeTick(settings, Paths.SetupDirectory, CurrentCar, scratch);
        return;
    }
    config::zeroNoticeTick(settings, Paths.SetupDirectory, CurrentCar, Cars.record());
}

}  // namespace config
