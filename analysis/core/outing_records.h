#pragma once
// The in-memory records of the analysis program: folders of outings, and per outing its
// channels, laps and per-lap channel caches. Every analysis window reads these records;
// the outing data core fills them. 16-bit booleans are -1 (true) and 0 (false) as stored.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/core/data_file_header.h"
#include "analysis/core/options.h"
#include "analysis/core/sample_array.h"
#include "shared/car_features.h"
#include "shared/math/constant_record.h"

namespace analysis::core {

inline constexpr std::int16_t kTrue = -1;
inline constexpr std::int16_t kFalse = 0;
inline constexpr int kFolderCount = 16;
inline constexpr int kOutingSlots = 16;
/// A logger data file of this serial number holds converted engineering values (floats).
inline constexpr std::int32_t kConvertedSerial = 9999;
/// `LapsDisplayed` value of the Entire Outing view.
inline constexpr std::int16_t kEntireOuting = 255;
/// Lap colour index meaning "each channel in its own colour".
inline constexpr std::uint16_t kOwnChannelColours = 65535;

/// Channel type codes recognised from channel names.
enum class ChannelType : std::int16_t {
    Standard = 0,
    LateralG = 1,
    Distance = 2,
    FuelUsed = 3,
    Gyro = 4,
    SystemSpeed = 5,
    LapCount = 6,
    LapTime = 7,
    SplitTime = 8,
    BoxSerial = 9,
    Rpm = 10,
    Mpg = 11,
    LapDistance = 12,
    Throttle = 13,
    GpsLat = 14,
    GpsLong = 15,
    GpsAlt = 16,
};
inline constexpr int kSpecialChannelTypes = 16;

/// Statistics of a channel over the zoomed window of one lap.
struct RangeStatistics {
    float Minimum = 0.0f;
    std::int32_t MinimumIndex = 0;
    float Maximum = 0.0f;
    std::int32_t MaximumIndex = 0;
    float Average = 0.0f;
    float StandardDeviation = 0.0f;
    std::int16_t Valid = kFalse;
    /// True when the window held no sample: the values mean nothing and autoscale and
    /// read-outs skip the group.
    std::int16_t Empty = kFalse;
};

/// One value bin of a lap channel's histogram: a value v belongs to it when Low <= v < High.
struct HistogramBin {
    float Low = 0.0f;
    float High = 0.0f;
    std::int32_t Count = 0;
};

/// One channel of one lap: its samples and what is derived from them, each behind a flag.
struct LapChannelRecord {
    SampleArray Samples;
    std::int16_t SamplesValid = kFalse;
    std::vector<float> Spectrum;
    std::int16_t SpectrumValid = kFalse;
    std::int16_t Shown = kFalse;
    std::int32_t ColourIndex = 0;
    RangeStatistics TimeStatistics;
    RangeStatistics DistanceStatistics;
    std::int16_t EventIndex = 0;
    /// The sample steps the histogram's counts stand for: the divisor of every bin fraction.
    std::int32_t HistoSampleCount = 0;
    /// The histogram's bins, one more record than the folder's bin count (the last stays zero).
    std::vector<HistogramBin> Bins;
    std::int16_t TileNumber = 0;
    std::int16_t TileField = 0;
};

/// The channel records of one lap, made when the lap's channels are first used rather than
/// when the outing opens: an outing holds a record for each of its channels in each lap, and
/// most laps are never looked at. The size is known without them; any other use (a read
/// included: the records are used from one thread) makes them, blank, each in the colour the
/// last colour reset gave its channel.
class LapChannels {
public:
    using value_type = LapChannelRecord;
    using iterator = std::vector<LapChannelRecord>::iterator;
    using const_iterator = std::vector<LapChannelRecord>::const_iterator;

    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    /// Whether the records have been made.
    bool made() const { return m_records.size() == m_count; }

    LapChannelRecord& operator[](std::size_t i) { return records()[i]; }
    const LapChannelRecord& operator[](std::size_t i) const { return records()[i]; }
    LapChannelRecord& at(std::size_t i) { return records().at(i); }
    const LapChannelRecord& at(std::size_t i) const { return records().at(i); }
    LapChannelRecord& front() { return records().front(); }
    const LapChannelRecord& front() const { return records().front(); }
    LapChannelRecord& back() { return records().back(); }
    const LapChannelRecord& back() const { return records().back(); }
    iterator begin() { return records().begin(); }
    iterator end() { return records().end(); }
    const_iterator begin() const { return records().begin(); }
    const_iterator end() const { return records().end(); }

