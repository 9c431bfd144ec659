#pragma once
// When the logger powers its sensors: a power-off delay chosen from a list, or, at system levels
// 3 and 4, one excitation mask per sensor supply whose bits name the conditions that enable it,
// with "Always" (bit 0) ruling out the others.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace config::features {

struct PowerDelay {
    std::string_view Text;
    std::int16_t Seconds;
};
inline constexpr std::array<PowerDelay, 7> kPowerDelays = {{{"Never", 0},
                                                            {"After 5 Secs", 5},
                                                            {"After 15 Secs", 15},
                                                            {"After 30 Secs", 30},
                                                            {"After 1 Minute", 60},
                                                            {"After 2 Minutes", 120},
                                                            {"After 5 Minutes", 250}}};
/// An entry of the delay list.
struct PowerDelayEntry {
    std::string Text;
    std::int16_t Seconds = 0;
};
/// The entries the list offers over a stored delay: the seven, and where none carries the stored
/// delay (one a logger or another program set), that delay as an entry of its own at the end
/// ("After 7 Secs"), so that it is shown as itself and kept until another is chosen.
std::vector<PowerDelayEntry> powerDelayEntries(std::int16_t stored);
/// The entry of `entries` that carries a stored delay; the first where none does.
int powerDelayItem(const std::vector<PowerDelayEntry>& entries, std::int16_t seconds);
/// A stored delay as the list shows it ("After 30 Secs", "After 7 Secs").
std::string powerDelayText(std::int16_t seconds);

/// Whether the window of a system level is the one of the excitation masks.
bool usesExcitationMasks(std::int16_t systemLevel);

/// The supplies, one tab each; mask 5 has none and is carried unchanged.
inline constexpr std::array<std::string_view, 5> kSupplyNames = {"5 volts", "12 volts", "Adjustable",
                                                                 "+/- 15 volts", "20 volts"};
inline constexpr std::array<std::string_view, 8> kExcitationNames = {
    "&Always",     "&Engine On",  "&Car Moving", "&Logging",
    "&USB Online", "&Battery OK", "&Switch 3",   "S&witch 4"};

/// The eight condition boxes of the shown supply and the "Always" rule: ticking "Always" clears
/// and disables the others; clearing it enables them again as they are.
class ExcitationBoxes {
public:
    void setTick(int box, bool ticked);
    bool ticked(int box) const { return m_ticked[static_cast<std::size_t>(box)]; }
    bool enabled(int box) const { return m_enabled[static_cast<std::size_t>(box)]; }
    /// As the window opens on a mask: every box from its bit, then the rule once more.
    void open(std::int16_t mask);
    /// As a tab is shown: "Always" first, then boxes 1 to 7.
    void show(std::int16_t mask);
    /// The mask of the ticked boxes (bits 0..7 only).
    std::int16_t mask() const;

private:
    void applyAlways();

    std::array<bool, 8> m_ticked{};
    std::array<bool, 8> m_enabled{true, true, true, true, true, true, true, true};
};

}  // namespace config::features
