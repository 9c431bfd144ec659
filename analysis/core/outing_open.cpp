#include "analysis/core/outing_open.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

#include "analysis/core/data_file_header.h"
#include "analysis/core/laps.h"
#include "analysis/core/logger_data_file.h"
#include "analysis/core/outing_sample_store.h"
#include "platform/core/cp1252.h"
#include "platform/core/followed_file.h"
#include "platform/core/install_paths.h"
#include "shared/car_convert.h"
#include "shared/car_image_file.h"
#include "shared/folder_paths.h"
#include "shared/share_answer.h"

namespace analysis::core {
namespace {

using platform::ErrorCode;
constexpr std::int16_t kMaxBeacons = 255;

platform::Status headerError(std::string detail) {
    return platform::Status::fail(ErrorCode::BadFormat, std::move(detail));
}

// Why a file could not be used, as the box under the file's name gives it: the whole reason,
// through every wrapper (a journal left beside the file, its folder and why), less only a lead
// that names the file again ("Cannot open <path>: Permission denied" gives "Permission denied").
std::string reasonOf(const platform::Error& error, const std::string& fileName) {
    const std::string& text = error.message;
    const std::string named = " " + fileName + ": ";
    const auto at = text.find(named);
    if (at != std::string::npos && text.starts_with("Cannot ") && text.find(':') > at)
        return text.substr(at + named.size());
    return text;
}

std::string twoDigits(std::uint32_t v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); }

std::string threeDigits(int v) {
    std::string s = std::to_string(v < 0 ? -v : v);
    while (s.size() < 3) s.insert(s.begin(), '0');
    return v < 0 ? "-" + s : s;
}

// Converts an old-layout header as read; the file is rewritten when the user agrees or always
// converts, and only while it still holds the header that was read. A file whose share does not
// answer in time is said and left as it was.
// True when the converted header was written.
bool ConvertOldOuting(AnalysisSession& session, const std::string& fileName, OutingOpenServices& services,
                      std::vector<UserMessage>& messages) {
    const UserMessage writeError{"Convert Setup", "Error writing converted setup to disk"};
    // The record keeps every byte of the header it was read from.
    auto converted = shared::ConvertOldCarFile(session.LoadedHeader.toBytes());
    if (!converted) {
        messages.push_back(writeError);
        return false;
    }
    converted->FileMagic = session.LoadedHeader.FileMagic;
    platform::storeText(converted->FileVersion, session.ProgramVersion);
    const shared::CarConfig asRead = session.LoadedHeader;
    session.LoadedHeader = *converted;
    bool write = session.AlwaysConvert;
    if (!write && services.ShowAlert) {
        const std::string name = std::filesystem::path(fileName).filename().string();
        const AlertAnswer answer =
            services.ShowAlert("Convert Outing", "Convert " + name + " Outing to 8.0 format ?");
        if (answer.Accepted) {
            if (answer.DontWarn) session.AlwaysConvert = true;
            write = true;
        }
    }
    if (!write) return false;
    // The file may stand on a share: it is written off the calling window's thread, within the
    // bound. Past it the window goes on and the worker, once its share answers, writes nothing.
    auto givenUp = std::make_shared<std::atomic<bool>>(false);
    const auto written =
        shared::askWithin(fileName, [fileName, asRead, converted = session.LoadedHeader, givenUp] {
            return ConvertDataFileHeader(fileName, asRead, converted, givenUp.get());
        });
    if (!written) {
        givenUp->store(true);
        messages.push_back(
            {writeError.Title,
             writeError.Text + "\n\n" +
                 shared::cannotBeReached("The file", fileName, shared::notAnsweringWords(fileName)) + "\n\n" +
                 fileName + " is as it was, in the older layout."});
        return false;
    }
    if (*written) {
        messages.push_back(writeError);
        return false;
    }
    return true;
}

void CopyEngineLogBook(OutingRecord& o, const shared::CarConfig& h) {
    o.EngineName = h.EngineName;
    o.EngineSerial = h.EngineNumber;
    o.EngineLogEntries = h.LogbookEntries;
    o.EngineCounters = h.EngineLogbookTotals;
    o.EngineLogbookWord = static_cast<std::int16_t>(h.EngineLogbookWord);
    for (std::size_t i = 0; i < o.EngineHistory.size(); ++i)
        o.EngineHistory[i].Counters = h.EngineLogbookCounters[i];
}

// A little time past the samples held is allowed: the logger may stop its clock just after
// the last sample of a slow channel.
constexpr double kLoggedTimeSlackMs = 5000.0;

// The logged time sizes every sample request, so it must be backed by the samples the file
// holds: by each channel whose block the file holds whole, or within the slack when none is
// whole (blocks cut short by a truncated file and empty blocks back nothing).
platform::Status checkLoggedTimeBacked(const OutingRecord& o, std::int32_t loggedTimeMs,
                                       std::uint64_t fileLength) {
    double backedMs = std::numeric_limits<double>::infinity();
    const std::size_t logged =
        std::min<std::size_t>(static_cast<std::size_t>(o.LoggedChannelCount), o.Channels.size());
    for (std::size_t k = 0; k < logged; ++k) {
        const ChannelRecord& r = o.Channels[k];
        const std::int64_t held = HeldBlockLength(r.SampleBlockPosition, r.SampleBlockLength, fileLength);
        if (!(r.SampleRate > 0.0f) || held <= 0 || held < r.SampleBlockLength) continue;
        const std::int64_t samples = held / std::max<std::int64_t>(r.BytesPerSample, 1);
        backedMs = std::min(backedMs, static_cast<double>(samples + 1) / r.SampleRate);
    }
    if (backedMs == std::numeric_limits<double>::infinity()) backedMs = 0.0;
    if (static_cast<double>(loggedTimeMs) > backedMs + kLoggedTimeSlackMs) {
        return headerError("logged time beyond the samples the file holds");
    }
    return platform::Status::success();
}

// Arrays of a fresh outing: channels 0 .. N, laps 0 .. B + 1 (the last without lap
// channels; the lap channel records are made when first used), compiled math 0 .. math count.
// (Copies of a blank record: resizing would value-initialise each record, writing it twice.)
void SizeOutingArrays(OutingRecord& o, std::int16_t beacons, std::size_t mathCount) {
    o.CompiledMath.assign(mathCount + 1, CompiledMathRecord{});
    o.Channels.assign(static_cast<std::size_t>(o.ChannelCount) + 1, ChannelRecord{});
    o.Laps.assign(static_cast<std::size_t>(beacons) + 2, LapRecord{});
    for (int k = 0; k <= beacons; ++k)
        o.Laps[static_cast<std::size_t>(k)].Channels.assign(static_cast<std::size_t>(o.ChannelCount) + 1);
}

// What a file cut short lacks of the samples its header lays out, said as the readers of the
// other files say a file they could keep only in part; the outing keeps what the file holds.
std::optional<UserMessage> cutShortMessage(const std::string& fileName, std::uint64_t fileLength,
                                           const OutingRecord& o) {
    const auto laidOut = static_cast<std::uint64_t>(std::max<std::int32_t>(o.SampleDataEnd - 1, 0));
    if (fileLength >= laidOut) return std::nullopt;
    std::vector<std::string> cut;
    const std::size_t logged = std::min<std::size_t>(
        static_cast<std::size_t>(std::max<std::int16_t>(o.LoggedChannelCount, 0)), o.Channels.size());
    for (std::size_t k = 0; k < logged; ++k) {
        const ChannelRecord& r = o.Channels[k];
        if (HeldBlockLength(r.SampleBlockPosition, r.SampleBlockLength, fileLength) < r.SampleBlockLength)
            cut.emplace_back(platform::trimRight(platform::fetchText(r.ChannelName)));
    }
    const std::uint64_t samples = laidOut - shared::CarConfig::kSize;
    const std::uint64_t held =
        fileLength > shared::CarConfig::kSize ? fileLength - shared::CarConfig::kSize : 0;
    std::string text = "The file " + fileName + " is cut short: it holds " + std::to_string(held) +
                       " of the " + std::to_string(samples) + " bytes of samples its header lays out.";
    if (!cut.empty()) {
        constexpr std::size_t kNamed = 8;
        text += "\n\nThe samples of " + std::to_string(cut.size()) +
                (cut.size() == 1 ? " channel end" : " channels end") + " early or are missing: ";
        for (std::size_t i = 0; i < cut.size() && i < kNamed; ++i) text += (i ? ", " : "") + cut[i];
        if (cut.size() > kNamed) text += " and " + std::to_string(cut.size() - kNamed) + " more";
        text += ".";
    }
    text += "\n\nThe outing shows what the file holds.";
    return UserMessage{kFileOpenTitle, std::move(text)};
}

// What the read of the descriptor file at an open found: whether its share answered in time, and
// how the read went.
struct DescriptorsRead {
    bool Answered = true;
    platform::Status Read;
};

// Reads the descriptor file of the setup folder, which may stand on a share, off the calling
// window's thread within the bound: the read works on the cache handed to it and gives it back.
// A share that does not answer in time is said; the session keeps the descriptors it holds.
DescriptorsRead readDescriptorsWithin(AnalysisSession& session, std::vector<UserMessage>& messages) {
    struct Answer {
        platform::Status Read;
        shared::ChannelDescriptorTable Table;
        shared::ChannelDescriptorCache Cache;
    };
    const std::string folder = session.SetupDirectory;
    const std::uint64_t parses = session.DescriptorCache.Parses;
    auto answer = shared::askWithin(folder, [folder, cache = std::move(session.DescriptorCache)]() mutable {
        Answer a{platform::Status::success(), {}, std::move(cache)};
        a.Read = shared::ReadChannelDescriptors(folder, a.Table, a.Cache);
        return a;
    });
    if (!answer) {
        // The cache went with the read; the next parse still counts past this one's.
        session.DescriptorCache = {};
        session.DescriptorCache.Parses = parses + 1;
        const std::string path = shared::FolderFileAsNamed(folder, shared::kChannelDescriptorFileName);
        messages.push_back({std::string(shared::kReadChannelsTitle),
                            shared::cannotBeReached("The file", path, shared::notAnsweringWords(folder))});
        return {false, platform::Status::success()};
    }
    session.DescriptorCache = std::move(answer->Cache);
    if (answer->Read)
        session.Descriptors = std::move(answer->Table);
    else
        messages.push_back({std::string(shared::kReadChannelsTitle), answer->Read.message()});
    return {true, std::move(answer->Read)};
}

}  // namespace

