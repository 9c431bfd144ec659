#pragma once
// The channel descriptor file "CHANNEL.DSC" of the setup folder: a 256-byte header with the
// ten channel group names, then one 128-byte descriptor per channel (name, units, scales,
// display, filter and event settings). Every program of the suite reads it; both GUI
// programs write single descriptors back.
//
// The file is a file of records: a writer writes only the fields of a descriptor (and the header
// fields) it changed, merged at the field with the file as it stands (platform/core/field_merge.h).
// Another program's change to any other field or record is kept; a field changed both there and
// here, unalike, fails the write with ErrorCode::Changed naming it and both values ("descriptor 12
// (Brake Press), units"), and the caller may ask the user and write again confirming the fields
// the error carries.
// An appending writer writes only where the file still ends where it found the end, so two
// programs appending at once never give two descriptors one index.
//
// Errors carry the text to show; the title of the message box is the one named beside
// each function.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_merge.h"
#include "platform/core/file_stamp.h"
#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "shared/car_field_io.h"
#include "shared/message_titles.h"

namespace shared {

inline constexpr std::string_view kChannelDescriptorFileName = "CHANNEL.DSC";
inline constexpr std::string_view kChannelDefinitionFileName = "CHANNEL.DEF";
/// The magic of every descriptor file written by the suite: "ZAQ V8.0 DEF" and four blanks.
inline constexpr std::string_view kDscMagic = "ZAQ V8.0 DEF    ";
inline constexpr std::size_t kChannelGroupCount = 10;
inline constexpr std::size_t kChannelIdCount = 1024;

// Message titles and texts.
inline constexpr std::string_view kReadChannelsTitle = "Read Channels";
inline constexpr std::string_view kDescriptorFileMissingText = "Error: Channel descriptor file not found";
/// The headline of a descriptor file that is there but cannot be used; the file and why follow.
inline constexpr std::string_view kDescriptorFileUnusableText =
    "Error: Channel descriptor file cannot be used";
inline constexpr std::string_view kAddConfigurationTitle = "Add Configuration";
/// What a dialog shows when a descriptor it stores cannot be written.
inline constexpr const char* kUnableToWriteDescriptorText = "Unable to write CHANNEL.DSC";
inline constexpr std::string_view kConvertDefinitionsTitle = "Convert Definitions";
inline constexpr std::string_view kLoadConfigurationTitle = "Load Configuration";

/// One channel descriptor, 128 bytes. Text fields are Windows-1252, blank padded.
struct ChannelDescriptor {
    static constexpr std::size_t kSize = 128;

    std::array<char, 32> ChannelName{};    // +0
    std::array<char, 16> ChannelUnits{};   // +32
    float LowerScale = 0.0f;               // +48 fixed graph scale
    float UpperScale = 0.0f;               // +52
    std::int16_t GroupIndex = 0;           // +56 channel group 0..9
    std::int16_t SmoothPoints = 0;         // +58
    std::int16_t Security = 0;             // +60 -1/0
    std::int16_t AutoScale = 0;            // +62 -1 auto, 0 fixed
    std::int16_t ChannelType = 0;          // +64 special channel type code
    std::int16_t GraphDecimals = 0;        // +66 0..4
    std::int16_t ColourIndex = 0;          // +68 palette index 0..19
    std::int16_t FftDecimals = 0;          // +70
    std::int16_t DataLength = 0;           // +72 bytes per raw sample: 1, 2, 4 or 8
    std::int16_t SpareWord = 0;            // +74 carried along
    std::int16_t Available = 0;            // +76 -1 when the id exists on the loaded car
    std::int16_t DescriptorIndex = 0;      // +78 the record's own number in the file
    float EventLimit = 0.0f;               // +80 level the event condition is tested against
    float SpareValue = 0.0f;               // +84 carried along
    std::int16_t EventFlag = 0;            // +88 -1 events marked
    std::int16_t EventCondition = 0;       // +90 condition bits
    std::int16_t FftAutoScale = 0;         // +92 -1 automatic spectrum scale
    std::int16_t FilterType = 0;           // +94 0 none .. 5 band-reject
    std::int16_t FilterWindow = 0;         // +96
    std::int16_t FilterKernel = 0;         // +98
    std::int16_t LowCutoff = 0;            // +100 Hz x 100
    std::int16_t HighCutoff = 0;           // +102 Hz x 100
    std::int16_t DashPrecisionDigits = 0;  // +104 0..2
    std::int16_t ScreenMin = 0;            // +106 tile bottom, percent
    std::int16_t ScreenMax = 0;            // +108 tile top, percent 1..100
    float FftScaleMin = 0.0f;              // +110
    float FftScaleMax = 0.0f;              // +114
    std::array<char, 10> SpareText{};      // +118 carried along

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.ChannelName, s.ChannelUnits, s.LowerScale, s.UpperScale, s.GroupIndex, s.SmoothPoints, s.Security,
          s.AutoScale, s.ChannelType, s.GraphDecimals, s.ColourIndex, s.FftDecimals, s.DataLength);
        v(s.SpareWord, s.Available, s.DescriptorIndex, s.EventLimit, s.SpareValue, s.EventFlag,
          s.EventCondition, s.FftAutoScale, s.FilterType, s.FilterWindow, s.FilterKernel, s.LowCutoff,
          s.HighCutoff, s.DashPrecisionDigits, s.ScreenMin, s.ScreenMax, s.FftScaleMin, s.FftScaleMax,
          s.SpareText);
    }
    bool operator==(const ChannelDescriptor&) const = default;
};
static_assert(storedSize<ChannelDescriptor>() == ChannelDescriptor::kSize);

