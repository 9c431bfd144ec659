#pragma once
// The live oscilloscope: one analog input of the logger as a sweeping trace on a graticule of
// 10 by 10 divisions, with its time base, volts per division, offsets and read-outs. Values
// come through the live value exchange with the download program (shared/live_value.h); an
// answer of -1 (no logger on line, or a channel it does not answer) shows as not connected,
// with no trace point. Its choices are kept in "Config\Oscilloscope".

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/settings_merge.h"
#include "platform/ui/draw_surface.h"

namespace platform {
class SettingsStore;
}

namespace config::features {

inline constexpr std::string_view kScopeSection = "Config\\Oscilloscope";

inline constexpr std::array<int, 8> kScopeMsPerDivision = {10, 20, 50, 100, 200, 500, 1000, 2000};
inline constexpr std::array<double, 9> kScopeVoltsPerDivision = {0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5};
/// The timer interval; the sweep time follows the ticks, not the clock.
inline constexpr int kScopeTickMs = 100;
/// What the position spinner moves a channel's offset by, whatever the volts per division.
inline constexpr double kScopeOffsetStep = 0.02;

struct ScopeSettings {
    std::int16_t ChannelOne = 0;
    std::int16_t ChannelTwo = 0;
    int TimeBase = 3;
    std::array<int, 2> Volts = {5, 5};
    bool Cursor = false;
};

/// The stored choices. Reading stops at the first value that is not a whole number in its
/// range (an index outside its table, a channel id outside 0..1023); what follows keeps its
/// default.
ScopeSettings loadScopeSettings(const platform::SettingsStore& store);
/// Writes "ChannelOne", "ChannelTwo", "TimeBase", "Volt/Div1", "Volt/Div2", "Cursor" in order.
void saveScopeSettings(platform::SettingsStore& store, const ScopeSettings& s);
/// The six values as stored (nothing where absent): what the window weighs the user's choices
/// against.
platform::SettingsValues readScopeValues(const platform::SettingsStore& store);
/// The close of the window: writes only the choices the user changed from `shown`, the choices it
/// opened on, merged at the value against `read`, the values as stored then
/// (saveSettingsMerged): every other value stays as stored (also one another program wrote
/// meanwhile, and one the window could not read); a value another program changed too, unalike,
/// fails the save with ErrorCode::Changed for the box, writing nothing.
platform::Status saveChangedScopeSettings(platform::SettingsStore& store,
                                          const platform::SettingsValues& read, const ScopeSettings& s,
                                          const ScopeSettings& shown,
                                          const platform::WriteIntent& intent = platform::WriteIntent::Own);

/// "CH 1 : " and "CH 2 : " with their values; "--" while CH1 is not connected.
struct ScopeReadout {
    std::string ChannelOne;
    std::string ChannelTwo;
    bool Connected = true;
};

class ScopeTrace {
public:
    /// The picture's size in twips.
    ScopeTrace(const ScopeSettings& settings, double widthTwips, double heightTwips);

    ScopeSettings& settings() { return m_settings; }
    const ScopeSettings& settings() const { return m_settings; }

    /// The empty screen: border, dotted divisions, the solid centre lines and their ticks.
    void DrawGraticule(platform::ui::DrawSurface& picture) const;
    /// A new sweep from the left edge at 0 V: the graticule, elapsed time 0.
    void restart(platform::ui::DrawSurface& picture);

    /// Whether a tick reads the live value ("GND" reads none).
    bool readsValue() const { return !m_ground[0]; }
    /// One timer tick with the live answer (-1 for none); draws the next stretch of the trace.
    ScopeReadout tick(platform::ui::DrawSurface& picture, std::int32_t answer);

    void setGround(int channel, bool ground) { m_ground[static_cast<std::size_t>(channel)] = ground; }
    /// The spinners: the next smaller (down) or larger (up) table entry, stopping at the ends.
    void stepTimeBase(bool up);
    void stepVolts(int channel, bool up);
    /// The position spinner: the offset by 0.02 V, without limit.
    void stepOffset(int channel, bool up);
    double offset(int channel) const { return m_offset[static_cast<std::size_t>(channel)]; }

    /// The read-out texts of the time base and the volts per division.
    std::string timeBaseText() const;
    std::string voltsText(int channel) const;

    double elapsedMs() const { return m_elapsedMs; }
    double previousX() const { return m_prevX; }
    double previousY() const { return m_prevY; }

private:
    double bottom() const { return m_height - 150; }
    double right() const { return m_width - 150; }

    ScopeSettings m_settings;
    double m_width;
    double m_height;
    std::array<double, 2> m_offset{};
    std::array<bool, 2> m_ground{};
    double m_elapsedMs = 0;
    double m_prevX = 75;
    double m_prevY = 0;
    bool m_havePrevious = true;
};

}  // namespace config::features