void CopyHeaderFields(OutingRecord& o, const shared::CarConfig& h, std::uint64_t fileLength) {
    o.FileSizeText = std::to_string(static_cast<std::int64_t>(std::nearbyint(fileLength / 1024.0))) + "KB";
    o.ChecksumWord = static_cast<std::int16_t>(h.HeadWord00);
    o.FirmwareWord = static_cast<std::int16_t>(h.HeadWord16);
    o.RateFlagWord = static_cast<std::int16_t>(h.FastRateFlag);
    o.MemorySizeCode = static_cast<std::int16_t>(h.MemorySizeCode);
    o.ResetCount = static_cast<std::int16_t>(h.HeadWord08);
    o.LoggerSerial = h.LoggerSerial;
    o.ClockText = twoDigits(h.LoggerClock / 60u) + ":" + twoDigits(h.LoggerClock % 60u);
    o.SessionNumber = static_cast<std::int16_t>(h.SessionNumber + 1);
    o.OutingNumber = static_cast<std::int16_t>(h.OutingNumber + 1);
    o.LapNumber = static_cast<std::int16_t>(h.LapNumber + 1);
    o.PaceLaps = h.PaceLaps;
    o.CountedLaps = static_cast<std::int16_t>(h.LapNumber - h.PaceLaps + 1);
    o.WrapFlag = h.WrapCount;
    o.OutingLabel = "[" + threeDigits(o.SessionNumber) + "." + threeDigits(o.OutingNumber) + "." +
                    threeDigits(o.LapNumber) + "]";
    o.HeaderMagic = h.FileMagic;
    o.DataVersion = h.FileVersion;
    o.Driver = h.DriverName;
    o.Track = h.TrackName;
    o.Car = h.CarName;
    o.Comment1 = h.Comment1;
    o.Comment2 = h.Comment2;
    o.UnitsFlag = h.UnitsFlags;
    o.DigitalChannels = h.DigitalChannels;
    o.EngineCounterFirst = h.HeadLong12;
    o.FileTimeLow = static_cast<std::uint32_t>(h.DownloadTime[0]);
    o.FileTimeHigh = static_cast<std::uint32_t>(h.DownloadTime[1]);
}