/// The 256-byte header of the descriptor file.
struct ChannelDescriptorHeader {
    static constexpr std::size_t kSize = 256;

    std::array<char, 16> DscMagic{};                                    // 0
    std::array<char, 8> DscVersion{};                                   // 16 kept as read
    std::array<std::array<char, 16>, kChannelGroupCount> GroupNames{};  // 24
    std::array<std::uint8_t, 72> Reserved{};                            // 184 written as zeros

    template <class V, class S>
    static constexpr void visit(V& v, S& s) {
        v(s.DscMagic, s.DscVersion, s.GroupNames, s.Reserved);
    }
    bool operator==(const ChannelDescriptorHeader&) const = default;
};
static_assert(storedSize<ChannelDescriptorHeader>() == ChannelDescriptorHeader::kSize);

/// The fields of a descriptor as a save merges them and a box names and shows them ("units":
/// "psi"). The name merges as a field too: a writer that must find its channel in the record
/// checks the name itself (UpdateChannelDescriptor).
std::shared_ptr<const platform::RecordLayout> descriptorLayout();

/// The 128 bytes of a descriptor as the file stores it.
std::vector<std::uint8_t> descriptorBytesOf(const ChannelDescriptor& descriptor);

/// The bytes `asRead` of a descriptor with each field where `after` differs from `before` taken
/// from `after`: what a window changed of a descriptor, over the bytes it opened on (a field it
/// did not change is the field as read, whatever the window's copy holds of it). Bytes that are no
/// whole descriptor give `after` whole.
std::vector<std::uint8_t> changedDescriptorFields(std::span<const std::uint8_t> asRead,
                                                  const ChannelDescriptor& before,
                                                  const ChannelDescriptor& after);

/// Byte offset of descriptor k in the file.
constexpr std::uint64_t descriptorOffset(std::int64_t k) {
    return ChannelDescriptorHeader::kSize + ChannelDescriptor::kSize * static_cast<std::uint64_t>(k);
}

/// Descriptors a file of this length holds: (length - 256) / 128, rounded half to even.
std::int64_t descriptorCountOfLength(std::uint64_t fileLength);

/// Bytes as a file held them when it was read, never changed in place: tables that hold the
/// same read share one copy of them, so a table is handed on without copying the file.
class BytesAsRead {
public:
    BytesAsRead() = default;
    BytesAsRead(std::vector<std::uint8_t> bytes)  // NOLINT: taken as the bytes themselves
        : m_bytes(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))) {}

    const std::vector<std::uint8_t>& bytes() const { return m_bytes ? *m_bytes : none(); }
    operator const std::vector<std::uint8_t>&() const { return bytes(); }  // NOLINT: read as the vector
    std::size_t size() const { return bytes().size(); }
    bool empty() const { return bytes().empty(); }
    const std::uint8_t* data() const { return bytes().data(); }
    auto begin() const { return bytes().begin(); }
    auto end() const { return bytes().end(); }
    std::uint8_t operator[](std::size_t k) const { return bytes()[k]; }

    friend bool operator==(const BytesAsRead& a, const BytesAsRead& b) {
        return a.m_bytes == b.m_bytes || a.bytes() == b.bytes();
    }
    friend bool operator==(const BytesAsRead& a, const std::vector<std::uint8_t>& b) {
        return a.bytes() == b;
    }

