#pragma once
// The telemetry link's settings: the serial port of the radio receiver and the logger's own
// serial output ("Port Settings"), and where the radio server sends its datagrams
// ("Set Server"). Both dialogs keep nothing between openings.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "config/features/logging_table.h"
#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "platform/core/settings_merge.h"

namespace platform {
class SettingsStore;
}

namespace config::features {

inline constexpr std::size_t kBaudOptions = 6;
/// Each rate option's baud divisor (691,200 / baud) and caption.
inline constexpr std::array<std::int16_t, kBaudOptions> kBaudDivisors = {288, 144, 72, 36, 18, 12};
inline constexpr std::array<const char*, kBaudOptions> kBaudCaptions = {"2400",  "4800",  "9600",
                                                                        "19200", "38400", "57600"};
/// A baud divisor as the windows show it: the caption of its rate option ("9600"), or "divisor 5"
/// where no option shows it.
std::string baudWords(std::int16_t divisor);
/// The port purpose of the telemetry set-up; any other purpose is a logger serial output.
inline constexpr std::string_view kTelemetryPurpose = "Telemetry";
inline constexpr std::string_view kLcuTxPurpose = "LCU TX";

/// What the port settings window shows: option indexes and what is enabled. An index of -1
/// selects no option: the stored value is one the window cannot show, and it is kept unless
/// the user picks an option of that frame.
struct PortChoice {
    int Port = 0;    // 0..3, COM 1..4
    int Stop = 1;    // 0 "One", 1 "Two"
    int Parity = 2;  // 0 Even, 1 Odd, 2 None
    int Baud = 2;    // index into kBaudDivisors
    std::string DataBits = "8";
    bool PortEnabled = true;
    bool FastestEnabled = true;  // "57600"
    /// The stored port when the window cannot show it (such as a device path), else empty.
    std::string KeptPort;
    /// The stored rate the radio server opens the port at, when it is not the rate selected
    /// (a rate no option shows, or another car's), else empty: shown beside the options.
    std::string RateInUse;
    /// The divisor handed in, handed back unless the user picks a rate.
    std::int16_t Divisor = 0;
    /// The options selected when the window opened: OK writes only the frames the user changed.
    int ShownPort = 0;
    int ShownStop = 1;
    int ShownParity = 2;
    int ShownBaud = 2;
    /// The telemetry port's values as the window read them (none for another purpose): what OK
    /// weighs the user's changes and the values stored then against.
    platform::SettingsValues Read;
};

/// Load of the port settings window for a purpose and the divisor handed in.
PortChoice loadPortChoice(const platform::SettingsStore& settings, std::string_view purpose,
                          std::int16_t divisor);
/// OK: the chosen divisor, or the one handed in when the user picked no other rate; for the
/// telemetry purpose each port setting whose option the user changed is written as well, as one
/// change, and every other value stays as stored (also one another program wrote while the
/// window was open). A setting another program changed too, to another value, since the window
/// read it fails the save with ErrorCode::Changed naming it and both values (the box's question);
/// `intent` carries the user's Yes. Fails, having written none of them, when the settings do not
/// take them all.
platform::Result<std::int16_t> savePortChoice(
    platform::SettingsStore& settings, std::string_view purpose, const PortChoice& choice,
    const platform::WriteIntent& intent = platform::WriteIntent::Own);

/// The multicast settings as the "Set Server" window shows them.
struct NetworkChoice {
    bool Multicast = true;  // "Multicast", else "Broadcast"
    std::string Address;
    std::string Port;
    /// The values as the window read them: what OK weighs the user's changes and the values
    /// stored then against.
    platform::SettingsValues Read{};
};
/// The stored settings; "Multicast" when the radio server sends to the group, or when nothing
/// is stored yet.
NetworkChoice loadNetworkChoice(const platform::SettingsStore& settings);
/// Sending to the group, the refusal of an address that is no dotted IPv4 address; the refusal
/// of a port that is no number from 1 to 65535; nothing when the choice can be stored. Where the
/// values read are given, a value the user did not change from them is kept as it stands, never
/// refused (another program stored it; this window cannot show it).
std::optional<Refusal> checkNetworkChoice(const NetworkChoice& choice, const NetworkChoice* read = nullptr);
/// OK: checked, then written (writeNetworkChoice, whose failure the store has said); the
/// refusal leaves the settings as they were.
std::optional<Refusal> saveNetworkChoice(platform::SettingsStore& settings, const NetworkChoice& choice,
                                         const NetworkChoice* shown = nullptr);
/// Writes a checked choice as one change. With `shown` (what the window opened on) a value is
/// written only when the user changed it, or when nothing was stored when the window opened and
/// it proposed the value; merged at the value over the settings as they stand, so a value
/// another program changed too, to another value, since the window read it fails the write with
/// ErrorCode::Changed naming it and both values (the box's question), `intent` carrying the
/// user's Yes. Without `shown` all three are written.
platform::Status writeNetworkChoice(platform::SettingsStore& settings, const NetworkChoice& choice,
                                    const NetworkChoice* shown,
                                    const platform::WriteIntent& intent = platform::WriteIntent::Own);

inline constexpr const char* kSetServerTitle = "Set Server";

}  // namespace config::features
