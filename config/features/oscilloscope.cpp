/*
 * Loads and saves the oscilloscope choices and draws the trace one timer tick at a time.
 * ScopeTrace works on its own copy of the settings; its step functions move indexes into the time
 * base and volts tables, and tick reads those indexes afresh each time. The end point of the last
 * stretch is carried from tick to tick, so each call draws one line from there to the new value.
 * DrawGraticule clears the picture and is used both by restart and when a sweep wraps.
 */
#include "config/features/oscilloscope.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "platform/core/number_rules.h"
#include "platform/core/settings_store.h"
#include "shared/format_helpers.h"

namespace config::features {

using platform::ui::DrawStyle;
using platform::ui::kBlack;
using platform::ui::kButtonShadow;

namespace {

// Left and top margin in twips. Together with the 150 in right() and bottom() it makes the 225
// taken from the width and height, so the ten divisions exactly fill the border.
constexpr double kEdge = 75;
constexpr std::string_view kScopeValueNames[] = {"ChannelOne", "ChannelTwo", "TimeBase",
                                                 "Volt/Div1",  "Volt/Div2",  "Cursor"};
constexpr platform::ui::ColorValue kTraceYellow = 0x00FFFF;  // red 255, green 255, blue 0

// A stored whole number within first..last, or none.
std::optional<int> storedIndex(const platform::SettingsStore& store, std::string_view name, int def,
                               int first, int last) {
    const std::string text = store.getString(kScopeSection, name, std::to_string(def));
    const auto value = platform::cdbl(text);
    if (!value) return std::nullopt;
    // Fractions are rounded, halves to the even neighbour, so 2.5 reads as 2 and 3.5 as 4. The
    // range is tested while the value is still a double, because the cast to int is defined only
    // for values that fit.
    const double whole = platform::roundHalfEven(*value);
    if (whole < first || whole > last) return std::nullopt;
    return static_cast<int>(whole);
}

}  // namespace

ScopeSettings loadScopeSettings(const platform::SettingsStore& store) {
    ScopeSettings s;
    const int lastBase = static_cast<int>(kScopeMsPerDivision.size()) - 1;
    const int lastVolts = static_cast<int>(kScopeVoltsPerDivision.size()) - 1;
    // The order of reading matters, as the first bad value ends it: a bad "Volt/Div1" keeps the
    // time base just read, but leaves both volts indexes, both channels and the cursor at their
    // defaults.
    auto base = storedIndex(store, "TimeBase", s.TimeBase, 0, lastBase);
    if (!base) return s;
    s.TimeBase = *base;
    auto one = storedIndex(store, "Volt/Div1", s.Volts[0], 0, lastVolts);
    if (!one) return s;
    s.Volts[0] = *one;
    auto two = storedIndex(store, "Volt/Div2", s.Volts[1], 0, lastVolts);
    if (!two) return s;
    s.Volts[1] = *two;
    auto chOne = storedIndex(store, "ChannelOne", s.ChannelOne, 0, 1023);
    if (!chOne) return s;
    s.ChannelOne = static_cast<std::int16_t>(*chOne);
    auto chTwo = storedIndex(store, "ChannelTwo", s.ChannelTwo, 0, 1023);
    if (!chTwo) return s;
    s.ChannelTwo = static_cast<std::int16_t>(*chTwo);
    // Accepts -1 as well as 1 for on; saving writes "1".
    auto cursor = storedIndex(store, "Cursor", 0, -1, 1);
    if (cursor) s.Cursor = *cursor != 0;
    return s;
}

void saveScopeSettings(platform::SettingsStore& store, const ScopeSettings& s) {
    (void)store.saveString(kScopeSection, "ChannelOne", std::to_string(s.ChannelOne));
    (void)store.saveString(kScopeSection, "ChannelTwo", std::to_string(s.ChannelTwo));
    (void)store.saveString(kScopeSection, "TimeBase", std::to_string(s.TimeBase));
    (void)store.saveString(kScopeSection, "Volt/Div1", std::to_string(s.Volts[0]));
    (void)store.saveString(kScopeSection, "Volt/Div2", std::to_string(s.Volts[1]));
    (void)store.saveString(kScopeSection, "Cursor", s.Cursor ? "1" : "0");
}

platform::SettingsValues readScopeValues(const platform::SettingsStore& store) {
    return platform::findSettingsValues(store, kScopeSection, kScopeValueNames);
}

platform::Status saveChangedScopeSettings(platform::SettingsStore& store,
                                          const platform::SettingsValues& read, const ScopeSettings& s,
                                          const ScopeSettings& shown, const platform::WriteIntent& intent) {
    // Starts as a copy of the values read, so a choice the user left alone is equal on both sides
    // of the merge and does not count as a change.
    platform::SettingsValues window = read;
    const auto choose = [&window](bool changed, std::string_view name, const std::string& value) {
        if (changed) window.set(name, value);
    };
    choose(s.ChannelOne != shown.ChannelOne, "ChannelOne", std::to_string(s.ChannelOne));
    choose(s.ChannelTwo != shown.ChannelTwo, "ChannelTwo", std::to_string(s.ChannelTwo));
    choose(s.TimeBase != shown.TimeBase, "TimeBase", std::to_string(s.TimeBase));
    choose(s.Volts[0] != shown.Volts[0], "Volt/Div1", std::to_string(s.Volts[0]));
    choose(s.Volts[1] != shown.Volts[1], "Volt/Div2", std::to_string(s.Volts[1]));
    choose(s.Cursor != shown.Cursor, "Cursor", s.Cursor ? "1" : "0");
    return platform::saveSettingsMerged(store, std::span(&read, 1), std::span(&window, 1), intent);
}

ScopeTrace::ScopeTrace(const ScopeSettings& settings, double widthTwips, double heightTwips)
    : m_settings(settings), m_width(widthTwips), m_height(heightTwips), m_prevY(heightTwips - 150) {}

void ScopeTrace::DrawGraticule(platform::ui::DrawSurface& p) const {
    p.Cls();
    p.setDrawStyle(DrawStyle::Solid);
    p.Box(kEdge, kEdge, right(), bottom(), kBlack, false);
    // A picture 5225 twips wide gives divisions of 500, with the centre line at 75 + 5 * 500 =
    // 2575.
    const double dx = (m_width - 225) / 10;
    const double dy = (m_height - 225) / 10;
    for (int i = 1; i <= 9; ++i) {
        const double x = kEdge + i * dx;
        const double y = kEdge + i * dy;
        if (i != 5) {
            p.setDrawStyle(DrawStyle::Dot);
            p.Line(kEdge, y, right(), y, kButtonShadow);
            p.Line(x, kEdge, x, bottom(), kButtonShadow);
            continue;
        }
        p.setDrawStyle(DrawStyle::Solid);
        p.Line(kEdge, y, right(), y, kBlack);
        p.Line(x, kEdge, x, bottom(), kBlack);
        // Five ticks to a division along both centre lines, drawn in the one pass where i is 5.
        for (int k = 1; k <= 50; ++k) {
            p.Line(x - 45, kEdge + k * dy / 5, x + 50, kEdge + k * dy / 5, kButtonShadow);
            p.Line(kEdge + k * dx / 5, y - 45, kEdge + k * dx / 5, y + 50, kButtonShadow);
        }
    }
    p.setDrawStyle(DrawStyle::Solid);
}

void ScopeTrace::restart(platform::ui::DrawSurface& picture) {
    DrawGraticule(picture);
    m_elapsedMs = 0;
    m_prevX = kEdge;
    m_prevY = bottom();
    m_havePrevious = true;
}

ScopeReadout ScopeTrace::tick(platform::ui::DrawSurface& p, std::int32_t answer) {
    const double sweepMs = 10.0 * kScopeMsPerDivision[static_cast<std::size_t>(m_settings.TimeBase)];
    m_elapsedMs += kScopeTickMs;
    // The sweep is ten divisions long. At 100 ms a division it lasts 1000 ms, so ticks 1 to 10
    // each move one division and tick 11 wraps to the left edge. m_prevY is kept, so the new sweep
    // begins at the height where the old one ended.
    if (m_elapsedMs > sweepMs) {
        m_elapsedMs = 0;
        DrawGraticule(p);
        m_prevX = kEdge;
    }
    const double x = kEdge + m_elapsedMs * (m_width - 225) / sweepMs;

    ScopeReadout readout;
    readout.ChannelTwo = "CH 2 : " + shared::FormatValue(0.0f);
    // A grounded channel needs no answer and counts as connected, drawing a flat line at its
    // offset.
    const bool connected = !readsValue() || answer >= 0;
    if (!connected) {
        // Nothing to draw: the next answer starts the trace afresh where it falls.
        m_havePrevious = false;
        readout.Connected = false;
        readout.ChannelOne = "CH 1 : --";
        return readout;
    }
    // An answer of 2048 is 2.5 V. At 0.5 V a division that is five divisions above the bottom, the
    // centre line when the offset is 0.
    const double volts = readsValue() ? answer * 5.0 / 4096.0 + m_offset[0] : m_offset[0];
    const double perDivision = kScopeVoltsPerDivision[static_cast<std::size_t>(m_settings.Volts[0])];
    const double y = bottom() - volts * (m_height - 225) / (10 * perDivision);
    // After a gap there is no valid starting point, so this tick only records one and the next
    // draws from it. The pen goes back to CopyPen because DrawGraticule sets no draw mode itself.
    if (m_havePrevious) {
        p.setDrawMode(platform::ui::DrawMode::XorPen);
        p.Line(m_prevX, m_prevY, x, y, kTraceYellow);
        p.setDrawMode(platform::ui::DrawMode::CopyPen);
    }
    m_prevX = x;
    m_prevY = y;
    m_havePrevious = true;
    readout.ChannelOne = "CH 1 : " + shared::FormatValue(static_cast<float>(volts));
    return readout;
}

void ScopeTrace::stepTimeBase(bool up) {
    const int last = static_cast<int>(kScopeMsPerDivision.size()) - 1;
    // The clamp keeps the index inside the table, which tick and timeBaseText read without a
    // check. Elapsed time is left alone, so the running sweep goes on at the new scale.
    m_settings.TimeBase = std::clamp(m_settings.TimeBase + (up ? 1 : -1), 0, last);
}

void ScopeTrace::stepVolts(int channel, bool up) {
    const int last = static_cast<int>(kScopeVoltsPerDivision.size()) - 1;
    int& index = m_settings.Volts[static_cast<std::size_t>(channel)];
    index = std::clamp(index + (up ? 1 : -1), 0, last);
}

void ScopeTrace::stepOffset(int channel, bool up) {
    // The offset is in volts, so the same step moves the trace further on the screen at fewer
    // volts a division.
    m_offset[static_cast<std::size_t>(channel)] += up ? kScopeOffsetStep : -kScopeOffsetStep;
}

std::string ScopeTrace::timeBaseText() const {
    // Shown in seconds: 100 ms a division is formatted from 0.1.
    return shared::FormatValue(
        static_cast<float>(kScopeMsPerDivision[static_cast<std::size_t>(m_settings.TimeBase)] / 1000.0));
}

std::string ScopeTrace::voltsText(int channel) const {
    const int index = m_settings.Volts[static_cast<std::size_t>(channel)];
    return shared::FormatValue(static_cast<float>(kScopeVoltsPerDivision[static_cast<std::size_t>(index)]));
}

}  // namespace config::features
