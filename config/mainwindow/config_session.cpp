#include "config/mainwindow/config_session.h"

#include <algorithm>
#include <utility>

#include "config/mainwindow/car_updates.h"
#include "config/obmath/onboard_math_compiler.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_state.h"
#include "shared/channel_descriptors.h"
#include "shared/folder_paths.h"
#include "shared/math/onboard_math_image.h"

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
    OnboardMathState = std::move(read.state);
    if (OnboardMathState.isPartial())
        return ConfigMessage{std::string(kLoadMathTitle), OnboardMathState.describePartial() + "."};
    if (read.status) return std::nullopt;
    return ConfigMessage{std::string(kLoadMathTitle), read.status.message()};
}

std::vector<ConfigMessage> ConfigSession::rebuildDerivedTables(const shared::CarConfig& record) {
    std::vector<ConfigMessage> messages;
    auto st =
        Channels.buildCarChannels(Paths.SetupDirectory, record.TagIds, OnboardMath.names, availability());
    if (!st) {
        // A descriptor file of too few descriptors is a file that cannot be read as the car
        // needs it, not a failed save.
        const bool tooFew = !shared::CheckCarChannelCount(Paths.SetupDirectory, Channels.descriptors());
        const std::string_view title = tooFew ? shared::kReadChannelsTitle : shared::kSaveFileTitle;
        messages.push_back({std::string(title), st.message()});
    }
    auto constants = ReadCarConstants(Paths.MathDirectory, CurrentCar);
    CarConstants = std::move(constants.constants);
    CarConstantsState = std::move(constants.state);
    CarConstantsLayout = std::move(constants.layout);
    if (!constants.status) {
        messages.push_back({std::string(shared::math::kLoadConstantsTitle), constants.status.message()});
    } else if (CarConstantsState.isPartial()) {
        messages.push_back(
            {std::string(shared::math::kLoadConstantsTitle), CarConstantsState.describePartial() + "."});
    }
    return messages;
}

std::vector<std::string> ConfigSession::carChannelNames() const {
    return shared::math::channelNamesOf(Channels.carChannels());
}

bool ConfigSession::writeCompiledMath(const CarFileSteps& steps) {
    const CompiledOnboardMath compiled =
        shared::math::compileForCar(OnboardMath, carChannelNames(), CarConstants);
    if (!compiled.failures.empty()) steps.show({std::string(kPostfixMathTitle), compiled.failureMessage()});
    const auto written = mainwindow::writeMathToCars(Paths.SetupDirectory, compiled);
    if (!written) steps.show({std::string(mainwindow::kOnboardMathTitle), written.message()});
    return written.ok();
}

std::optional<ConfigMessage> ConfigSession::remakeOnboardMath() {
    if (!Cars.carLoaded()) return std::nullopt;
    // The files as they stand now, not the copies read at start-up: another program may have
    // saved them since.
    auto saved = shared::math::readSavedOnboardMath(Paths.MathDirectory, CurrentCar);
    if (!saved) return std::nullopt;  // said where the files are read, or none to hold the car to
    const std::string path = Cars.currentCarFilePath().string();
    shared::CarConfig record = Cars.record();
    std::optional<std::string> said =
        shared::math::remakeOnboardMath(record, path, *saved, carChannelNames());
    if (!said || record.toBytes() == Cars.record().toBytes())
        return said ? std::optional<ConfigMessage>({std::string(mainwindow::kOnboardMathTitle), *said})
                    : std::nullopt;
    // The compiled math is derived, never merged by a save of the car: it is laid over the car file
    // as it stands, as the math editor's save lays it into every car.
    const auto written = mainwindow::updateCar(Paths.SetupDirectory, CurrentCar, [&](shared::CarConfig& now) {
        if (auto remade = shared::math::remakeOnboardMath(now, path, *saved, carChannelNames()))
            said = remade;
    });
    if (!written) {
        *said += "\n\nThe car file could not be written: " + written.message();
    } else {
        // The car follows its file: the remade math and constant values are what it holds as read.
        const auto take = [](const shared::CarConfig& now, shared::CarConfig& record) {
            record.OnboardMathCode = now.OnboardMathCode;
            record.OnboardMathConstants = now.OnboardMathConstants;
            record.CarConstants = now.CarConstants;
        };
        take(*written, Cars.record());
        Cars.takeFieldsAsRead(*written, take);
    }
    return ConfigMessage{std::string(mainwindow::kOnboardMathTitle), *said};
}

