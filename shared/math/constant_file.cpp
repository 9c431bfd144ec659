/*
 * Splits a constant file into its constants and a layout of the text around them, and joins the
 * two again for a save. ReadConstantFileText builds both in one pass, so entry i of the layout
 * belongs to constant i as read. ConstantFileLines pairs a possibly changed list with those
 * entries by name and takes notes and untouched lines from them. MergeConstantFile turns constants
 * into keyed records and gives platform::writeMerged two callbacks, one that parses the file's
 * bytes and one that composes new ones.
 */
#include "shared/math/constant_file.h"

#include <limits>

#include "platform/core/field_merge.h"

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/input_items.h"
#include "shared/math/math_text.h"

namespace shared::math {

namespace {

constexpr std::size_t kNameField = 32;

// The length is counted in code page 1252 bytes, not UTF-8 bytes: a name of 32 "é" takes 64 bytes
// in UTF-8 but only 32 here, so it is not long.
bool isLongName(std::string_view name) {
    return platform::fromUtf8(platform::trimRight(name)).size() > kNameField;
}

// A comma ends an item where the reader splits a line, so a constant whose name or value holds
// one is written as one quoted item, which the reader takes whole.
std::string constantLine(std::string_view name, std::string_view value) {
    std::string line = std::string(platform::trimRight(name)) + " = " + std::string(value);
    if (line.find(',') != std::string::npos) return '"' + line + '"';
    return line;
}

}  // namespace

ConstantFileRead ReadConstantFileText(std::string_view text, std::size_t capacity,
                                      std::string_view skipMark) {
    ConstantFileRead read;
    const std::vector<std::string_view> lines = TextLines(text);
    if (lines.empty()) return read;
    read.Layout.Heading = std::string(lines.front());
    std::vector<std::string> notes;
    std::size_t found = 0;
    std::vector<std::string> longNames;
    UnreadLines noNames;
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const std::string_view line = lines[l];
        std::vector<ConstantRecord> onLine;
        std::size_t items = 0;
        bool noName = false;
        for (const std::string& item : shared::SplitInputItems(line)) {
            // Counts skipped items and items without "=" as well. "A = 1, note" has two items
            // though it gives one constant, so WholeLine stays false for A.
            if (!platform::trimRight(item).empty()) ++items;
            if (!skipMark.empty() && item.find(skipMark) != std::string::npos) continue;
            const std::size_t equals = item.find('=');
            // An item that starts with "=" is passed over like a note. Only a name made of blanks
            // sets noName and turns the whole line away.
            if (equals == std::string::npos || equals == 0) continue;
            const std::string_view name = std::string_view(item).substr(0, equals);
            // A name of blanks alone (a quoted item) is none: a save would write the constant as a
            // line that is read as no constant at all.
            if (platform::trimRight(name).empty()) noName = true;
            if (isLongName(name)) longNames.emplace_back(platform::trimRight(name));
            onLine.push_back({FieldName(name),
                              std::string(platform::trimLeft(std::string_view(item).substr(equals + 1)))});
        }
        // A line the table cannot take whole stays in the file as it stands, said.
        if (noName) {
            noNames.add(l + 1, line);
            onLine.clear();
        }
        // Lines without a constant gather here until the next constant taken claims them; a line
        // emptied because of noName joins them.
        if (onLine.empty()) {
            notes.emplace_back(line);
            continue;
        }
        for (ConstantRecord& c : onLine) {
            ++found;
            // Constants beyond the capacity are still counted but get no entry, so NotKept can
            // give the numbers: with a capacity of 3 and 5 constants found, it names "the last 2
            // of its 5 constants".
            if (read.Constants.size() == capacity) continue;
            ConstantFileLayout::Entry entry;
            entry.NotesBefore = std::move(notes);
            // A moved-from vector has no promised content, so it is emptied explicitly. The first
            // constant on a line takes the notes, and a second one on the same line gets none.
            notes.clear();
            entry.Line = std::string(line);
            // Copied, because `c` itself is moved into Constants only after the entry is complete.
            entry.Read = c;
            entry.WholeLine = onLine.size() == 1 && items == 1;
            read.Layout.Entries.push_back(std::move(entry));
            read.Constants.push_back(std::move(c));
        }
    }
    read.Layout.Tail = std::move(notes);
    if (found > read.Constants.size()) {
        read.NotKept = "the last " + std::to_string(found - read.Constants.size()) + " of its " +
                       std::to_string(found) + " constants (the list holds " + std::to_string(capacity) + ")";
    }
    if (noNames.Count > 0) {
        if (!read.NotKept.empty()) read.NotKept += "; ";
        read.NotKept += noNames.said("gives a constant no name", "give constants no name");
    }
    if (!longNames.empty()) {
        if (!read.NotKept.empty()) read.NotKept += "; ";
        read.NotKept += "the whole names of constants longer than " + std::to_string(kNameField) +
                        " characters (" + longNames.front() + (longNames.size() > 1 ? ", ..." : "") + ")";
    }
    return read;
}

