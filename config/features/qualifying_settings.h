#pragma once
// Qualifying mode of a car: up to eight splits with their times and distances, the lap time
// they add up to, the lamp and its options; typed in or imported from a qualifying mode
// file that the analysis program exports.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "config/features/logging_table.h"
#include "shared/car_config.h"

namespace config::features {

inline constexpr std::size_t kQualifyingSplits = 8;
inline constexpr const char* kQualifyTitle = "Qualify Mode";

/// The window's boxes as texts, and its choices.
struct QualifyingFields {
    std::array<std::string, kQualifyingSplits> Times;      // seconds
    std::array<std::string, kQualifyingSplits> Distances;  // whole units
    int SplitCount = 1;                                    // 1..8, 0 none selected
    bool Lamp = false, SelfLearning = false, DistanceBased = false;
    std::array<bool, 4> Lamps{};  // green, yellow, orange, red
    std::string LampOn;           // seconds
    std::string Comment;          // of the last import
};

QualifyingFields loadQualifying(const shared::CarConfig& record);
/// A change of the split count: the boxes above it are reset to zero.
void applySplitCount(QualifyingFields& fields, int count);
/// "Lap Time :": the times of splits 1 to the count added up, as minutes and seconds.
std::string qualifyingLapText(const QualifyingFields& fields);
/// A box's text after Enter or losing the focus, limited to its range.
std::string splitTimeOnLeave(std::string_view text);
std::string splitDistanceOnLeave(std::string_view text);
std::string lampOnLeave(std::string_view text);

/// Import of a qualifying mode file's text into the fields: the refusal of a file without
/// the heading, else the fields with the comment, the splits and their count.
std::variant<Refusal, QualifyingFields> importQualifying(std::string_view fileText, QualifyingFields fields);

/// Which of the window's values the user set (typed, chosen, imported, or reset by a change of
/// the split count). OK stores those alone: the record keeps every other value as it holds it,
/// also one the window shows only in part (a split count outside 1..8, a time beyond what its box
/// takes, flag bits no check box stands for).
struct QualifyingSet {
    std::array<bool, kQualifyingSplits> Times{};
    std::array<bool, kQualifyingSplits> Distances{};
    bool SplitCount = false, LampOn = false;
    bool Lamp = false, SelfLearning = false, DistanceBased = false;
    std::array<bool, 4> Lamps{};
    /// Every value set, as an import followed by OK sets them.
    static QualifyingSet everything();
};

/// OK: stores the fields set. The lap time is the sum of the eight split times as the record then
/// holds them, worked out when a time was set. Values that do not fit their 16-bit fields (a lap
/// time above 327.67 s, an imported split time above 327.67 s or distance above 32,767) are
/// refused with a message before anything is stored.
std::optional<Refusal> storeQualifying(const QualifyingFields& fields, const QualifyingSet& set,
                                       shared::CarConfig& record);

}  // namespace config::features