bool ConfigSession::carFilesUnreachable(const CarFileSteps& steps, std::string_view title,
                                        const std::string& saved) const {
    const std::string carFile = Cars.carLoaded() ? Cars.currentCarFilePath().string() : "";
    const auto gone = shared::setupFolderUnreachable(Paths.SetupDirectory, carFile, "the car file");
    if (!gone) return false;
    // The car stays loaded as it was: a load from a folder that is not there would unload it.
    steps.show({std::string(title), *gone + "\n" + saved +
                                        ", but no car file was written: each car takes them when it is "
                                        "next loaded from the setup folder."});
    return true;
}

bool ConfigSession::updateOnboardMath(const CarFileSteps& steps) {
    if (carFilesUnreachable(steps, mainwindow::kOnboardMathTitle,
                            "The math definitions were saved in " + OnboardMathState.path))
        return false;
    if (!steps.save()) return false;
    const bool written = writeCompiledMath(steps);
    steps.load();
    return written;
}

bool ConfigSession::updateConstants(const CarFileSteps& steps) {
    if (carFilesUnreachable(steps, mainwindow::kConstantsTitle,
                            "The car's constants were saved in " + CarConstantsState.path))
        return false;
    if (!steps.save()) return false;
    std::vector<std::string> values;
    for (const OnboardConstant& c : CarConstants) values.push_back(c.value);
    const auto status = mainwindow::writeConstantsToCars(Paths.SetupDirectory, values);
    bool written = status.ok();
    if (!written) {
        steps.show({std::string(mainwindow::kConstantsTitle), status.message()});
    } else {
        // The compiled math names each constant by its place in the list, which the merge with
        // another program's constants may have moved: it is made again against the list saved,
        // from the definitions file as it stands, and only from one read whole (one that cannot
        // be read leaves every car's compiled math as it is).
        if (!readOnboardMath() && OnboardMathState.isLoaded()) written = writeCompiledMath(steps);
    }
    steps.load();
    return written;
}

void ConfigSession::wantFollowed(platform::StampLooks& looks) const {
    looks.want(Channels.descriptors().State.path);
    if (Cars.carLoaded()) {
        looks.want(Cars.currentCarFilePath().string());
        looks.want(CarConstantsState.path);
    }
    looks.want(OnboardMathState.path);
    looks.want(GlobalConstants.state.path);
    // The registration once read: whether it is the setup folder's is told by the name the look
    // finds there (followFiles).
    if (!TyreSensorsState.path.empty()) looks.wantAnyCase(tyreSensorsNamed());
}

std::string ConfigSession::tyreSensorsNamed() const {
    return shared::FolderFileAsNamed(Paths.SetupDirectory, shared::kTmsRegistrationFileName);
}

namespace {

// A followed file as a worker found it (off the window's thread): still the version its copy was
// read from, or read again into `read`.
template <class Read>
struct FileNow {
    bool asRead = false;
    Read read{};
};

// The read of a followed file whose copy `state` records, for a worker: where the file is no longer
// that version (or, `againIfUnusable`, the copy is of a file found unusable), `read()` reads it.
// Everything it uses is its own.
template <class Reader>
auto readIfChanged(const platform::FileState& state, Reader read, bool againIfUnusable = false) {
    return [state, read = std::move(read), againIfUnusable] {
        FileNow<decltype(read())> now;
        now.asRead = !(againIfUnusable && state.isUnusable()) && platform::changeSinceRead(state).empty();
        if (!now.asRead) now.read = read();
        return now;
    };
}

// The tyre-sensor registration as read again.
struct TyreSensorsRead {
    shared::TmsRegistration registration;
    platform::FileState state;
    bool notReadNow = false;
};

}  // namespace

