/*
 * Turns an outing's math definitions into postfix tokens and derives each math channel's sample
 * rate from what its text refers to. CompileOutingMath takes an expression through channel names,
 * constants and the postfix pass, in that order, and keeps the text, tokens and overflow flag in
 * the outing's CompiledMath records. Those records serve as a cache, guarded by a key of the names
 * and constants they were made with. SetMathChannelRates finds references by scanning the stored
 * texts, so it has to run after the compilation.
 */
#include "analysis/math/math_compiler.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <string_view>

#include "shared/math/math_text.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"
#include "shared/math_postfix.h"

namespace analysis::math {
namespace {

std::string threeDigits(int n) {
    std::string s = std::to_string(n);
    while (s.size() < 3) s.insert(s.begin(), '0');
    return s;
}

// Replaces every whole-word occurrence of `name` (exact case) by what `replacement` gives
// for it; `skip` may leave an occurrence at a 0-based position alone.
void replaceWholeWords(std::string& text, std::string_view name, const std::string& replacement,
                       const std::function<bool(std::size_t)>& skip = {}) {
    if (name.empty()) return;  // an empty name would match everywhere
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t p = text.find(name, start);
        // The position goes to IsWholeWord as a 1-based 16-bit number, so 32766 is the last
        // 0-based one that fits.
        if (p == std::string::npos || p > 32766) return;
        if ((!skip || !skip(p)) && shared::IsWholeWord(text, static_cast<std::int16_t>(p + 1), name)) {
            text.replace(p, name.size(), replacement);
        }
        // Going on one character further, replaced or not, keeps the loop moving even when the
        // replacement itself begins with the name.
        start = p + 1;
    }
}

}  // namespace

std::string ResolveMathNames(const core::OutingRecord& outing, std::string text) {
    // Names are replaced in index order, so of two channels with the same name the lower index
    // takes the occurrences.
    for (std::size_t c = 0; c < outing.Channels.size() && c < static_cast<std::size_t>(outing.ChannelCount);
         ++c) {
        const core::ChannelRecord& rec = outing.Channels[c];
        const std::string name = platform::fetchText(rec.ChannelName);
        // The digits are the index in Channels, not the id: a channel at index 12 with id 1030
        // becomes "@012". compileInputs repeats the 1026 limit for its key, so the two have to
        // change together.
        const std::string replacement =
            (rec.ChannelId <= 1026 ? "$" : "@") + threeDigits(static_cast<int>(c));
        // In "Lap Distance" the match is at 4 and the four characters before it are "Lap ", so the
        // text stays whole for a channel of that longer name. The test p >= 4 keeps p - 4 from
        // wrapping below zero.
        replaceWholeWords(text, name, replacement, [&](std::size_t p) {
            return name == "Distance" && p >= 4 && text.compare(p - 4, 4, "Lap ") == 0;
        });
    }
    return text;
}

namespace {

// The outing's constants as the compiler reads them: trimmed names and values, links answered.
std::vector<std::pair<std::string, std::string>> resolvedConstants(const core::OutingRecord& outing,
                                                                   const shared::math::ConstantLinks& links) {
    std::vector<std::pair<std::string, std::string>> constants;
    constants.reserve(outing.Constants.size());
    for (const auto& constant : outing.Constants) {
        constants.emplace_back(platform::trimRight(constant.Name),
                               links.ResolveConstantLink(platform::trimRight(constant.Value)));
    }
    return constants;
}

std::string substituteResolved(const std::vector<std::pair<std::string, std::string>>& constants,
                               std::string text) {
    // A value "-0.5" goes in as "-0.500000", which the postfix pass reads as one number, sign
    // included.
    for (const auto& [name, value] : constants)
        replaceWholeWords(text, name, platform::Format(platform::Val(value), "0.000000"));
    return text;
}

// The length in front keeps neighbouring texts apart: without it "ab" and "c" would give the same
// key as "a" and "bc".
void appendSized(std::string& key, std::string_view text) {
    const auto size = static_cast<std::uint32_t>(text.size());
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(text);
}

// Everything a compiled text depends on besides its expression: each channel's name and whether
// it is referred to by "$" or "@", and the constants' names and values. Never empty, so a fresh
// outing's empty inputs match nothing.
std::string compileInputs(const core::OutingRecord& outing,
                          const std::vector<std::pair<std::string, std::string>>& constants) {
    const std::size_t channels = std::min(
        outing.Channels.size(), static_cast<std::size_t>(std::max<std::int16_t>(outing.ChannelCount, 0)));
    std::string key(1, 'C');
    key.reserve(1 + channels * (1 + sizeof(core::ChannelRecord::ChannelName)));
    for (std::size_t c = 0; c < channels; ++c) {
        const core::ChannelRecord& rec = outing.Channels[c];
        key.push_back(rec.ChannelId <= 1026 ? '$' : '@');
        // The name goes in as its whole field, so it needs no length in front as the constants do.
        key.append(rec.ChannelName.data(), rec.ChannelName.size());
    }
    for (const auto& [name, value] : constants) {
        appendSized(key, name);
        appendSized(key, value);
    }
    return key;
}

}  // namespace