platform::Status ProcessDataFileHeader(AnalysisSession& session, const std::string& fileName,
                                       const platform::UniqueFd& file, std::uint64_t fileLength,
                                       OutingRecord& o, OutingOpenServices& services,
                                       std::vector<UserMessage>& messages) {
    // The file is read at every open, so descriptors appended since are seen; it is parsed
    // again only when its bytes changed.
    const auto descriptors = readDescriptorsWithin(session, messages);
    if (auto st = checkHeaderLength(fileLength); !st) return st;
    auto header = shared::readCarImageWithBytes(file, fileName);
    if (!header) return header.error();
    session.LoadedHeader = header->record;
    o.HeaderRead = std::move(header->bytes);
    o.BeaconsFollowed.reset();
    const char first = session.LoadedHeader.FileVersion[0];
    if (first < '0' || first > '9') return headerError("version text does not start with a digit");
    if (first < '8' && ConvertOldOuting(session, fileName, services, messages))
        o.HeaderRead = session.LoadedHeader.toBytes();
    shared::CarConfig& h = session.LoadedHeader;

    auto getDate = services.GetOutingDateText ? services.GetOutingDateText : DefaultOutingDateText;
    CopyHeaderFields(o, h, fileLength);
    o.DateText = getDate(fileName, h.FileVersion, o.FileTimeLow, o.FileTimeHigh, false);
    o.LongDateText = getDate(fileName, h.FileVersion, o.FileTimeLow, o.FileTimeHigh, true);

    // Counts from the file are checked before anything is sized by them.
    auto loggedCount = h.checkedLoggingTableCount();
    if (!loggedCount) return loggedCount.error();
    if (h.BeaconCount < 0) return headerError("negative beacon count");
    if (h.BeaconCount > kMaxBeacons) h.BeaconCount = kMaxBeacons;
    const std::size_t mathCount = session.MathDefinitionNames.size();
    const std::size_t channelCount = *loggedCount + mathCount + 3;
    if (channelCount >= static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
        return headerError("too many channels");
    }
    o.LoggedChannelCount = static_cast<std::int16_t>(*loggedCount);
    o.ChannelCount = static_cast<std::int16_t>(channelCount);
    SizeOutingArrays(o, h.BeaconCount, mathCount);

    if (auto st = SetUpLoggedChannels(o, h); !st) return st;
    const auto held = std::min<std::uint64_t>(fileLength, static_cast<std::uint64_t>(o.SampleDataEnd - 1));
    o.FileMark = MarkOf(h, held);
    DescriptorSource source{session.SetupDirectory, session.Descriptors, session.MathDefinitionNames};
    if (!descriptors.Answered) source.NotAnswering = true;
    if (descriptors.Answered && descriptors.Read) {
        // The table is a copy of the parsed one: the keys made for that parse serve it.
        if (session.DescriptorNamesParse != session.DescriptorCache.Parses) {
            session.DescriptorNames.build(session.DescriptorCache.Table);
            session.DescriptorNamesParse = session.DescriptorCache.Parses;
        }
        source.Names = session.DescriptorNames;
    }
    const std::int16_t l = o.LoggedChannelCount;
    (void)SetUpChannelRecords(o, h, source, 0, l, messages);
    FindSpecialChannels(o);
    SetUpCalculatedChannels(o);
    (void)SetUpChannelRecords(o, h, source, l, static_cast<std::int16_t>(l + 3), messages);
    ReadOutingConstants(o, file, fileName, session.GlobalConstants);
    AssignMathChannelIds(o);
    (void)SetUpChannelRecords(o, h, source, static_cast<std::int16_t>(l + 3), o.ChannelCount, messages);
    MathChannelEvaluator none;
    MathChannelEvaluator& math = services.Math ? *services.Math : none;
    math.CompileOutingMath(o);
    math.SetMathChannelRates(o);

    BeaconTable beacons{h.LoggedTime, h.WrapTime, h.BeaconCount, h.BeaconTimes};
    const FolderRecord& folder = session.Folders[static_cast<std::size_t>(session.CurrentFolder)];
    if (auto st = BuildLapList(o, beacons, session.ProcessBeacon, folder.MinimumLapTime); !st) return st;
    h.LoggedTime = beacons.LoggedTime;
    if (auto st = checkLoggedTimeBacked(o, h.LoggedTime, fileLength); !st) return st;
    ResetLapColors(o);
    o.TellTales = h.Telltales;
    if (h.SplitRecordCount >= 0 && h.SplitRecordCount <= 8) {
        o.SplitRecordCount = h.SplitRecordCount;
        for (int i = 0; i <= h.SplitRecordCount; ++i)
            o.SplitRecord[static_cast<std::size_t>(i)] = h.SplitRecords[1][static_cast<std::size_t>(i)];
    } else {
        o.SplitRecordCount = 0;
    }
    LoadCalibration(o, h);
    CopyEngineLogBook(o, h);
    o.OldVersion = CheckOldDataVersion(o) ? kTrue : kFalse;
    return platform::Status::success();
}

