/*
 * Turns 8-bit line files into UTF-8 text and lines back into bytes, with a platform::FileState
 * that carries what was read on to the write. ReadDefinitionText fetches the bytes and
 * DefinitionTextOf judges them in a fixed order: empty, cut at a Ctrl-Z, control bytes, heading,
 * then conversion. The writers share one line joiner, so DefinitionBytes yields the same bytes a
 * file gets. WriteDefinitionLines needs the state of an earlier read and replaces it once the
 * write has succeeded.
 */
#include "shared/math/math_text.h"

#include <array>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/followed_file.h"
#include "platform/core/versioned_write.h"

namespace shared::math {

// Takes the bytes as they come, unlike ReadDefinitionText: an empty file gives empty text, and
// control bytes or a Ctrl-Z are no error here.
platform::Result<std::string> ReadTextFile(const std::string& path) {
    // NotFound only where nothing is at the path: the reader itself tells a link to nothing apart.
    auto bytes = platform::readFile(path);
    if (!bytes) return bytes.error();
    return platform::toUtf8(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

namespace {

// The reason an error gives, without the path it names (the message names the file once).
std::string reasonOf(const platform::Error& error, const std::string& path) {
    // For the path "a.def", "open a.def: access denied" becomes "access denied"; without the colon
    // form, "cannot open a.def" becomes "cannot open it".
    std::string reason = error.message;
    if (const std::size_t at = reason.find(path + ": "); at != std::string::npos)
        return reason.substr(at + path.size() + 2);
    for (std::size_t at; (at = reason.find(path)) != std::string::npos;)
        reason.replace(at, path.size(), "it");
    return reason;
}

// Bytes from 0x80 up pass, because they are letters and signs in the 8-bit code page; of the
// control bytes below 0x20 only tab, CR and LF do.
bool isTextByte(unsigned char c) { return c >= 0x20 || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

DefinitionText ReadDefinitionText(const std::string& path, std::string_view headingMark) {
    auto bytes = platform::readFile(path);
    if (!bytes) {
        DefinitionText read;
        read.State = platform::FileState::failedRead(path, bytes.error());
        if (read.State.isUnusable()) read.State.reason = reasonOf(bytes.error(), path);
        read.NotReadNow = platform::couldNotReadNow(bytes.code());
        return read;
    }
    return DefinitionTextOf(path, *bytes, headingMark);
}

DefinitionText DefinitionTextOf(const std::string& path, std::span<const std::uint8_t> bytes,
                                std::string_view headingMark) {
    DefinitionText read;
    std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (raw.empty()) {
        read.State = platform::FileState::unusable(path, "it is empty");
        return read;
    }
    // A Ctrl-Z ends the text; what stands behind it (other than more of them) is not read.
    std::size_t behindEnd = 0;
    if (const std::size_t eof = raw.find('\x1A'); eof != std::string_view::npos) {
        // Padding with further Ctrl-Z does not count as lost text: "ab", two Ctrl-Z and "xy" give
        // eof 2 and behindEnd 2.
        for (std::size_t at = eof; at < raw.size(); ++at) behindEnd += raw[at] != '\x1A';
        raw = raw.substr(0, eof);
    }
    // This test has to follow the cut above, since a Ctrl-Z would itself fail it.
    for (std::size_t at = 0; at < raw.size(); ++at) {
        if (!isTextByte(static_cast<unsigned char>(raw[at]))) {
            read.State = platform::FileState::unusable(
                path, "it holds bytes no text file holds (from byte " + std::to_string(at + 1) + " on)");
            return read;
        }
    }
    if (!headingMark.empty() && SplitFirstLine(raw).first.find(headingMark) == std::string_view::npos) {
        read.State = platform::FileState::unusable(
            path, "its first line does not hold \"" + std::string(headingMark) + "\"");
        return read;
    }
    // The state is built from all the bytes, not from the shortened `raw`, so it stands for the
    // file as it is on disk.
    read.State = platform::FileState::read(path, bytes);
    if (behindEnd > 0) {
        read.State.keptOnlyPart("the " + std::to_string(behindEnd) +
                                " bytes behind the Ctrl-Z that ends its text");
    }
    read.Text = platform::toUtf8(raw);
    return read;
}

std::string UnusableFileMessage(std::string_view partText, const platform::FileState& state) {
    return std::string(partText) + "\n" + state.describe() + ".";
}

namespace {

std::string textOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += platform::fromUtf8(line);
        text += "\r\n";
    }
    return text;
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::vector<std::uint8_t> DefinitionBytes(const std::vector<std::string>& lines) {
    const std::string text = textOf(lines);
    return {text.begin(), text.end()};
}

platform::Status WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
    // A file the user picked in a save dialog, whose box asked before an existing one was chosen.
    const std::string text = textOf(lines);
    if (auto written = platform::replaceAsAsked(path, bytesOf(text)); !written) return written.error();
    return {};
}

platform::Status WriteDefinitionLines(platform::FileState& state, const std::vector<std::string>& lines,
                                      platform::WriteIntent intent) {
    const std::string text = textOf(lines);
    auto written = platform::replaceFile(state, bytesOf(text), intent);
    if (!written) return written.error();
    // Assigned on success only, so a second save is compared with the version just written.
    state = std::move(*written);
    return {};
}

// The views point into the caller's text, which must outlive them. Empty lines in the middle are
// kept: "a", CR LF, CR LF, "b" gives "a", "" and "b".
std::vector<std::string_view> TextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto [line, rest] = SplitFirstLine(text);
        lines.push_back(line);
        text = rest;
    }
    return lines;
}

std::pair<std::string_view, std::string_view> SplitFirstLine(std::string_view text) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) return {text, {}};
    std::size_t rest = end + 1;
    // CR LF counts as one line end; otherwise each such line would be followed by an empty one.
    if (text[end] == '\r' && rest < text.size() && text[rest] == '\n') ++rest;
    return {text.substr(0, end), text.substr(rest)};
}

std::string FieldName(std::string_view name) {
    std::array<char, 32> field{};
    platform::storeText(field, name);
    return platform::fetchText(field);
}

void UnreadLines::add(std::size_t lineNumber, std::string_view line) {
    if (Count++ > 0) return;
    std::string shown = platform::fromUtf8(line);
    // The cut is made in the 8-bit form, where a character is one byte, so it cannot split a UTF-8
    // sequence.
    if (shown.size() > 40) {
        shown.resize(40);
        shown += "...";
    }
    First = "line " + std::to_string(lineNumber) + " (\"" + platform::toUtf8(shown) + "\")";
}

std::string UnreadLines::said(std::string_view whyOne, std::string_view whyMany) const {
    if (Count == 0) return {};
    if (Count == 1) return First + ", which " + std::string(whyOne);
    return First + " and " + std::to_string(Count - 1) + " more lines, which " + std::string(whyMany);
}

}  // namespace shared::math
