// Seeds of the datagram target: descriptions then values as the radio server sends them,
// values before any description, a values datagram that does not fit, descriptions of more
// than 256 channels, and datagrams shorter than their head.
#include <vector>

#include "shared/telemetry_datagram.h"
#include "skyfeed/fuzz/datagram_sequence.h"
#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {
namespace {

std::vector<shared::ChannelDescription> descriptions(std::size_t n) {
    std::vector<shared::ChannelDescription> out(n);
    const char* names[] = {"Oil Temp", "Speed", "RPM"};
    for (std::size_t k = 0; k < n; ++k) {
        const std::string_view name = names[k % 3];
        shared::StoreNulText(out[k].Label, std::span(name.data(), name.size()));
        shared::StoreNulText(out[k].Units, std::span("degC", 4));
        out[k].ChanId = static_cast<std::int16_t>(k + 3);
    }
    return out;
}

}  // namespace

void writeSeeds(SeedCorpus& corpus) {
    using skyfeed::fuzz::appendDatagram;
    std::vector<std::uint8_t> datagram;
    std::vector<std::uint8_t> flowing;
    shared::WriteDescriptionsDatagram(7, descriptions(3), datagram);
    appendDatagram(flowing, datagram);
    shared::WriteValuesDatagram(7, std::vector<float>{90.5f, 212.0f, 11000.0f}, datagram);
    appendDatagram(flowing, datagram);
    shared::WriteValuesDatagram(8, std::vector<float>{1.0f, 2.0f, 3.0f}, datagram);  // old sequence
    appendDatagram(flowing, datagram);
    shared::WriteValuesDatagram(7, std::vector<float>{1.0f}, datagram);  // does not fit the count
    appendDatagram(flowing, datagram);
    corpus.add("descriptions-then-values", flowing);

    std::vector<std::uint8_t> early;
    shared::WriteValuesDatagram(1, std::vector<float>{4.0f, 5.0f}, datagram);
    appendDatagram(early, datagram);
    corpus.add("values-before-descriptions", early);

    std::vector<std::uint8_t> tooMany;
    shared::WriteDescriptionsDatagram(2, descriptions(257), datagram);
    appendDatagram(tooMany, datagram);
    corpus.add("257-descriptions", tooMany);

    std::vector<std::uint8_t> shortOnes;
    appendDatagram(shortOnes, std::vector<std::uint8_t>{2, 0, 0});
    appendDatagram(shortOnes, std::vector<std::uint8_t>{1, 0, 0, 0, 7, 0, 0, 0, 0xFF});
    corpus.add("short-datagrams", shortOnes);
}

}  // namespace fuzzing