platform::Status checkHeaderLength(std::uint64_t fileLength) {
    if (fileLength >= shared::CarConfig::kSize) return platform::Status::success();
    if (fileLength == 0) return headerError("The file is empty");
    return headerError("The file holds " + std::to_string(fileLength) + " of the " +
                       std::to_string(shared::CarConfig::kSize) + " bytes of a data file header");
}

UserMessage headerErrorMessage(const std::string& fileName, const platform::Error& why) {
    std::string reason = reasonOf(why, fileName);
    if (!reason.empty()) reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    return {kFileOpenTitle, std::string(kHeaderErrorText) + " " + fileName + "\n\n" + reason};
}

namespace {
// The innermost OpenedDataFileScope of this thread.
thread_local const OpenedDataFileScope* t_openedScope = nullptr;
}  // namespace

OpenedDataFileScope::OpenedDataFileScope(std::string requestedName, const DataFileOpening& opened)
    : m_requestedName(std::move(requestedName)), m_opened(opened), m_outer(t_openedScope) {
    t_openedScope = this;
}

OpenedDataFileScope::~OpenedDataFileScope() { t_openedScope = m_outer; }

bool OpenedDataFileScope::covers(const std::string& requestedName) {
    for (const OpenedDataFileScope* scope = t_openedScope; scope; scope = scope->m_outer)
        if (scope->m_requestedName == requestedName) return true;
    return false;
}

