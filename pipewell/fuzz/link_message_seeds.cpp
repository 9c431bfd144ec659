// Seeds of the link message target: messages as a data sender writes them, one after the
// other, and headers and tags a listener refuses, each behind the byte that picks the size of
// the listener's reads (0: whatever waits, up to the whole buffer; n: n x 37 bytes).
#include <string>
#include <vector>

#include "pipewell/link_message.h"
#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {
namespace {

void append(std::vector<std::uint8_t>& stream, const std::vector<std::uint8_t>& message) {
    stream.insert(stream.end(), message.begin(), message.end());
}

std::vector<std::uint8_t> header(std::int32_t tagLength, std::int32_t dataLength) {
    std::vector<std::uint8_t> bytes;
    for (std::int32_t v : {tagLength, dataLength}) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    return bytes;
}

}  // namespace

void writeSeeds(SeedCorpus& corpus) {
    const auto add = [&](const char* name, std::uint8_t readSize, const std::vector<std::uint8_t>& stream) {
        std::vector<std::uint8_t> input{readSize};
        append(input, stream);
        corpus.add(name, input);
    };
    const std::vector<std::uint8_t> payload{1, 2, 3, 4, 5};
    std::vector<std::uint8_t> messages;
    append(messages, pipewell::encodeLinkMessage("Lap", payload));
    append(messages, pipewell::encodeLinkMessage("Temp\xE9rature", std::vector<std::uint8_t>(4096, 0x42)));
    append(messages, pipewell::encodeLinkMessage(std::string(79, 'T'), payload));
    add("messages", 0, messages);
    add("messages-in-small-reads", 1, messages);

    // A burst longer than the buffer: messages straddle its end.
    std::vector<std::uint8_t> burst;
    for (int k = 0; k < 24; ++k)
        append(burst, pipewell::encodeLinkMessage("Burst", std::vector<std::uint8_t>(3000 + 50 * k, 0x17)));
    add("burst", 0, burst);
    add("burst-in-reads-of-111", 3, burst);

    auto noNul = pipewell::encodeLinkMessage("Tag", payload);
    noNul[8 + 3] = 'x';
    add("tag-without-nul", 0, noNul);
    add("tag-too-long", 0, header(81, 1));
    add("data-too-long", 0, header(4, 4097));
    add("negative-lengths", 0, header(-1, -1));
    auto cut = pipewell::encodeLinkMessage("Cut", payload);
    cut.resize(cut.size() - 2);
    add("message-cut-short", 0, cut);
}

}  // namespace fuzzing
