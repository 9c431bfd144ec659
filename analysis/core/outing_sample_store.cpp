#include "analysis/core/outing_sample_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>

#include "analysis/core/calibration.h"
#include "analysis/core/logger_data_file.h"

namespace analysis::core {
namespace {

using platform::ErrorCode;
// Samples decoded at a time on their way from bytes to values: the raw values stay in cache.
constexpr std::size_t kChunk = 2048;
// Samples that lie at most this many bytes apart are read in one piece rather than two.
constexpr std::uint64_t kJoinGapBytes = 4096;

bool isConverted(const OutingRecord& o) { return o.LoggerSerial == kConvertedSerial; }

// Decodes and converts bytes chunk by chunk, so no array of doubles as long as the run is made.
platform::Status convertRun(SampleEncoding enc, const CalibrationPlan* plan,
                            std::span<const std::uint8_t> bytes, std::span<float> out) {
    const std::size_t size = EncodingSize(enc);
    // The commonest channel, in one pass.
    if (enc == SampleEncoding::Int16 && plan && CalibrateLinearInt16Into(*plan, bytes, out))
        return platform::Status::success();
    double raw[kChunk];
    for (std::size_t i = 0; i < out.size(); i += kChunk) {
        const std::size_t n = std::min(kChunk, out.size() - i);
        DecodeSamples(enc, bytes.subspan(i * size, n * size), std::span<double>(raw, n));
        if (plan) {
            if (auto st = CalibrateInto(*plan, std::span<const double>(raw, n), out.subspan(i, n)); !st)
                return st;
        } else {
            for (std::size_t k = 0; k < n; ++k) out[i + k] = static_cast<float>(raw[k]);
        }
    }
    return platform::Status::success();
}

std::int64_t clampIndex(std::int64_t i, std::int64_t count) {
    return std::clamp<std::int64_t>(i, 0, count - 1);
}

// The samples of a channel's block that a file of `fileSize` bytes holds.
std::int64_t heldSamples(const ChannelRecord& rec, SampleEncoding enc, std::uint64_t fileSize) {
    return HeldBlockLength(rec.SampleBlockPosition, rec.SampleBlockLength, fileSize) /
           static_cast<std::int64_t>(EncodingSize(enc));
}

// The length of the file the reads go to, with no look-up of its name.
platform::Result<std::uint64_t> lengthOf(const platform::UniqueFd& file, const std::string& path) {
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return platform::Result<std::uint64_t>::fail(ErrorCode::Io, "cannot read " + path);
    return static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
}

std::uint64_t blockOffset(const ChannelRecord& rec) {
    return static_cast<std::uint64_t>(rec.SampleBlockPosition) - 1;
}

}  // namespace

platform::Result<OutingSampleStore::Conversion> OutingSampleStore::ConversionOf(const OutingRecord& outing,
                                                                                std::int16_t lap,
                                                                                std::int16_t channel) const {
    using R = platform::Result<Conversion>;
    if (channel < 0 || channel >= outing.LoggedChannelCount ||
        static_cast<std::size_t>(channel) >= outing.Channels.size()) {
        return R::fail(ErrorCode::OutOfRange, "not a logged channel");
    }
    const ChannelRecord& rec = outing.Channels[static_cast<std::size_t>(channel)];
    Conversion conversion;
    conversion.encoding = EncodingOf(rec.BytesPerSample, rec.ChannelId, isConverted(outing));
    // A converted file's channels must be floats; any other size has no readable samples.
    if (conversion.encoding == SampleEncoding::None ||
        (isConverted(outing) && conversion.encoding != SampleEncoding::Float32)) {
        return R::fail(ErrorCode::BadFormat, "channel has no readable samples");
    }
    if (!isConverted(outing)) {
        auto p = PlanCalibration(outing, lap, channel);
        if (!p) return p.error();
        conversion.plan = *p;
    }
    return conversion;
}

OutingSampleStore::OutingSampleStore(std::string dataFilePath, platform::UniqueFd dataFile,
                                     std::shared_ptr<platform::ReadQueue> queue)
    : m_path(std::move(dataFilePath)), m_queue(std::move(queue)), m_file(std::move(dataFile)) {}

platform::Result<std::span<const std::uint8_t>> OutingSampleStore::ReadBytes(std::uint64_t offset,
                                                                             std::size_t bytes) {
    // Grown, never value-initialised again: a redraw of many traces reuses warm memory.
    if (m_bytes.size() < bytes) m_bytes.resize(bytes);
    const std::span<std::uint8_t> into(m_bytes.data(), bytes);
    if (auto st = platform::readFileInto(m_file, m_path, offset, into); !st) return st.error();
    ++m_reads;
    m_bytesRead += bytes;
    return std::span<const std::uint8_t>(into);
}

void OutingSampleStore::ReleaseBuffers() {
    m_bytes = {};
    m_raw = {};
    m_spares->release();
}

platform::Result<SampleArray> OutingSampleStore::Window(const OutingRecord& outing, std::int16_t lap,
                                                        std::int16_t channel, std::int64_t s0,
                                                        std::size_t count, SampleArray previous) {
    auto conversion = ConversionOf(outing, lap, channel);
    if (!conversion) return conversion.error();
    const SampleEncoding enc = conversion->encoding;
    const CalibrationPlan* plan = conversion->plan ? &*conversion->plan : nullptr;
    const ChannelRecord& rec = outing.Channels[static_cast<std::size_t>(channel)];
    auto fileSize = lengthOf(m_file, m_path);
    if (!fileSize) return fileSize.error();
    const std::int64_t held = heldSamples(rec, enc, *fileSize);
    if (held == 0) {
        // No samples held reads as zeros, which the lap's correction needs two of.
        std::vector<float> zeros(count, 0.0f);
        if (plan && plan->dependsOnLap()) {
            if (auto st = CalibrateInto(*plan, std::vector<double>(count, 0.0), zeros); !st)
                return st.error();
        }
        return SampleArray(std::move(zeros));
    }
    if (count == 0) return SampleArray();

    // Positions [k0, k1) of the window lie on samples the block holds; those before take the
    // first sample, those after the last. A window wholly outside reads the one sample it shows.
    const auto n = static_cast<std::int64_t>(count);
    const std::int64_t k0 = std::clamp<std::int64_t>(-s0, 0, n);
    const std::int64_t k1 = std::clamp<std::int64_t>(held - s0, k0, n);
    const std::int64_t first = k0 < k1 ? s0 + k0 : clampIndex(s0, held);
    const std::int64_t covered = k0 < k1 ? k1 - k0 : 1;
    const std::size_t size = EncodingSize(enc);
    auto bytes = ReadBytes(blockOffset(rec) + static_cast<std::uint64_t>(first) * size,
                           static_cast<std::size_t>(covered) * size);
    if (!bytes) return bytes.error();

    // Where the covered samples go in the window.
    const std::int64_t at = k0 < k1 ? k0 : 0;
    const auto atIndex = static_cast<std::size_t>(at);
    const auto coveredCount = static_cast<std::size_t>(covered);
    SampleBuffer buffer = SampleBuffer::reusing(std::move(previous), count, m_spares);
    const std::span<float> out = buffer.values();
    if (plan && plan->dependsOnLap()) {
        // The conversion corrects against the window's first two samples: it needs the window's
        // raw values as a whole, the held edges repeated.
        m_raw.resize(count);
        DecodeSamples(enc, *bytes, std::span<double>(m_raw).subspan(atIndex, coveredCount));
        std::fill(m_raw.begin(), m_raw.begin() + at, m_raw[atIndex]);
        std::fill(m_raw.begin() + (at + covered), m_raw.begin() + n, m_raw[atIndex + coveredCount - 1]);
        if (auto st = CalibrateInto(*plan, std::span<const double>(m_raw.data(), count), out); !st)
            return st.error();
        return SampleArray(std::move(buffer));
    }
    if (auto st = convertRun(enc, plan, *bytes, out.subspan(atIndex, coveredCount)); !st) return st.error();
    const float head = out[static_cast<std::size_t>(at)];
    const float tail = out[static_cast<std::size_t>(at + covered - 1)];
    std::fill(out.begin(), out.begin() + at, head);
    std::fill(out.begin() + (at + covered), out.end(), tail);
    return SampleArray(std::move(buffer));
}

platform::Result<std::vector<float>> OutingSampleStore::SamplesAt(const OutingRecord& outing,
                                                                  std::int16_t channel,
                                                                  std::span<const std::int64_t> indices) {
    using R = platform::Result<std::vector<float>>;
    auto conversion = ConversionOf(outing, 0, channel);
    if (!conversion) return conversion.error();
    std::optional<CalibrationPlan>& plan = conversion->plan;
    // Single samples take no lap's correction.
    if (plan && plan->dependsOnLap()) plan->kind = CalibrationPlan::Kind::Identity;
    const ChannelRecord& rec = outing.Channels[static_cast<std::size_t>(channel)];
    auto fileSize = lengthOf(m_file, m_path);
    if (!fileSize) return fileSize.error();
    const std::int64_t held = heldSamples(rec, conversion->encoding, *fileSize);
    if (held == 0) return R::fail(ErrorCode::NotFound, "no samples held");
    const std::size_t size = EncodingSize(conversion->encoding);

    // The samples in block order, each run of samples close together one piece, all pieces read
    // at once; their bytes gathered in the order asked for and converted together.
    std::vector<std::pair<std::int64_t, std::size_t>> wanted;  // (sample, place in the result)
    wanted.reserve(indices.size());
    for (std::size_t k = 0; k < indices.size(); ++k) wanted.emplace_back(clampIndex(indices[k], held), k);
    std::sort(wanted.begin(), wanted.end());
    struct Run {
        std::size_t first, end;  // in `wanted`
        std::size_t at;          // in the bytes read
    };
    std::vector<Run> runs;
    std::size_t total = 0;
    for (std::size_t runStart = 0; runStart < wanted.size();) {
        std::size_t runEnd = runStart + 1;
        while (runEnd < wanted.size() &&
               static_cast<std::uint64_t>(wanted[runEnd].first - wanted[runEnd - 1].first) * size <=
                   kJoinGapBytes)
            ++runEnd;
        runs.push_back({runStart, runEnd, total});
        total += static_cast<std::size_t>(wanted[runEnd - 1].first - wanted[runStart].first + 1) * size;
        runStart = runEnd;
    }
    if (m_bytes.size() < total) m_bytes.resize(total);
    std::vector<platform::ReadPiece> pieces;
    pieces.reserve(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::size_t end = r + 1 < runs.size() ? runs[r + 1].at : total;
        pieces.push_back({blockOffset(rec) + static_cast<std::uint64_t>(wanted[runs[r].first].first) * size,
                          std::span<std::uint8_t>(m_bytes.data() + runs[r].at, end - runs[r].at)});
    }
    platform::ReadQueue oneByOne(platform::ReadQueue::Mode::OneByOne);
    if (auto st = (m_queue ? *m_queue : oneByOne).read(m_file, m_path, pieces); !st) return st.error();
    m_reads += pieces.size();
    m_bytesRead += total;
    std::vector<std::uint8_t> gathered(indices.size() * size);
    for (const Run& run : runs) {
        const std::int64_t from = wanted[run.first].first;
        for (std::size_t i = run.first; i < run.end; ++i) {
            std::copy_n(
                m_bytes.begin() + static_cast<std::ptrdiff_t>(run.at) +
                    static_cast<std::ptrdiff_t>(wanted[i].first - from) * static_cast<std::ptrdiff_t>(size),
                size, gathered.begin() + static_cast<std::ptrdiff_t>(wanted[i].second * size));
        }
    }
    std::vector<float> out(indices.size());
    if (auto st = convertRun(conversion->encoding, plan ? &*plan : nullptr, gathered, out); !st)
        return st.error();
    return out;
}

}  // namespace analysis::core