std::optional<std::int64_t> OpenedDataFileScope::writtenSeconds(const std::string& name) {
    for (const OpenedDataFileScope* scope = t_openedScope; scope; scope = scope->m_outer)
        if (scope->m_requestedName == name || scope->m_opened.Name == name)
            return scope->m_opened.WrittenSeconds;
    return std::nullopt;
}

UserMessage unreadableDataFileMessage(const std::string& requestedName, const std::string& openedName,
                                      const platform::Error& why) {
    return {kFileOpenTitle, "Unable to open file " + requestedName + "\n\n" + reasonOf(why, openedName)};
}

DataFileOpening OpenDataFile(const std::string& requestedName) {
    for (const OpenedDataFileScope* scope = t_openedScope; scope; scope = scope->m_outer) {
        if (scope->m_requestedName != requestedName) continue;
        const DataFileOpening& opened = scope->m_opened;
        DataFileOpening copy;
        copy.Name = opened.Name;
        copy.Length = opened.Length;
        copy.Refusal = opened.Refusal;
        copy.SaveRunning = opened.SaveRunning;
        copy.WrittenSeconds = opened.WrittenSeconds;
        if (opened.File) {
            // Its own descriptor of the same open file (reads go by offset, never by the position).
            copy.File.reset(::fcntl(opened.File.get(), F_DUPFD_CLOEXEC, 0));
            if (!copy.File) break;  // no descriptor left: opened by its path as any other
        }
        return copy;
    }
    DataFileOpening opening;
    opening.Name = requestedName;
    auto file = platform::openForReading(opening.Name, opening.Length);
    if (!file && file.error().code == platform::ErrorCode::NotFound) {
        opening.Name = platform::resolveExisting(requestedName);
        if (opening.Name != requestedName) file = platform::openForReading(opening.Name, opening.Length);
    }
    if (file) {
        opening.File = std::move(*file);
        if (struct stat info{}; ::fstat(opening.File.get(), &info) == 0)
            opening.WrittenSeconds = info.st_mtim.tv_sec;
        return opening;
    }
    // A missing file is the plain message; a file that cannot be read, or anything else at the
    // path (a FIFO, a device, a folder), says why it was not opened.
    std::string text = "Unable to open file " + requestedName;
    // An open is refused for something at the path that is no regular file.
    std::error_code ec;
    if (file.error().code == ErrorCode::Refused) {
        text += "\n\n";
        text +=
            std::filesystem::is_directory(opening.Name, ec) ? std::strerror(EISDIR) : "Not a regular file";
    } else if (file.error().code != ErrorCode::NotFound) {
        text += "\n\n" + reasonOf(file.error(), opening.Name);
    }
    opening.Refusal = UserMessage{kFileOpenTitle, std::move(text)};
    opening.SaveRunning = platform::couldNotReadNow(file.error().code);
    return opening;
}