private:
    static const std::vector<std::uint8_t>& none() {
        static const std::vector<std::uint8_t> empty;
        return empty;
    }
    std::shared_ptr<const std::vector<std::uint8_t>> m_bytes;
};

/// The descriptor file in memory, as last read.
struct ChannelDescriptorTable {
    std::array<char, 16> DscMagic{};
    std::array<char, 8> DscVersion{};
    /// Group names without trailing blanks (UTF-8); a group named "Serial" is held as "Telltale".
    std::array<std::string, kChannelGroupCount> GroupNames;
    /// Descriptors 0 .. count - 1 in file order.
    std::vector<ChannelDescriptor> Descriptors;
    /// The file's bytes as read: what each record held then, which a writer must still find
    /// there before it writes the record. Shared, not copied, by the copies of the table.
    BytesAsRead AsRead;
    /// What the read came to: Loaded, and read only in part when bytes follow the last whole
    /// descriptor (they are kept, and said once by the program that reads the file at start).
    platform::FileState State;

    std::int16_t DescriptorCount() const { return static_cast<std::int16_t>(Descriptors.size()); }
};

/// The descriptors of the channel ids 0..1023 of the loaded car; entry 1023 is "Not Selected".
struct CarChannelTable {
    std::vector<ChannelDescriptor> Entries = std::vector<ChannelDescriptor>(kChannelIdCount);
    /// Each entry as it stood when it was taken from the file or last written: a writer writes
    /// only the entries that differ from it, so what a window did not change is not written.
    std::vector<ChannelDescriptor> Settled;
    /// The bytes of each entry's descriptor in the file when the entry was settled; empty where
    /// the file held none.
    std::vector<std::vector<std::uint8_t>> SettledAsRead;

    /// Takes every entry as it stands for what the file holds, with the descriptors' bytes as
    /// the table last read them: the program's own settings of an entry (availability, channel
    /// type) are then not written until the user changes the entry.
    void settle(const ChannelDescriptorTable& table);
};

/// The bytes of descriptor `index` as the table read them; empty beyond the table.
std::vector<std::uint8_t> descriptorBytesAsRead(const ChannelDescriptorTable& table, std::int64_t index);

/// The name of a descriptor in messages: "descriptor 12 (Brake Press)".
std::string descriptorRecordName(std::int64_t index, const ChannelDescriptor& descriptor);

/// What a program says once when the file was read in part (bytes after its last whole
/// descriptor); empty when it was read whole.
std::string partlyReadText(const ChannelDescriptorTable& table);

/// The path of the descriptor file in a setup folder (existing name matched without regard to case).
std::string ChannelDescriptorPath(std::string_view setupDirectory);

/// The key two names are compared by: trailing blanks removed, upper case, cut to 16 bytes.
std::string DescriptorNameKey(std::span<const char> name);

/// A DescriptorNameKey held in place, without an allocation.
struct DescriptorKey {
    std::array<char, 16> bytes{};
    std::uint8_t length = 0;

    std::string_view view() const { return {bytes.data(), length}; }
    bool operator==(const DescriptorKey&) const = default;
};
DescriptorKey descriptorKeyOf(std::span<const char> name);

/// The first descriptor whose name matches an analog tag id by DescriptorNameKey; -1 when none.
std::int32_t FindAnalogDescriptor(const ChannelDescriptorTable& table, std::span<const char> tagId);

/// Sets the settings of a new descriptor: units blank, scale 0..5, decimals 1, data length 2,
/// spectrum auto scale on, cut-offs 500 and 1000, tile 0..100, spectrum scale 0..100, the rest
/// zero. Name, group index, SpareWord, Available, DescriptorIndex and SpareText are kept.
void SetDefaultDescriptorSettings(ChannelDescriptor& descriptor);