std::string SubstituteConstants(const core::OutingRecord& outing, std::string text,
                                const shared::math::ConstantLinks& links) {
    return substituteResolved(resolvedConstants(outing, links), std::move(text));
}

// Scans once from left to right: operands go straight to the tokens, while operator words wait in
// `order` until it releases them through `words`. In "$001 + 2" the channel 001 comes out first,
// the blank at 4 starts the word "+" that ends at 6, then 2 follows, and finish releases "+".
PostfixResult MathInfixToPostfix(std::string_view text) {
    PostfixResult result;
    auto& tokens = result.Tokens;
    shared::PostfixOrder order;
    std::vector<std::string> words;
    // Only the tokens are cleared; Overflow stays as set, so it has to be set before this is
    // called.
    const auto fail = [&] {
        tokens.clear();
        return result;
    };
    const auto emitWords = [&] {
        for (auto& w : words) tokens.push_back({std::move(w), core::kTokenOperator});
        words.clear();
    };
    std::size_t i = 0;
    // The body runs once even for an empty text, whose '\0' matches no branch and so fails.
    do {
        const char c = i < text.size() ? text[i] : '\0';
        using Step = shared::PostfixOrder::Step;
        if (c == ' ') {
            // A word needs its closing blank, which is consumed with it; a blank with no other
            // after it fails the whole text.
            const std::size_t j = text.find(' ', i + 1);
            if (j == std::string_view::npos) return fail();
            const Step step = order.word(text.substr(i + 1, j - i - 1), words);
            emitWords();
            if (step == Step::Overflow) {
                result.Overflow = true;
                return fail();
            }
            i = j + 1;
        } else if (c == '(') {
            if (order.open() != Step::Ok) return fail();
            ++i;
        } else if (c == ')') {
            if (order.close(words) != Step::Ok) return fail();
            emitWords();
            ++i;
        } else if (c == '$' || c == '@') {
            tokens.push_back({std::string(text.substr(i + 1, 3)),
                              c == '$' ? core::kTokenChannel : core::kTokenMathChannel});
            i += 4;
        } else if (platform::isAsciiDigit(c) || c == '.' || c == '-') {
            // A minus is taken only as the first character of a number: "5-3" gives the numbers 5
            // and -3, and a subtraction has to be a word between blanks.
            std::size_t j = i + 1;
            while (j < text.size() && (platform::isAsciiDigit(text[j]) || text[j] == '.')) ++j;
            tokens.push_back({std::string(text.substr(i, j - i)), core::kTokenNumber});
            i = j;
        } else {
            return fail();
        }
        if (tokens.size() > kMaxTokens) return fail();
    } while (i < text.size());
    order.finish(words);
    emitWords();
    // Checked again because the words released at the end can pass the limit after the loop's last
    // check; exactly kMaxTokens still compiles.
    if (tokens.size() > kMaxTokens) return fail();
    return result;
}

