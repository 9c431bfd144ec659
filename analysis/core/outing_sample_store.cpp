#include "analysis/core/outing_sample_store.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "analysis/core/calibration.h"
#include "analysis/core/logger_data_file.h"
#include "platform/core/file_util.h"

namespace analysis::core {
namespace {

using platform::ErrorCode;
constexpr std::size_t kChunk = 4096;
// Padding behind a decoded block: lap windows run 5,000 ms past the closing lap record.
constexpr double kWindowTailMs = 5000.0;

bool isConverted(const OutingRecord& o) { return o.LoggerSerial == kConvertedSerial; }

// Decodes and converts bytes chunk by chunk, so no whole-block array of doubles is made.
platform::Status convertBlock(SampleEncoding enc, const CalibrationPlan* plan,
                              std::span<const std::uint8_t> bytes, std::span<float> out) {
    const std::size_t size = EncodingSize(enc);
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

std::size_t clampIndex(std::int64_t i, std::size_t count) {
    return static_cast<std::size_t>(std::clamp<std::int64_t>(i, 0, static_cast<std::int64_t>(count) - 1));
}

}  // namespace

platform::Result<std::vector<std::uint8_t>> OutingSampleStore::ReadBlock(const ChannelRecord& channel) {
    // The bytes of the block the file holds: a block cut short by the file's end is read as far
    // as it goes.
    const std::int64_t offset = static_cast<std::int64_t>(channel.SampleBlockPosition) - 1;
    const std::int64_t length = HeldBlockLength(channel.SampleBlockPosition, channel.SampleBlockLength,
                                                std::numeric_limits<std::uint64_t>::max());
    auto bytes = platform::readFileAt(m_path, static_cast<std::uint64_t>(std::max<std::int64_t>(offset, 0)),
                                      static_cast<std::size_t>(length), platform::ShortRead::Keep);
    if (!bytes) return bytes.error();
    ++m_blockReads;
    return bytes;
}

platform::Result<OutingSampleStore::Conversion> OutingSampleStore::ConversionOf(const OutingRecord& outing,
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
        auto p = PlanCalibration(outing, 0, channel);
        if (!p) return p.error();
        conversion.plan = *p;
        if (conversion.plan->dependsOnLap()) conversion.plan->kind = CalibrationPlan::Kind::Identity;
    }
    return conversion;
}

platform::Result<const OutingSampleStore::Decoded*> OutingSampleStore::Decode(const OutingRecord& outing,
                                                                              std::int16_t channel) {
    if (auto it = m_channels.find(channel); it != m_channels.end()) return &it->second;
    auto conversion = ConversionOf(outing, channel);
    if (!conversion) return conversion.error();
    const SampleEncoding enc = conversion->encoding;
    const std::optional<CalibrationPlan>& plan = conversion->plan;
    const ChannelRecord& rec = outing.Channels[static_cast<std::size_t>(channel)];
    auto bytes = ReadBlock(rec);
    if (!bytes) return bytes.error();
    const std::size_t count = bytes->size() / EncodingSize(enc);
    std::size_t padded = count;
    if (count > 0 && !outing.Laps.empty() && rec.SampleRate > 0.0f) {
        const auto closing =
            static_cast<std::size_t>(std::clamp<int>(outing.LapCount, 0, int(outing.Laps.size()) - 1));
        const double rate = rec.SampleRate;
        // Up to the last window's end, but never more than one tail behind the samples held:
        // the lap times come from the header, the samples from the file.
        const double end = (outing.Laps[closing].BeaconTime + kWindowTailMs) * rate;
        const double held = static_cast<double>(count) + std::ceil(kWindowTailMs * rate);
        if (end > 0) padded = std::max(count, static_cast<std::size_t>(std::ceil(std::min(end, held))) + 2);
    }
    auto values = std::make_shared<std::vector<float>>(padded);
    if (auto st = convertBlock(enc, plan ? &*plan : nullptr, *bytes, std::span<float>(values->data(), count));
        !st) {
        return st.error();
    }
    if (count > 0)
        std::fill(values->begin() + static_cast<std::ptrdiff_t>(count), values->end(), (*values)[count - 1]);
    m_keptValues += values->size();
    auto [it, inserted] = m_channels.emplace(channel, Decoded{std::move(values), count});
    return &it->second;
}

void OutingSampleStore::Forget(std::int16_t channel) {
    if (auto it = m_channels.find(channel); it != m_channels.end()) {
        m_keptValues -= it->second.values->size();
        m_channels.erase(it);
    }
}

void OutingSampleStore::ForgetAll() {
    m_channels.clear();
    m_keptValues = 0;
}

platform::Result<std::shared_ptr<const std::vector<float>>> OutingSampleStore::WholeChannel(
    const OutingRecord& outing, std::int16_t channel) {
    auto decoded = Decode(outing, channel);
    if (!decoded) return decoded.error();
    const auto& d = **decoded;
    if (d.values->size() == d.sampleCount) return d.values;
    return std::make_shared<const std::vector<float>>(
        d.values->begin(), d.values->begin() + static_cast<std::ptrdiff_t>(d.sampleCount));
}

platform::Result<std::vector<float>> OutingSampleStore::SamplesAt(const OutingRecord& outing,
                                                                  std::int16_t channel,
                                                                  std::span<const std::int64_t> indices) {
    using R = platform::Result<std::vector<float>>;
    std::vector<float> out(indices.size());
    if (auto it = m_channels.find(channel); it != m_channels.end()) {
        const Decoded& d = it->second;
        if (d.sampleCount == 0) return R::fail(ErrorCode::NotFound, "no samples held");
        for (std::size_t k = 0; k < indices.size(); ++k)
            out[k] = (*d.values)[clampIndex(indices[k], d.sampleCount)];
        return out;
    }
    auto conversion = ConversionOf(outing, channel);
    if (!conversion) return conversion.error();
    const ChannelRecord& rec = outing.Channels[static_cast<std::size_t>(channel)];
    auto file = platform::openForReading(m_path);
    if (!file) return file.error();
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(m_path, ec);
    if (ec) return R::fail(ErrorCode::Io, "cannot read " + m_path);
    const std::size_t size = EncodingSize(conversion->encoding);
    const auto held = static_cast<std::size_t>(HeldBlockLength(rec.SampleBlockPosition, rec.SampleBlockLength,
                                                               static_cast<std::uint64_t>(fileSize)));
    const std::size_t count = held / size;
    if (count == 0) return R::fail(ErrorCode::NotFound, "no samples held");
    // The samples' bytes one after the other, converted together as a block's are. Samples next
    // to each other (the two around a beacon) are read in one go.
    const auto blockOffset = static_cast<std::uint64_t>(rec.SampleBlockPosition) - 1;
    std::vector<std::pair<std::size_t, std::size_t>> wanted;  // (sample, place in the result)
    for (std::size_t k = 0; k < indices.size(); ++k) wanted.emplace_back(clampIndex(indices[k], count), k);
    std::sort(wanted.begin(), wanted.end());
    std::vector<std::uint8_t> bytes(indices.size() * size);
    std::vector<std::uint8_t> run;
    for (std::size_t first = 0; first < wanted.size();) {
        std::size_t last = first;
        while (last + 1 < wanted.size() && wanted[last + 1].first <= wanted[last].first + 1) ++last;
        const std::size_t from = wanted[first].first;
        run.resize((wanted[last].first - from + 1) * size);
        if (auto st = platform::readFileInto(*file, m_path, blockOffset + from * size, run); !st)
            return st.error();
        for (std::size_t i = first; i <= last; ++i) {
            const auto at = static_cast<std::ptrdiff_t>((wanted[i].first - from) * size);
            std::copy_n(run.begin() + at, size,
                        bytes.begin() + static_cast<std::ptrdiff_t>(wanted[i].second * size));
        }
        first = last + 1;
    }
    const auto& plan = conversion->plan;
    if (auto st = convertBlock(conversion->encoding, plan ? &*plan : nullptr, bytes, out); !st)
        return st.error();
    return out;
}

platform::Result<std::vector<double>> OutingSampleStore::ReadRaw(const OutingRecord& outing,
                                                                 const ChannelRecord& rec, std::int64_t first,
                                                                 std::size_t count) {
    const SampleEncoding enc = EncodingOf(rec.BytesPerSample, rec.ChannelId, isConverted(outing));
    if (enc == SampleEncoding::None) {
        return platform::Result<std::vector<double>>::fail(ErrorCode::BadFormat,
                                                           "channel has no readable samples");
    }
    auto bytes = ReadBlock(rec);
    if (!bytes) return bytes.error();
    const std::size_t blockCount = bytes->size() / EncodingSize(enc);
    std::vector<double> all(blockCount);
    DecodeSamples(enc, *bytes, all);
    std::vector<double> raw(count, 0.0);
    if (blockCount > 0) {
        for (std::size_t k = 0; k < count; ++k)
            raw[k] = all[clampIndex(first + static_cast<std::int64_t>(k), blockCount)];
    }
    return raw;
}

platform::Result<SampleArray> OutingSampleStore::Window(const OutingRecord& outing, std::int16_t lap,
                                                        std::int16_t channel, std::int64_t s0,
                                                        std::size_t count) {
    if (!isConverted(outing)) {
        auto plan = PlanCalibration(outing, lap, channel);
        if (!plan) return plan.error();
        if (plan->dependsOnLap()) {
            auto raw = ReadRaw(outing, outing.Channels[static_cast<std::size_t>(channel)], s0, count);
            if (!raw) return raw.error();
            std::vector<float> out(count);
            if (auto st = CalibrateInto(*plan, *raw, out); !st) return st.error();
            return SampleArray(std::move(out));
        }
    }
    auto decoded = Decode(outing, channel);
    if (!decoded) return decoded.error();
    const Decoded& d = **decoded;
    if (d.sampleCount == 0) return SampleArray(std::vector<float>(count, 0.0f));
    if (s0 >= 0 && static_cast<std::size_t>(s0) + count <= d.values->size()) {
        return SampleArray(d.values, static_cast<std::size_t>(s0), count);
    }
    std::vector<float> out(count);
    for (std::size_t k = 0; k < count; ++k)
        out[k] = (*d.values)[clampIndex(s0 + static_cast<std::int64_t>(k), d.sampleCount)];
    return SampleArray(std::move(out));
}

}  // namespace analysis::core