/// Reads the header and every whole descriptor. Only a file that is not there at all gives
/// kDescriptorFileMissingText alone, as NotFound; a file that is there and cannot be used (a
/// link to nothing, a folder, a FIFO, no permission, empty, shorter than its header, not
/// beginning with the heading "ZAQ V8.0 DEF") gives kDescriptorFileUnusableText, then the file
/// and why, under another code. Title kReadChannelsTitle. Bytes after the last whole descriptor
/// (a Ctrl-Z of an editor, a descriptor cut short) are kept and leave the table's State read only
/// in part (partlyReadText). The table is changed only when the read succeeds.
platform::Status ReadChannelDescriptors(std::string_view setupDirectory, ChannelDescriptorTable& table);

/// The same, for a reader that says for itself what became of the file: Absent when nothing is
/// at its path, Unusable with the reason when it is there and cannot be used (as above, or cut
/// above), else Loaded with the version read (in part, as above). The table changes only when
/// Loaded.
platform::FileState ReadChannelDescriptorFile(std::string_view setupDirectory, ChannelDescriptorTable& table);

/// The descriptor file's table as last parsed (its bytes are the table's AsRead).
struct ChannelDescriptorCache {
    ChannelDescriptorTable Table;
    /// Counts the parses, so what is made from the table knows when to be made again.
    std::uint64_t Parses = 0;
    /// The file's stamp when it had settled before the bytes were read: while the file keeps
    /// it, the bytes are the file's and it is not read again.
    std::optional<platform::FileStamp> Stamp;
};

/// The same through the cache: a file that still has the settled stamp of the cached bytes is
/// not read; else it is read afresh and parsed only when its bytes differ from those the cache
/// was parsed from; the cache then holds the new bytes and table.
platform::Status ReadChannelDescriptors(std::string_view setupDirectory, ChannelDescriptorTable& table,
                                        ChannelDescriptorCache& cache);

/// Writes the group names held in memory that differ from those the table read, each into its
/// field of the header ("group name 2 (Brakes)" for the third, named Brakes when read: the groups
/// are numbered 0 to 9 as the windows list them); the rest of the header and the
/// descriptors are not touched; then the file is read again. A missing file is made with the
/// header alone, unless the table was read from it (it was removed since). Title
/// kSaveFileTitle. Like every
/// writer below, it refuses to write into a file that is there and is no descriptor file, or that
/// was read only in part unless `intent` is Confirmed, and fails with Changed when a field it
/// writes changed since it was read.
platform::Status WriteChannelGroups(std::string_view setupDirectory, ChannelDescriptorTable& table,
                                    platform::WriteIntent intent = platform::WriteIntent::Own);

/// The group (numbered from 0) whose name a change that a refused WriteChannelGroups found names,
/// or nothing for a change of anything else.
std::optional<std::size_t> GroupOfChange(const platform::FileChange& change);

/// Leaves out of the next WriteChannelGroups the groups whose names `changes` (what a refused
/// WriteChannelGroups found changed meanwhile) name: each takes again the name the table read,
/// so only the other groups are written. The groups left out, numbered from 0.
std::vector<std::size_t> LeaveOutGroupNames(ChannelDescriptorTable& table,
                                            std::span<const platform::FileChange> changes);

/// Writes the car channel table entry of an id at its DescriptorIndex when it differs from the
/// entry as settled, then reads the file again (the entry is then settled with the descriptor as
/// the file holds it). Only the fields that differ from the settled entry are written, each
/// merged with the file at the field against the bytes the entry was settled with (or, for an
/// entry moved to another descriptor, the bytes the table read there). An id outside 0..1023 or an index
/// outside 0..count is refused. Title kSaveFileTitle.
platform::Status WriteChannelDescriptor(std::string_view setupDirectory, ChannelDescriptorTable& table,
                                        CarChannelTable& car, std::int16_t id,
                                        platform::WriteIntent intent = platform::WriteIntent::Own);

/// The same for several ids in one write: all of them are written, or none.
platform::Status WriteChannelDescriptors(std::string_view setupDirectory, ChannelDescriptorTable& table,
                                         CarChannelTable& car, std::span<const std::int16_t> ids,
                                         platform::WriteIntent intent = platform::WriteIntent::Own);

/// Names an on-board math id of the car channel table (4 bytes a sample) and writes its entry
/// as WriteChannelDescriptor does.
platform::Status NameMathChannel(std::string_view setupDirectory, ChannelDescriptorTable& table,
                                 CarChannelTable& car, std::int16_t id, std::string_view name,
                                 platform::WriteIntent intent = platform::WriteIntent::Own);