std::vector<core::UserMessage> CompileOutingMath(core::OutingRecord& outing, const MathDefinitionTable& table,
                                                 const shared::math::ConstantLinks& links) {
    std::vector<core::UserMessage> messages;
    // Links are read afresh at every compilation; a definition is compiled again only when its
    // expression, the channel names or the constants changed since its record was made.
    const auto constants = resolvedConstants(outing, links);
    std::string inputs = compileInputs(outing, constants);
    // Values enter the key with their links answered, so a changed link target also makes every
    // record stale.
    if (inputs != outing.CompiledMathInputs) {
        for (auto& record : outing.CompiledMath) record.Compiled = false;
        outing.CompiledMathInputs = std::move(inputs);
    }
    const std::size_t count = std::min(table.Records.size(), outing.CompiledMath.size());
    for (std::size_t k = 0; k < count; ++k) {
        core::CompiledMathRecord& record = outing.CompiledMath[k];
        const std::string& expression = table.Records[k].Expression;
        if (!record.Compiled || record.Expression != expression) {
            // Channels are resolved first, so a name shared by a channel and a constant is read as
            // the channel.
            std::string text = substituteResolved(constants, ResolveMathNames(outing, expression));
            PostfixResult compiled = MathInfixToPostfix(text);
            record.CompiledText = std::move(text);
            record.Tokens = std::move(compiled.Tokens);
            record.Expression = expression;
            record.Overflow = compiled.Overflow;
            // Set for a text that failed too: its empty tokens are kept, and it is not tried again
            // until its expression or the inputs change.
            record.Compiled = true;
        }
        // The flag is kept in the record, so a definition that was not compiled again still gives
        // its message at each call.
        if (record.Overflow)
            messages.push_back({std::string(kPostfixTitle), std::string(kStackOverflowText)});
    }
    return messages;
}

namespace {

// Channel indexes after each `marker` of a compiled text.
std::vector<int> references(std::string_view text, char marker) {
    std::vector<int> found;
    // The step of 4 passes the marker and its three digits; a channel named twice is listed twice.
    for (std::size_t p = text.find(marker); p != std::string_view::npos; p = text.find(marker, p + 4)) {
        found.push_back(static_cast<int>(platform::Val(text.substr(p + 1, 3))));
    }
    return found;
}

// The lowest rate among the references, starting from 1.0; 0 at the first one without samples.
template <typename RateOf>
float lowestRate(const std::vector<int>& refs, RateOf rateOf) {
    float working = 1.0f;
    for (int n : refs) {
        const float r = rateOf(n);
        if (r <= 0.0f) return 0.0f;
        if (r < working) working = r;
    }
    return working;
}

}  // namespace

void SetMathChannelRates(core::OutingRecord& outing) {
    const int logged = outing.LoggedChannelCount;
    const int channels = static_cast<int>(outing.Channels.size());
    // Math channel k is at index logged + 3 + k, so the second limit keeps it inside Channels:
    // with 40 channels and 20 logged, at most 17 get a rate, the last at index 39.
    const int count = std::min<int>(static_cast<int>(outing.CompiledMath.size()) - 1, channels - logged - 3);
    if (count <= 0) return;
    const auto rateOfChannel = [&](int n) {
        // An index outside the table counts as a channel without samples, which makes the whole
        // rate 0.
        return n >= 0 && n < channels ? outing.Channels[static_cast<std::size_t>(n)].SampleRate : 0.0f;
    };
    // A math channel on a cycle of references is read with the rate its channels give it.
    const auto channelRate = [&](int k) {
        const auto refs = references(outing.CompiledMath[static_cast<std::size_t>(k)].CompiledText, '$');
        return refs.empty() ? 0.001f : lowestRate(refs, rateOfChannel);
    };
    // Busy marks a channel whose references are still being followed; meeting it again means a
    // cycle, and Done means its rate is stored.
    enum class State { Open, Busy, Done };
    std::vector<State> state(static_cast<std::size_t>(count), State::Open);
    std::vector<float> rate(static_cast<std::size_t>(count), 0.0f);
    std::function<float(int)> rateOf = [&](int k) -> float {
        auto& s = state[static_cast<std::size_t>(k)];
        if (s == State::Done) return rate[static_cast<std::size_t>(k)];
        // Ends the recursion without storing anything. If 0 and 1 refer to each other and 0 also
        // uses a "$" channel at 0.5, then 1 gets 0.5 from here and 0 takes that from 1.
        if (s == State::Busy) return channelRate(k);
        s = State::Busy;
        const auto refs = references(outing.CompiledMath[static_cast<std::size_t>(k)].CompiledText, '@');
        float r = 0.0f;
        if (refs.empty()) {
            r = channelRate(k);
        } else {
            r = lowestRate(refs, [&](int n) {
                // Turns a channel index back into a definition position: with 20 logged channels
                // "@025" is definition 2. An index outside the definitions handled here takes the
                // rate its channel already has.
                const int m = n - logged - 3;
                return m >= 0 && m < count ? rateOf(m) : rateOfChannel(n);
            });
        }
        rate[static_cast<std::size_t>(k)] = r;
        s = State::Done;
        return r;
    };
    for (int k = 0; k < count; ++k) {
        outing.Channels[static_cast<std::size_t>(logged + 3 + k)].SampleRate = rateOf(k);
    }
}

}  // namespace analysis::math