    /// `count` blank records, made when first used.
    void assign(std::size_t count);
    /// `count` copies of a record, made now.
    void assign(std::size_t count, const LapChannelRecord& record);
    /// Keeps the first `count` records; records added are blank.
    void resize(std::size_t count);
    void clear() { assign(0); }
    /// Gives channel c the colour colours[c]: at once to records made, else when they are made.
    void resetColours(std::shared_ptr<const std::vector<std::int32_t>> colours);

private:
    std::vector<LapChannelRecord>& records() const {
        if (!made()) make();
        return m_records;
    }
    void make() const;

    std::size_t m_count = 0;
    mutable std::vector<LapChannelRecord> m_records;
    // The colours of the records not yet made, for the first m_coloured of them.
    mutable std::shared_ptr<const std::vector<std::int32_t>> m_colours;
    std::size_t m_coloured = 0;
};

/// One lap of an outing; the record after the last lap (index = lap count) closes it.
struct LapRecord {
    std::int16_t Shown = kFalse;
    std::int32_t BeaconTime = 0;  // ms from the start of the file's data
    float BeaconDistance = 0.0f;
    float DistanceCorrection = 0.0f;
    std::int16_t Hidden = kFalse;
    std::uint16_t LapColourIndex = 0;
    LapChannels Channels;
};

/// One channel of an outing: logged channels, then the three calculated channels, then the
/// math channels.
struct ChannelRecord {
    std::int16_t ChannelId = 0;
    std::array<char, 16> ShortName{};
    std::array<char, 32> ChannelName{};
    std::array<char, 16> Units{};
    float ScaleMinimum = 0.0f;
    float ScaleMaximum = 0.0f;
    std::int16_t GroupIndex = 0;
    std::int16_t SmoothPoints = 0;
    std::int16_t Security = 0;
    std::int16_t AutoScale = 0;
    std::int16_t ChannelType = 0;
    std::int16_t Decimals = 0;
    std::int16_t ColourIndex = 0;
    std::int16_t FftDecimals = 0;
    std::int16_t BytesPerSample = 0;
    std::int16_t DescriptorIndex = 0;
    float EventLimit = 0.0f;
    float SpareValue = 0.0f;
    std::int16_t EventFlag = 0;
    std::int16_t EventCondition = 0;
    std::int16_t FftAutoScale = 0;
    std::int16_t FilterType = 0;
    std::int16_t FilterWindow = 0;
    std::int16_t KernelLength = 0;
    std::int16_t LowCutoff = 0;   // hundredths of a hertz
    std::int16_t HighCutoff = 0;  // hundredths of a hertz
    std::int16_t DashPrecision = 0;
    std::int16_t TileBottomPercent = 0;
    std::int16_t TileTopPercent = 0;
    float FftScaleMinimum = 0.0f;
    float FftScaleMaximum = 0.0f;
    float TimeScaleMaximum = 0.0f;
    float TimeScaleMinimum = 0.0f;
    float DistanceScaleMaximum = 0.0f;
    float DistanceScaleMinimum = 0.0f;
    float FftScaleInUseMaximum = 0.0f;
    float FftScaleInUseMinimum = 0.0f;
    float SampleRate = 0.0f;               // samples per ms
    std::int32_t SampleBlockPosition = 0;  // 1-based file position
    std::int32_t SampleBlockLength = 0;    // bytes
    // Calibration copied from the data file header when the outing opens.
    std::array<std::int32_t, 13> RawPoints{};
    std::array<float, 13> EngineeringPoints{};
    float CoefficientA = 0.0f;
    float CoefficientB = 0.0f;
    float CoefficientC = 0.0f;
    float ZeroOffset = 0.0f;
    std::int16_t CalibrationMethod = 0;
    std::int16_t LastPointIndex = 0;
    // The bytes of the descriptor this record took its settings from, as they were then (none:
    // the record has no descriptor it may be stored in). Storing the settings as the channel's
    // default goes only over these bytes.
    std::vector<std::uint8_t> DescriptorAsRead;
};

struct EngineHistoryRecord {
    std::array<std::int32_t, 3> Counters{};
};

/// A named constant of math expressions: a number as text, or a link "source!item".
using OutingConstant = shared::math::ConstantRecord;

/// Kinds of postfix tokens.
inline constexpr std::int16_t kTokenChannel = 0;      // text: channel index, three digits
inline constexpr std::int16_t kTokenMathChannel = 1;  // text: channel index, three digits
inline constexpr std::int16_t kTokenNumber = 2;       // text: the literal
inline constexpr std::int16_t kTokenOperator = 3;     // text: the operator or function word

struct PostfixToken {
    std::string Text;
    std::int16_t Kind = kTokenNumber;
    bool operator==(const PostfixToken&) const = default;
};

/// A math definition compiled for one outing; no tokens means nothing to compute.
struct CompiledMathRecord {
    std::vector<PostfixToken> Tokens;
    /// The expression with channel references ("$nnn", "@nnn") and constant values in place.
    std::string CompiledText;
    /// What the compiler made this record from, so an unchanged definition is not compiled
    /// again: the definition's expression, whether the record holds its compilation, and whether
    /// that overflowed (its message is shown at every compilation).
    std::string Expression;
    bool Compiled = false;
    bool Overflow = false;
};

/// A data file header's beacon count and beacon table, as the header holds them.
struct BeaconsInFile {
    std::int16_t Count = 0;
    std::vector<std::int32_t> Times;
    bool operator==(const BeaconsInFile&) const = default;
};

class OutingSampleStore;

/// One outing slot of a folder: one loaded logger data file.
struct OutingRecord {
    std::vector<ChannelRecord> Channels;  // 0 .. ChannelCount
    std::vector<LapRecord> Laps;          // 0 .. beacon count + 1
    std::vector<CompiledMathRecord> CompiledMath;
    /// The channel names and constant values the compiled math records were made with.
    std::string CompiledMathInputs;
    std::vector<OutingConstant> Constants;
    std::string DataFilePath;
    std::string DateText;
    std::string FileSizeText;
    std::string LongDateText;
    std::string OutingLabel;
    std::array<char, 16> HeaderMagic{};
    /// What marks the data file at DataFilePath as this outing's own; every write checks it.
    DataFileMark FileMark;
    /// The data file header's bytes as the outing read them (or the program last wrote them):
    /// the version every header field a window writes goes over.
    std::vector<std::uint8_t> HeaderRead;
    /// The beacon count and table of the data file as the last follow of it read them, where they
    /// are not those of HeaderRead (another program saved other beacons; the laps stay built from
    /// those of HeaderRead); none otherwise.
    std::optional<BeaconsInFile> BeaconsFollowed;
    std::array<char, 8> DataVersion{};
    std::int16_t ChecksumWord = 0;
    std::int16_t FirmwareWord = 0;
    std::int16_t MemorySizeCode = 0;
    std::int32_t LoggerSerial = 0;
    std::string ClockText;
    std::int16_t ResetCount = 0;
    std::array<char, 16> Driver{};
    std::array<char, 16> Track{};
    std::array<char, 8> Car{};
    std::array<char, 32> Comment1{};
    std::array<char, 32> Comment2{};
    std::int16_t Loaded = kFalse;
    std::int16_t SessionNumber = 0;
    std::int16_t OutingNumber = 0;
    std::int16_t LapNumber = 0;
    std::int16_t LapCount = 0;
    std::int16_t PaceLaps = 0;
    std::int16_t CountedLaps = 0;
    std::int16_t WrapFlag = 0;
    std::int32_t EngineCounterFirst = 0;
    std::int16_t LoggedChannelCount = 0;
    std::int16_t ChannelCount = 0;
    std::int16_t FastLap = 0;
    std::int16_t CurrentLap = 0;
    /// The lap that was current when the folder entered Entire Outing.
    std::int16_t RememberedLap = 0;
    /// Channel index of each special channel type 1..16 (element type - 1); -1 for none.
    std::array<std::int16_t, kSpecialChannelTypes> SpecialChannels{};
    std::int16_t UnitsFlag = 0;
    std::array<char, 16> EngineName{};
    std::int16_t EngineSerial = 0;
    std::array<shared::LogbookEntry, 8> EngineLogEntries{};
    std::array<std::int32_t, 6> EngineCounters{};
    std::uint32_t FileTimeLow = 0;
    std::uint32_t FileTimeHigh = 0;
    std::int16_t EngineLogbookWord = 0;
    std::array<EngineHistoryRecord, 8> EngineHistory{};
    std::array<shared::TelltaleEntry, 16> TellTales{};  // ChannelId: the watched channel
    std::int32_t SampleDataEnd = 0;                     // 1-based position behind the last sample block
    std::array<shared::DigitalChannelSetting, 8> DigitalChannels{};
    std::int16_t OldVersion = kFalse;
    std::int16_t Hidden = kFalse;
    std::int16_t SplitRecordCount = 0;
    std::array<std::int32_t, 9> SplitRecord{};
    std::int16_t RateFlagWord = 0;
    /// Decoded samples of the logged channels, shared by the lap windows of this outing.
    std::shared_ptr<OutingSampleStore> SampleStore;