/// The same for the 64 analog ids 0..63 in one pass. Title kSaveFileTitle.
platform::Status WriteAnalogDescriptors(std::string_view setupDirectory, ChannelDescriptorTable& table,
                                        CarChannelTable& car,
                                        platform::WriteIntent intent = platform::WriteIntent::Own);

/// Appends the id's entry as a new descriptor behind the file's last one, stores the new
/// index in the entry and reads the file again. Title kSaveFileTitle.
platform::Status AppendChannelDescriptor(std::string_view setupDirectory, ChannelDescriptorTable& table,
                                         CarChannelTable& car, std::int16_t id);

/// How a channel the file held no descriptor for went into it.
enum class PendingWrite { Appended, Linked };
/// Writes `entry`, a channel the descriptor file held no descriptor for when the window showed it,
/// matched against the file as it stands at the write: where a descriptor of its name is there now
/// (the first, as a car load links a tag id), the entry takes its name and number and only the
/// fields the entry changed from `before` (what the window showed) are written into it, merged at
/// the field (Linked); otherwise the entry is appended behind the file's last descriptor
/// (Appended). The file is read again into `table`.
platform::Result<PendingWrite> WriteNewChannelDescriptor(std::string_view setupDirectory,
                                                         ChannelDescriptorTable& table,
                                                         ChannelDescriptor& entry,
                                                         const ChannelDescriptor& before);
/// Writes the entry of an id the descriptor file held no descriptor for when the entry was made
/// (a channel renamed to a new name, or one left so by following another program's save),
/// matched against the file as it stands at the write: where a descriptor of the channel's name is
/// there now (the first, as a car load links a tag id), the entry takes it and only the fields
/// the entry changed since it was settled are written into it, merged at the field (Linked);
/// otherwise the entry is appended behind the file's last descriptor (Appended). Either way the
/// file is read again and the entry settled as it holds it. Title kSaveFileTitle.
platform::Result<PendingWrite> WritePendingChannelDescriptor(std::string_view setupDirectory,
                                                             ChannelDescriptorTable& table,
                                                             CarChannelTable& car, std::int16_t id);

/// Takes back descriptors appended behind the first `keep`: the file is cut to its first `keep`
/// descriptors when what follows them is `appended` (the bytes as appended), then read again.
/// Anything else behind them (another program appended too, or changed what was appended) is
/// left as it is: Changed, naming the file. Title kSaveFileTitle.
platform::Status CutAppendedDescriptors(std::string_view setupDirectory, ChannelDescriptorTable& table,
                                        std::int64_t keep, std::span<const std::uint8_t> appended);

/// Appends a descriptor named as the buffer's ChannelName with the default settings, and then
/// what `settings` (when given) sets, behind the file's last one in one write (the buffer keeps
/// what was written, its DescriptorIndex the new index) and reads the file again, so the new
/// descriptor is the table's last. On failure the file is as it was (a record written in part
/// is cut off again), the text is "Error adding configuration - " and the record number as
/// three digits, then the file and the reason, title kAddConfigurationTitle, and the table is not
/// read again. A file with bytes after its last whole descriptor is refused so, saying so.
platform::Status AddDefaultChannelDescriptor(std::string_view setupDirectory, ChannelDescriptorTable& table,
                                             ChannelDescriptor& buffer,
                                             const std::function<void(ChannelDescriptor&)>& settings = {});

/// Rewrites descriptor `descriptor.DescriptorIndex` with the settings of a channel of that name,
/// then reads the file again. The record must hold the channel's name; the fields that differ
/// from the bytes the table read there are merged with the file at the field at the moment of
/// writing (a field another program changed too, unalike: Changed, naming the field and both
/// values); otherwise, and for an index outside the file, nothing is written and the text says
/// which record no longer matches. Confirming the records the error carries, the
/// record may have changed, but must still hold the name. Settings equal to those read write
/// nothing. The record's availability flag and spare text keep what the file holds. Title
/// kUpdateConfigurationTitle. A renamed channel passes the name it is still known by as
/// `knownName`: the record must then hold that name, and takes the new one. A copy made from
/// the descriptor at another time than the table's read (an outing's channel) passes the bytes
/// it was made from as `copyAsRead`: those are then the version the write goes over.
platform::Status UpdateChannelDescriptor(std::string_view setupDirectory, ChannelDescriptorTable& table,
                                         const ChannelDescriptor& descriptor, std::string_view knownName = {},
                                         platform::WriteIntent intent = platform::WriteIntent::Own,
                                         std::span<const std::uint8_t> copyAsRead = {});
