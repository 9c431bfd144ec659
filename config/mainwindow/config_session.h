#pragma once
// The configuration program's state for its whole run, without Qt: the folder paths, the
// loaded car and what is derived from it (car channel table, on-board constants), the channel
// descriptors, the on-board math definitions, the palette and the hardware settings. Every
// window and command of the program reads and changes this model; the main window shows it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/channels/channel_state.h"
#include "config/mainwindow/config_values.h"
#include "config/obmath/onboard_constants_editor.h"
#include "config/obmath/onboard_math_file.h"
#include "platform/core/followed_file.h"
#include "shared/car_files.h"
#include "shared/descriptor_renames.h"
#include "shared/folder_paths.h"
#include "shared/palette.h"
#include "shared/tyre_sensors.h"

namespace platform {
class SettingsStore;
}

namespace config {

/// A message for the user: the title of its box and its text.
struct ConfigMessage {
    std::string Title;
    std::string Text;
    bool operator==(const ConfigMessage&) const = default;
};

class ConfigSession {
public:
    ConfigSession();

    shared::FolderPaths Paths;
    shared::CarStore Cars;
    ChannelState Channels;
    OnboardMathDefinitions OnboardMath;
    /// What reading "OBMATH.DEF" found: an unusable file is not written over unasked.
    platform::FileState OnboardMathState;
    /// The on-board constants of the loaded car.
    std::vector<OnboardConstant> CarConstants;
    /// What reading the current car's constant file found.
    platform::FileState CarConstantsState;
    /// The car constant file's lines besides the constants, which a save puts back.
    shared::math::ConstantFileLayout CarConstantsLayout;
    /// The global constants as the constants window last read them ("CONSTANT.DEF"); followed
    /// from then on.
    GlobalConstantsRead GlobalConstants;
    /// The tyre-sensor registration ("TMSREG.DEF") as TMS Registration last read it; followed from
    /// then on.
    shared::TmsRegistration TyreSensors;
    platform::FileState TyreSensorsState;
    shared::Palette PaletteColors{};
    HardwareSettings Hardware;
    BrowserPlacement Browser;
    /// The car whose file is loaded, 1 to 10.
    int CurrentCar = 1;
    /// The code the "Setups" context menu hands back to the car tree: 0 "&Open", 1 "&Copy",
    /// 2 "&Paste", 3 "&Select All"; -1 none chosen.
    std::int16_t PopupCode = -1;

    /// What decides which channel ids the loaded car offers.
    shared::AvailabilityOptions availability() const;
    /// System level 1 to 5; the ids the car offers follow it.
    void setSystemLevel(std::int16_t level);
    /// Inverts hide ECU channels; the ids the car offers follow it.
    void toggleEcuChannels();
    /// The units flag of the loaded car: bit 0 set is metric.
    void setUnits(bool metric);
    bool metricUnits() const { return (Cars.record().UnitsFlags & 1) != 0; }
    /// The TMS type of the loaded car (0, 1, 2 or 4).
    void setTmsType(std::int16_t type);

    /// Reads the on-board math definitions of the math folder; the message to show when the
    /// file could not be read (the definitions are then empty).
    std::optional<ConfigMessage> readOnboardMath();
    /// After a car was loaded: its channel table and the ids it offers, and its on-board
    /// constants. The messages to show, in order.
    std::vector<ConfigMessage> rebuildDerivedTables(const shared::CarConfig& record);
    /// What the commands that change every car file do around their change: save the loaded
    /// car before (false when that failed and was reported), load it again after, show a
    /// message.
    struct CarFileSteps {
        std::function<bool()> save;
        std::function<void()> load;
        std::function<void(const ConfigMessage&)> show;
    };
    /// After the on-board math editor saved (the program's definitions then the file as saved):
    /// saves the car, compiles the definitions against the loaded car's names (the math channels
    /// named as the definitions name them), lists the channels that did not compile ("Postfix
    /// Math"), writes the compiled image into every car file and loads the car again. A failed
    /// write shows "Error updating Onboard Math" ("Onboard Math"); cars written before it keep
    /// the image.
    bool updateOnboardMath(const CarFileSteps& steps);
    /// After the constants editor saved: saves the car, writes the numbers of the onboard
    /// constants into every car file, compiles the definitions file as it stands again against
    /// them (the compiled math names a constant by its place; a definitions file that cannot be
    /// read whole leaves the compiled math as it is) and loads the car again; a failure shows
    /// "Error updating Constants" ("Constants").
    bool updateConstants(const CarFileSteps& steps);
    /// The names of the loaded car's channels by id, right-trimmed.
    std::vector<std::string> carChannelNames() const;
    /// After a car is loaded: makes the car file's compiled on-board math and constant values
    /// again from the math definitions and the car's constants as their files stand now, where
    /// the car file holds other ones (a save of them that did not reach it), and saves the car.
    /// What to say ("Onboard Math") then, or where the definitions do not compile for the car;
    /// nothing where the car file agrees with them or they cannot be read whole.
    std::optional<ConfigMessage> remakeOnboardMath();