    std::int16_t specialChannel(ChannelType type) const {
        return SpecialChannels[static_cast<std::size_t>(type) - 1];
    }
    void setSpecialChannel(ChannelType type, std::int16_t index) {
        SpecialChannels[static_cast<std::size_t>(type) - 1] = index;
    }
    /// The three calculated channels follow the logged ones.
    std::int16_t calculatedTimeChannel() const { return LoggedChannelCount; }
    std::int16_t calculatedDistanceChannel() const {
        return static_cast<std::int16_t>(LoggedChannelCount + 1);
    }
    std::int16_t calculatedLongGChannel() const { return static_cast<std::int16_t>(LoggedChannelCount + 2); }
};

/// A zoom of the time graphs: ms from the start of every lap.
struct TimeZoom {
    std::int32_t Start = 0;
    std::int32_t End = 0;
};

/// A zoom of the distance graphs: distance from the start of every lap.
struct DistanceZoom {
    float Start = 0.0f;
    float End = 0.0f;
};

inline constexpr int kZoomUndoDepth = 10;

class MathChannelEvaluator;

/// One of the analysis program's 16 folders: its outings and its view state.
struct FolderRecord {
    /// The evaluator of the math channels that requests without one of their own use.
    MathChannelEvaluator* Math = nullptr;
    std::array<OutingRecord, kOutingSlots> Outings{};
    TimeZoom TimeZoomRange;
    DistanceZoom DistanceZoomRange;
    std::array<TimeZoom, kZoomUndoDepth> TimeZoomUndo{};
    std::int16_t TimeZoomUndoCount = 0;
    std::array<DistanceZoom, kZoomUndoDepth> DistanceZoomUndo{};
    std::int16_t DistanceZoomUndoCount = 0;
    float CursorTime = 0.0f;  // ms from the start of every lap
    float CursorDistance = 0.0f;
    /// The axis channel's value at the cursor, in its units.
    float CursorValue = 0.0f;
    /// The shown lap with the longest span over LapsDisplayed laps: the end of both zoom windows.
    std::int16_t ReferenceOuting = 0;
    std::int16_t ReferenceLap = 0;
    /// The frequency window's range, twice the frequency in Hz, and whether the user chose it.
    float FreqRangeStart = 0.0f;
    float FreqRangeEnd = 0.0f;
    std::int16_t FreqRangeSet = kFalse;
    std::int16_t DatumOuting = 0;
    std::int16_t DatumLap = 0;
    std::int16_t LapsDisplayed = 1;      // kEntireOuting for Entire Outing
    std::int16_t StackedBands = kFalse;  // the TileGraphs option
    std::string FolderName;
    std::string TrackFile;
    std::int16_t UpdateOnNewData = kFalse;
    std::int16_t UpdateOnTelemetry = kFalse;
    std::int16_t ReportsOutOfDate = kFalse;   // the next redraw reruns the open reports
    std::int32_t MinimumLapTime = 0;          // seconds
    std::int16_t TrackCorrectionPercent = 0;  // percent
    /// The folder has a tab.
    std::int16_t InUse = kFalse;
    /// The outing slot, and the channel index, the folder's commands act on.
    std::int16_t CurrentOuting = 0;
    std::int16_t CurrentChannel = 0;
    FolderOptions Options;
    /// The histogram window's results of its last redraw: the largest bin fraction, the shown
    /// lap channels (hidden outings and laps included), and the combined histogram's totals.
    float HistoMaxFraction = 0.0f;
    std::int16_t ShownTraceCount = 0;
    std::vector<float> HistoTotalBins;
    float HistoTotalCount = 0.0f;
    /// A stored last-state outing whose file is there but could not be opened in this run (a
    /// link to a share that is offline, no permission): its slot and its stored values (name,
    /// text), written back at close so it comes back once the file can be read again.
    struct KeptOuting {
        std::int16_t Slot = 0;
        std::vector<std::pair<std::string, std::string>> Values;
    };
    std::vector<KeptOuting> KeptOutings;
};

}  // namespace analysis::core