OpenOutcome OpenOutingFile(AnalysisSession& session, const std::string& requestedName,
                           OutingOpenServices& services) {
    OpenOutcome outcome;
    if (session.CurrentFolder < 0 || session.CurrentFolder >= kFolderCount || session.CurrentOuting < 0 ||
        session.CurrentOuting >= kOutingSlots) {
        outcome.Messages.push_back({kFileOpenTitle, "Error : no such outing slot"});
        return outcome;
    }
    // The file is opened once: its header, its constants, its distances at the beacons and, later,
    // every sample a window asks for are read through the one descriptor (under a window, the copy
    // in memory its load read), never through the file's name again.
    DataFileOpening file = OpenDataFile(requestedName);
    if (file.Refusal) {
        outcome.Messages.push_back(std::move(*file.Refusal));
        return outcome;
    }
    const std::string& fileName = file.Name;
    const std::uint64_t fileLength = file.Length;
    const platform::UniqueFd& opened = file.File;
    OutingRecord fresh;
    if (auto st =
            ProcessDataFileHeader(session, fileName, opened, fileLength, fresh, services, outcome.Messages);
        !st) {
        outcome.Messages.push_back(headerErrorMessage(fileName, st.error()));
        outcome.Messages.push_back({"Process header", "Unable to process header of " + fileName});
        return outcome;
    }
    if (auto cut = cutShortMessage(fileName, fileLength, fresh)) outcome.Messages.push_back(std::move(*cut));
    FolderRecord& folder = session.Folders[static_cast<std::size_t>(session.CurrentFolder)];
    fresh.DataFilePath = fileName;
    fresh.Loaded = kTrue;
    fresh.Hidden = kFalse;
    fresh.SampleStore =
        std::make_shared<OutingSampleStore>(fileName, std::move(file.File), session.SampleReads);
    ReadBeaconDistances(fresh, session.Track, folder.TrackCorrectionPercent);
    folder.Outings[static_cast<std::size_t>(session.CurrentOuting)] = std::move(fresh);
    folder.ReportsOutOfDate = kTrue;
    if (services.AddRecentFile) services.AddRecentFile(fileName);
    outcome.Opened = true;
    return outcome;
}

}  // namespace analysis::core
