// Seeds of the link message target: messages as a data sender writes them, one after the
// other, and headers and tags a listener refuses.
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
    const std::vector<std::uint8_t> payload{1, 2, 3, 4, 5};
    std::vector<std::uint8_t> messages;
    append(messages, pipewell::encodeLinkMessage("Lap", payload));
    append(messages, pipewell::encodeLinkMessage("Temp\xE9rature", std::vector<std::uint8_t>(4096, 0x42)));
    append(messages, pipewell::encodeLinkMessage(std::string(79, 'T'), payload));
    corpus.add("messages", messages);

    auto noNul = pipewell::encodeLinkMessage("Tag", payload);
    noNul[8 + 3] = 'x';
    corpus.add("tag-without-nul", noNul);
    corpus.add("tag-too-long", header(81, 1));
    corpus.add("data-too-long", header(4, 4097));
    corpus.add("negative-lengths", header(-1, -1));
    auto cut = pipewell::encodeLinkMessage("Cut", payload);
    cut.resize(cut.size() - 2);
    corpus.add("message-cut-short", cut);
}

}  // namespace fuzzing