ConfigSession::Followed ConfigSession::followFiles(platform::StampLooks& looks) {
    Followed followed;
    auto& table = Channels.descriptors();
    // Each file is looked at through its stamp alone; only one with another stamp than at the last
    // look is compared with the copy, and read again where it changed. Both the comparison and the
    // read are made off the window's thread, bounded (the file may stand on a share); what they
    // found is taken here.
    // A read that met another program's save running is tried again at the next tick; a file read
    // and found unusable leaves its copy as it is until the file changes again.
    const auto unread = [](const platform::Status& st) -> std::optional<bool> {
        if (platform::couldNotReadNow(st.code())) return std::nullopt;
        return false;
    };
    using Words = shared::UnusableSaid::Words;
    const std::string setup = Paths.SetupDirectory;
    const std::string math = Paths.MathDirectory;
    (void)m_follows.descriptors.follow(
        looks, table.State.path,
        readIfChanged(
            table.State, [setup] { return shared::readFollowedDescriptors(setup); }, true),
        [&](FileNow<shared::FollowedDescriptors>& now) -> std::optional<bool> {
            if (now.asRead) {
                // As read, or as this program wrote it.
                if (m_follows.descriptorsSaid.found(false) == Words::Go)
                    followed.whole.push_back(table.State.path);
                return false;
            }
            auto& read = now.read.read;
            if (read.again) return std::nullopt;
            // A file another program left unusable (cut short, garbled): the copy holds what was read
            // before, and a save over the file asks first.
            if (read.left) {
                if (!read.left->isUnusable()) return false;  // gone: followed once it is there again
                table.State = std::move(*read.left);
                if (m_follows.descriptorsSaid.found(true) == Words::Say)
                    followed.unusable.push_back(table.State);
                return false;
            }
            if (m_follows.descriptorsSaid.found(false) == Words::Go)
                followed.whole.push_back(table.State.path);
            std::vector<std::int16_t> shown;
            if (Cars.carLoaded())
                for (const auto& entry : Channels.carChannels().Entries)
                    shown.push_back(entry.DescriptorIndex);
            followed.renamed = shared::renamedChannels(table, now.read.table, shown);
            table = std::move(now.read.table);
            followed.descriptors = true;
            return true;
        });
    if (Cars.carLoaded()) {
        const auto takeCar = [&](shared::CarFileNow& now) -> std::optional<bool> {
            const auto read = Cars.followCarFile(std::move(now));
            if (!read) return std::nullopt;
            followed.car = *read;
            switch (m_follows.carSaid.found(Cars.followedUnusable().has_value())) {
            case Words::Say: followed.unusable.push_back(*Cars.followedUnusable()); break;
            case Words::Go: followed.whole.push_back(Cars.currentCarFilePath().string()); break;
            case Words::Stand: break;
            }
            return read;
        };
        (void)m_follows.car.follow(looks, Cars.currentCarFilePath().string(), Cars.carFileNow(), takeCar);
    }
    const auto takeMath = [&](FileNow<OnboardMathRead>& now) -> std::optional<bool> {
        if (now.asRead) return false;
        auto& read = now.read;
        if (!read.status) return unread(read.status);
        if (!read.state.isLoaded()) return false;
        OnboardMath = std::move(read.definitions);
        OnboardMathState = std::move(read.state);
        followed.onboardMath = true;
        return true;
    };
    (void)m_follows.onboardMath.follow(looks, OnboardMathState.path,
                                       readIfChanged(OnboardMathState, [math] { return ReadMathFile(math); }),
                                       takeMath);
    if (Cars.carLoaded()) {
        (void)m_follows.carConstants.follow(
            looks, CarConstantsState.path,
            readIfChanged(CarConstantsState,
                          [math, car = CurrentCar] { return ReadCarConstants(math, car); }),
            [&](FileNow<CarConstantsRead>& now) -> std::optional<bool> {
                if (now.asRead) return false;
                auto& read = now.read;
                if (!read.status) return unread(read.status);
                CarConstants = std::move(read.constants);
                CarConstantsState = std::move(read.state);
                CarConstantsLayout = std::move(read.layout);
                followed.constants = true;
                return true;
            });
    }
    // A file another program left unusable (cut short, garbled) is read once and said once: the
    // copy holds what was read before, and the file is read again once it changes.
    const auto unusable = [&](const platform::FileState& state, shared::UnusableSaid& said) {
        if (said.found(true) == Words::Say) followed.unusable.push_back(state);
        return false;
    };
    const auto usable = [&](const std::string& path, shared::UnusableSaid& said) {
        if (said.found(false) == Words::Go) followed.whole.push_back(path);
    };
    (void)m_follows.globalConstants.follow(
        looks, GlobalConstants.state.path,
        readIfChanged(GlobalConstants.state, [setup] { return ReadGlobalConstants(setup); }),
        [&](FileNow<GlobalConstantsRead>& now) -> std::optional<bool> {
            if (now.asRead) {
                usable(GlobalConstants.state.path, m_follows.globalConstantsSaid);
                return false;
            }
            auto& read = now.read;
            if (read.notReadNow) return std::nullopt;
            if (read.state.isUnusable()) return unusable(read.state, m_follows.globalConstantsSaid);
            if (!read.state.isLoaded()) return false;  // gone: followed once it is there again
            usable(read.state.path, m_follows.globalConstantsSaid);
            if (read.state.isPartial()) return false;
            GlobalConstants = std::move(read);
            followed.globalConstants = true;
            return true;
        });
    // Only the registration of the setup folder in use (by the name the look found there): one
    // read in another folder is left.
    if (const std::string named = tyreSensorsNamed(); TyreSensorsState.path == looks.found(named)) {
        const auto readTyreSensors = [setup] {
            TyreSensorsRead now;
            now.state = shared::ReadTmsRegistration(setup, now.registration, &now.notReadNow);
            return now;
        };
        const auto takeTyreSensors = [&](FileNow<TyreSensorsRead>& now) -> std::optional<bool> {
            if (now.asRead) {
                usable(TyreSensorsState.path, m_follows.tyreSensorsSaid);
                return false;
            }
            auto& read = now.read;
            if (read.notReadNow) return std::nullopt;
            if (read.state.isUnusable()) return unusable(read.state, m_follows.tyreSensorsSaid);
            if (!read.state.isLoaded()) return false;  // gone: followed once it is there again
            usable(read.state.path, m_follows.tyreSensorsSaid);
            if (read.state.isPartial()) return false;
            TyreSensors = read.registration;
            TyreSensorsState = std::move(read.state);
            followed.tyreSensors = true;
            return true;
        };
        (void)m_follows.tyreSensors.follow(looks, named, readIfChanged(TyreSensorsState, readTyreSensors),
                                           takeTyreSensors);
    }
    if (Cars.carLoaded() && (followed.descriptors || followed.car || followed.onboardMath)) {
        (void)Channels.buildCarChannels(Paths.SetupDirectory, Cars.record().TagIds, OnboardMath.names,
                                        availability(), shared::CarTableWrites::Defer);
    }
    // A channel found by its place takes the new name; an analog input, found by its name, keeps its own.
    for (auto& r : followed.renamed) {
        const auto& entries = Channels.carChannels().Entries;
        r.Taken = std::any_of(entries.begin(), entries.end(), [&](const shared::ChannelDescriptor& entry) {
            return entry.DescriptorIndex == r.Index && platform::fetchText(entry.ChannelName) == r.FileName;
        });
    }
    return followed;
}

void ConfigSession::zeroNoticeTick(platform::SettingsStore& settings) {
    if (!Cars.carLoaded()) {
        // Without a loaded record the offsets have nowhere to go; the flag is still answered.
        shared::CarConfig scratch{};
        config::zeroNoticeTick(settings, Paths.SetupDirectory, CurrentCar, scratch);
        return;
    }
    // The download program wrote the offsets into the car file: that file is the version the next
    // save goes over, not one changed since it was read.
    if (config::zeroNoticeTick(settings, Paths.SetupDirectory, CurrentCar, Cars.record()))
        Cars.takeZeroedFileAsRead();
}

}  // namespace config
