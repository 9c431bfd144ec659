#pragma once
// The engine log book inside the car configuration record, which the logger keeps: what each
// slot of CarConfig::EngineLogbookTotals (0x80) and of each entry of
// CarConfig::EngineLogbookCounters (0xA0 + 12 x entry) holds. EngineLogbookWord (0x98) is the
// maximum engine speed, a signed word; the entries' channels and limits are LogbookEntries.

#include <cstddef>

namespace shared {

struct EngineLogbookTotal {
    static constexpr std::size_t kRunTimeS = 0;        // 0x80 engine run time, seconds
    static constexpr std::size_t kDistanceSecond = 1;  // 0x84 distance count, second part (first: HeadLong12)
    static constexpr std::size_t kStartTimeLow = 2;    // 0x88 log book start, file time low half
    static constexpr std::size_t kStartTimeHigh = 3;   // 0x8C high half
    static constexpr std::size_t kFullLoadTimeS = 4;   // 0x90 run time under full load, seconds
    static constexpr std::size_t kTotalRevs = 5;       // 0x94 total engine revolutions
};

struct EngineLogbookCounter {
    static constexpr std::size_t kTotalTimeMs = 0;    // +0 total time beyond the limit
    static constexpr std::size_t kLongestTimeMs = 1;  // +4 longest time beyond the limit
    static constexpr std::size_t kMaximumBits = 2;    // +8 maximum value reached, float bits
};

}  // namespace shared
