// Seeds of the logger replies target: the replies of the logger emulator to the whole session,
// with an outing logged in two regions, in three regions that wrapped, with no data, while
// logging, and cut short inside the header and inside the samples.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "logpull/fuzz/logger_session.h"
#include "tools/fuzzing/seed_corpus.h"
#include "tools/loggersim/in_process_link.h"
#include "tools/loggersim/logger.h"
#include "tools/testsupport/scratch_dir.h"

namespace fuzzing {
namespace {

// Forwards to the emulator and keeps what it answers, in order.
class RecordingLink final : public platform::usb::UsbLink {
public:
    RecordingLink(loggersim::Logger& logger, std::vector<std::uint8_t>& replies)
        : m_link(logger), m_replies(replies) {}

    platform::Status open() override { return m_link.open(); }
    void close() override { m_link.close(); }
    bool isOpen() const override { return m_link.isOpen(); }
    platform::Status controlIn(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                               std::span<std::uint8_t> data) override {
        // The link runs first, so keep sees the buffer after the emulator has filled it.
        return keep(m_link.controlIn(request, value, index, data), data);
    }
    platform::Status controlOut(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                std::span<const std::uint8_t> data) override {
        // Outgoing transfers are forwarded but not recorded; the seed holds only what the logger
        // answers.
        return m_link.controlOut(request, value, index, data);
    }
    platform::Status bulkRead(std::span<std::uint8_t> buffer) override {
        return keep(m_link.bulkRead(buffer), buffer);
    }
    platform::Status bulkWrite(std::span<const std::uint8_t> buffer) override {
        return m_link.bulkWrite(buffer);
    }

private:
    // A failed transfer adds nothing. A successful one adds the whole buffer the caller offered,
    // so a 64-byte control read puts 64 bytes into the seed.
    platform::Status keep(platform::Status st, std::span<const std::uint8_t> bytes) {
        if (st) m_replies.insert(m_replies.end(), bytes.begin(), bytes.end());
        return st;
    }

    loggersim::InProcessLink m_link;
    // Owned by session(). The session's device takes over the link and destroys it before
    // runSession returns, so the vector outlives this reference.
    std::vector<std::uint8_t>& m_replies;
};

// Runs one whole session against a fresh emulator that prepare has set up, and returns the replies
// in the order they were asked for. Empty when the settings store cannot be opened.
std::vector<std::uint8_t> session(const std::function<void(loggersim::Logger&)>& prepare) {
    // Declared before the store, so it is destroyed after it and the settings file is closed by
    // then.
    test_support::ScratchDir dir;
    const auto store = logpull_fuzz::openSessionStore(dir.path());
    if (!store) return {};
    // The serial has to be the one openSessionStore registers for car 1, or the session's logger
    // would have no matching registration.
    loggersim::Logger logger(logpull_fuzz::kSerial, 2);
    prepare(logger);
    std::vector<std::uint8_t> replies;
    logpull_fuzz::runSession(std::make_unique<RecordingLink>(logger, replies), *store, dir.path());
    return replies;
}

}  // namespace

void writeSeeds(SeedCorpus& corpus) {
    const std::array<std::array<std::uint16_t, 3>, 2> two{{{3, 6, 2}, {64, 7, 1}}};
    const auto twoRegions = session([&](loggersim::Logger& l) {
        // Channel 12 is the one runSession asks for by name, and it also lies in its sample
        // request for channels 3 to 22.
        l.setLiveValue(12, 3000);
        l.configureTable(two);
        (void)l.logOuting(1500);
    });
    corpus.add("two-regions.bin", twoRegions);

    const std::array<std::array<std::uint16_t, 3>, 3> three{{{3, 3, 2}, {4, 3, 2}, {128, 4, 4}}};
    corpus.add("wrapped.bin", session([&](loggersim::Logger& l) {
                   l.configureTable(three);
                   // The factor 7 is odd, so the pattern runs through all 256 byte values before
                   // it repeats: byte 36 is 252, byte 37 is 259 cut to 3.
                   std::vector<std::uint8_t> stream(400000);
                   for (std::size_t i = 0; i < stream.size(); ++i)
                       stream[i] = static_cast<std::uint8_t>(i * 7);
                   l.logBytes(0, stream);
                   // The bytes were put in directly, so the logged time is set by hand; a non-zero
                   // time is what says the logger holds data.
                   l.setLoggedTime(4000);
               }));
    corpus.add("no-data.bin", session([](loggersim::Logger& l) { l.setLoggedTime(0); }));
    corpus.add("logging.bin", session([](loggersim::Logger& l) { l.setLogging(true); }));

    auto cutInHeader = twoRegions;
    // The limit is 8384 bytes. The min keeps resize from padding a shorter recording, such as an
    // empty one, with zeros.
    cutInHeader.resize(std::min<std::size_t>(cutInHeader.size(), 64 * 6 + 8000));
    corpus.add("cut-in-header.bin", cutInHeader);
    auto cutInSamples = twoRegions;
    // Multiplying before dividing keeps the rounding to less than one byte: 100 bytes become 66.
    cutInSamples.resize(cutInSamples.size() * 2 / 3);
    corpus.add("cut-in-samples.bin", cutInSamples);
}

}  // namespace fuzzing