std::vector<std::string> ConstantFileLines(const ConstantFileLayout& layout, std::string_view heading,
                                           const std::vector<ConstantRecord>& constants) {
    const std::size_t read = layout.Entries.size();
    // Each constant takes the first unused entry read under its name.
    std::vector<std::size_t> match(constants.size(), read);
    std::vector<bool> used(read, false);
    for (std::size_t i = 0; i < constants.size(); ++i) {
        for (std::size_t j = 0; j < read; ++j) {
            if (used[j] ||
                platform::trimRight(layout.Entries[j].Read.Name) != platform::trimRight(constants[i].Name))
                continue;
            match[i] = j;
            used[j] = true;
            break;
        }
    }
    std::vector<std::string> lines{layout.Heading.empty() ? std::string(heading) : layout.Heading};
    std::vector<bool> notesDone(read, false);
    // Writes the notes of an entry at most once, so the loops below may ask for the same entry
    // repeatedly.
    const auto notesOf = [&](std::size_t j) {
        if (notesDone[j]) return;
        notesDone[j] = true;
        lines.insert(lines.end(), layout.Entries[j].NotesBefore.begin(), layout.Entries[j].NotesBefore.end());
    };
    for (std::size_t i = 0; i < constants.size(); ++i) {
        const ConstantRecord& c = constants[i];
        const std::size_t j = match[i];
        if (j < read) {
            // The lines of constants removed before this one keep their place.
            for (std::size_t k = 0; k < j; ++k) {
                // With A, B and C read and B removed, reaching C writes B's notes first, then C's.
                // An entry that is used is left out, since its notes go with its own constant
                // wherever that now stands.
                if (!used[k]) notesOf(k);
            }
            notesOf(j);
            const auto& entry = layout.Entries[j];
            // Only a line that held nothing else can be repeated as read. "A = 1, B = 2" fails
            // this for both constants, so each is written on a line of its own, without
            // duplicating the other.
            if (entry.WholeLine && entry.Read == c) {
                lines.push_back(entry.Line);
                continue;
            }
        }
        lines.push_back(constantLine(c.Name, c.Value));
    }
    // Picks up the notes of removed constants that had no kept constant behind them; notes already
    // written are passed over.
    for (std::size_t j = 0; j < read; ++j) notesOf(j);
    lines.insert(lines.end(), layout.Tail.begin(), layout.Tail.end());
    return lines;
}

namespace {

constexpr const char* kValueField = "value";

// Each constant a record keyed by its name; a namesake after the first by which one it is.
std::vector<platform::Record> constantRecordsOf(const std::vector<ConstantRecord>& constants) {
    std::vector<platform::Record> records;
    records.reserve(constants.size());
    for (const ConstantRecord& c : constants) {
        const std::string name(platform::trimRight(c.Name));
        std::size_t namesakes = 0;
        for (const platform::Record& r : records) namesakes += r.name == name;
        platform::Record record;
        // Three constants named "A" get the keys "A", "A#2" and "A#3". The opened list, the
        // window's list and the file's list are all keyed here, which is what lets the merge match
        // them. The record's name stays plain, so constantsOf gives back "A".
        record.key = namesakes == 0 ? name : name + "#" + std::to_string(namesakes + 1);
        record.name = name;
        record.fields.push_back({kValueField, {c.Value.begin(), c.Value.end()}});
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<ConstantRecord> constantsOf(std::span<const platform::Record> records) {
    std::vector<ConstantRecord> constants;
    for (const platform::Record& r : records) {
        const platform::Field* value = r.field(kValueField);
        constants.push_back({r.name, value ? std::string(value->bytes.begin(), value->bytes.end()) : ""});
    }
    return constants;
}

// The file's text, or why the file is no constant file of its kind.
platform::Result<ConstantFileRead> constantFileNow(const std::string& path, const ConstantFileKind& kind,
                                                   std::span<const std::uint8_t> bytes) {
    // No bytes count as a file without constants, decided before the heading is looked at. The
    // layout's heading is then empty, and ConstantFileLines uses kind.Heading.
    if (bytes.empty()) return ConstantFileRead{};
    DefinitionText text = DefinitionTextOf(path, bytes, kind.HeadingMark);
    if (text.State.isUnusable())
        return platform::Error{platform::ErrorCode::Refused,
                               "The file " + path + " was not written over: " + text.State.reason + "."};
    // Every constant the file holds: none is dropped for the list's limit.
    return ReadConstantFileText(text.Text, std::numeric_limits<std::size_t>::max(), kind.SkipMark);
}

}  // namespace

platform::Status MergeConstantFile(const std::string& path, const ConstantFileKind& kind,
                                   const std::vector<ConstantRecord>& asRead,
                                   const std::vector<ConstantRecord>& constants,
                                   const platform::WriteIntent& intent) {
    platform::RecordFamily family;
    // Both callbacks hold `path` and `kind` by reference, so `family` must not be used after this
    // call returns.
    family.parse =
        [&](std::span<const std::uint8_t> bytes) -> platform::Result<std::vector<platform::Record>> {
        auto now = constantFileNow(path, kind, bytes);
        if (!now) return now.error();
        return constantRecordsOf(now->Constants);
    };
    family.compose =
        [&](std::span<const std::uint8_t> bytes,
            std::span<const platform::Record> merged) -> platform::Result<std::vector<std::uint8_t>> {
        // The layout is read again from the bytes handed in, not carried over from parse, so the
        // notes and lines kept are those of the very content being composed over.
        auto now = constantFileNow(path, kind, bytes);
        if (!now) return now.error();
        return DefinitionBytes(ConstantFileLines(now->Layout, kind.Heading, constantsOf(merged)));
    };
    family.show = [](const platform::Record&, const platform::Field& field) {
        return std::string(field.bytes.begin(), field.bytes.end());
    };
    return platform::writeMerged(path, constantRecordsOf(asRead), constantRecordsOf(constants), family,
                                 intent);
}

}  // namespace shared::math