inline constexpr std::string_view kUpdateConfigurationTitle = "Update Configuration";

/// Whether the table has a descriptor for every channel id 0..1023, as the car channel table
/// needs; else BadFormat with kDescriptorFileMissingText, the file and how many it holds
/// (title kReadChannelsTitle).
platform::Status CheckCarChannelCount(std::string_view setupDirectory, const ChannelDescriptorTable& table);
/// The file as a car cannot use it where the table has fewer descriptors than channel ids
/// (Unusable, saying how many it holds); none where it has enough.
std::optional<platform::FileState> tooFewForCar(std::string_view setupDirectory,
                                                const ChannelDescriptorTable& table);

/// What a follow of the descriptor file makes of a read of it another program's save asked for
/// (`read`, which filled `now`): the read is taken where neither is set.
struct FollowedDescriptorRead {
    /// Another program's save was running: the file is read again at the next follow.
    bool again = false;
    /// The file as it stands where the read cannot be taken and the copy keeps what was read
    /// before: Unusable where another program left it so (cut short below a descriptor for every
    /// channel id, garbled), which is said once and asked about before a save writes into it;
    /// otherwise (gone) it is followed once it is there again.
    std::optional<platform::FileState> left;
};
FollowedDescriptorRead followedDescriptorRead(std::string_view setupDirectory, const platform::Status& read,
                                              const ChannelDescriptorTable& now);

/// The descriptor file of a setup folder as a follow reads it again: the table read, and what the
/// follow makes of the read (followedDescriptorRead). A read that may wait on a share, which a
/// window makes off its thread.
struct FollowedDescriptors {
    ChannelDescriptorTable table;
    FollowedDescriptorRead read;
};
FollowedDescriptors readFollowedDescriptors(std::string_view setupDirectory);

/// Whether building the car channel table writes what it adds to the descriptor file.
enum class CarTableWrites {
    /// A car loaded: a descriptor for an analog tag id none matches is appended, an on-board math
    /// descriptor renamed after the definitions is written.
    Write,
    /// The table follows another program's save and writes nothing: an analog channel no
    /// descriptor matches is held with the DescriptorIndex kDescriptorNotInFile (appended by the
    /// next save of that channel), and a renamed math channel stays unsettled, so the next save
    /// of that channel writes the name.
    Defer,
};

/// The DescriptorIndex of a car channel table entry the descriptor file holds no descriptor for yet.
inline constexpr std::int16_t kDescriptorNotInFile = -1;

/// Builds the car channel table: analog ids 0..63 from the descriptor matching their tag id
/// (appending one named after the tag id when none matches), ids 64..1023 from the
/// descriptor of the same index, on-board math ids 192 + j renamed after the definitions
/// (written back when changed), entry 1023 "Not Selected". A file of fewer than 1024
/// descriptors is refused (CheckCarChannelCount). Write failures are reported after the
/// table is built. With CarTableWrites::Defer nothing is written (see there).
platform::Status BuildCarChannelTable(std::string_view setupDirectory, ChannelDescriptorTable& table,
                                      CarChannelTable& car, std::span<const std::array<char, 16>, 64> tagIds,
                                      std::span<const std::string> onboardMathNames,
                                      CarTableWrites writes = CarTableWrites::Write);

/// Creates "CHANNEL.DSC" from the older "CHANNEL.DEF": descriptors 0..255 copied, 256..1023
/// the GPS, PCU and undefined channels with default settings, the old ones from 256 on from
/// 1024 up. Only where no "CHANNEL.DSC" is at all: one that is there is never written over
/// (Refused). A missing "CHANNEL.DEF" gives "Can't create file : CHANNEL.DSC" (NotFound, title
/// kConvertDefinitionsTitle); one that cannot be used (shorter than its header, not beginning
/// with a heading "ZAQ V... DEF", too few or too many descriptors) gives that text, then the file
/// and why.
platform::Status ConvertChannelDef(std::string_view setupDirectory);

}  // namespace shared