    /// After a file of the math folder was saved (`saved`: what was written, as a sentence's
    /// start): where the setup folder cannot be reached, says so under `title` with what was and
    /// was not written, and gives true; the car is not loaded again.
    bool carFilesUnreachable(const CarFileSteps& steps, std::string_view title,
                             const std::string& saved) const;
    /// Compiles the program's definitions and writes the compiled math into every car.
    bool writeCompiledMath(const CarFileSteps& steps);

    /// What following the files found another program had saved.
    struct Followed {
        bool descriptors = false;
        bool car = false;
        bool onboardMath = false;
        bool constants = false;
        bool globalConstants = false;
        bool tyreSensors = false;
        /// The car's channels another program renamed in the descriptor file.
        std::vector<shared::RenamedChannel> renamed;
        /// The files another program left unusable (cut short, garbled) since they were read, each
        /// said once: the copies hold what was read before.
        std::vector<platform::FileState> unusable;
        /// The files said unusable before that are whole again (another program's save, or this
        /// program's own): what was said of them goes.
        std::vector<std::string> whole;
        bool any() const {
            return descriptors || car || onboardMath || constants || globalConstants || tyreSensors;
        }
    };
    /// Follows another program's saves of the files the program keeps a copy of (the channel
    /// descriptors, the loaded car's file, the on-board math definitions, the car's constants, and
    /// the global constants and the tyre-sensor registration once read):
    /// each copy whose file is no longer the version read is read again, and the car channel
    /// table built again from them. Only reads: what the build would add to the descriptor file
    /// waits for the next save of that channel. A file that cannot be used now leaves its copy as
    /// it is, and so does a car record with a change not saved; a descriptor file or car file
    /// another program left unusable is given once in `unusable`, and a save over the descriptor
    /// file asks first. Each file is looked at through its stamp, as `looks` found it (off the
    /// window's thread): one whose stamp stands is not read, and one whose file system did not
    /// answer keeps its copy as it is. A file whose stamp changed is read off the window's thread,
    /// bounded: where its file system does not answer that read in time, the copy stays as it is,
    /// the file is read at a later tick, and `looks` names the file system among its silent ones.
    Followed followFiles(platform::StampLooks& looks);
    /// Adds the files followFiles follows to `looks`, which the tick looks at before it follows.
    void wantFollowed(platform::StampLooks& looks) const;

    /// One tick of the download program's zero notice: the loaded car takes the new zero
    /// offsets; without a loaded car the notice is answered all the same.
    void zeroNoticeTick(platform::SettingsStore& settings);

private:
    // The tyre-sensor registration of the setup folder in use, as named.
    std::string tyreSensorsNamed() const;
    // The stamps of the followed files as last looked at.
    struct Follows {
        platform::FollowedFile descriptors;
        platform::FollowedFile car;
        platform::FollowedFile onboardMath;
        platform::FollowedFile carConstants;
        platform::FollowedFile globalConstants;
        platform::FollowedFile tyreSensors;
        // Whether the files, left unusable, were said so.
        shared::UnusableSaid descriptorsSaid;
        shared::UnusableSaid carSaid;
        shared::UnusableSaid globalConstantsSaid;
        shared::UnusableSaid tyreSensorsSaid;
    };
    Follows m_follows;
};

}  // namespace config
