#include "shared/math/definition_merge.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "platform/core/cp1252.h"
#include "platform/core/field_merge.h"
#include "shared/input_items.h"
#include "shared/math/math_text.h"

namespace shared::math {

namespace {

using FileBytes = std::vector<std::uint8_t>;

constexpr const char* kChannelNameField = "name";

FileBytes fieldBytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string fieldText(const platform::Field* field) {
    return field ? std::string(field->bytes.begin(), field->bytes.end()) : std::string();
}

// The key of each channel by its name; a namesake after the first by which one it is ("Boost#2").
class Keys {
public:
    std::string next(const std::string& name) {
        for (std::size_t n = 1;; ++n) {
            std::string key = n == 1 ? name : name + "#" + std::to_string(n);
            if (m_used.insert(key).second) return key;
        }
    }
    bool take(const std::string& key) { return m_used.insert(key).second; }

private:
    std::set<std::string> m_used;
};

platform::Record recordOf(const DefinitionFileKind& kind, std::string key,
                          const MathDefinitionRecord& channel) {
    platform::Record record;
    record.key = std::move(key);
    record.name = channel.Name;
    record.fields.push_back({kChannelNameField, fieldBytes(channel.Name)});
    record.fields.push_back({std::string(kind.ExpressionField), fieldBytes(channel.Expression)});
    return record;
}

MathDefinitionRecord channelOf(const DefinitionFileKind& kind, const platform::Record& record) {
    return {fieldText(record.field(kChannelNameField)),
            fieldText(record.field(std::string(kind.ExpressionField)))};
}

// The definition file as it stands: its lines, the items on each, and the channels they give.
struct FileNow {
    struct Item {
        std::size_t Line = 0;  // 0 is the heading line
        std::size_t Last = 0;  // the line it ends on: a quoted item may run over line ends
        std::string Text;
        std::optional<std::size_t> Channel;  // which of the channels it gives
    };
    std::vector<std::string> Lines;  // UTF-8, without their line ends
    std::vector<std::string> Ends;   // each line's end as the file holds it; none after the last
    bool EndsInOpenQuote = false;    // the last item's closing quote is missing
    std::vector<Item> Items;
    std::vector<platform::Record> Channels;  // in file order
    std::vector<std::size_t> ItemOf;         // the item of each channel
    FileBytes Behind;                        // from a Ctrl-Z that ends the text on, kept as it is
};

platform::Result<FileNow> fileNow(const std::string& path, const DefinitionFileKind& kind,
                                  std::span<const std::uint8_t> bytes) {
    FileNow now;
    if (bytes.empty()) return now;
    const DefinitionText text = DefinitionTextOf(path, bytes, kind.HeadingMark);
    if (text.State.isUnusable())
        return platform::Error{platform::ErrorCode::Refused,
                               "The file " + path + " was not written over: " + text.State.reason + "."};
    for (std::string_view rest = text.Text; !rest.empty();) {
        const auto [line, behind] = SplitFirstLine(rest);
        now.Lines.emplace_back(line);
        now.Ends.emplace_back(rest.substr(line.size(), rest.size() - line.size() - behind.size()));
        rest = behind;
    }
    if (const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0x1A}); end != bytes.end())
        now.Behind.assign(end, bytes.end());
    // The items as the reader splits them: the whole text, or what follows the heading line.
    const std::string_view read =
        kind.ItemsOfFirstLine ? std::string_view(text.Text) : SplitFirstLine(text.Text).second;
    const std::size_t first = kind.ItemsOfFirstLine ? 0 : 1;
    Keys keys;
    for (NumberedInputItem& item : SplitNumberedInputItems(read)) {
        now.EndsInOpenQuote = item.Open;
        const std::size_t line = first + item.Line - 1;
        FileNow::Item taken{line, line, std::move(item.Text), {}};
        for (std::size_t k = 0; k < taken.Text.size(); ++k) {
            const char c = taken.Text[k];
            if (c == '\n' || (c == '\r' && (k + 1 == taken.Text.size() || taken.Text[k + 1] != '\n')))
                ++taken.Last;
        }
        if (auto channel = kind.Definition(taken.Text)) {
            taken.Channel = now.Channels.size();
            now.Channels.push_back(recordOf(kind, keys.next(channel->Name), *channel));
            now.ItemOf.push_back(now.Items.size());
        }
        now.Items.push_back(std::move(taken));
    }
    return now;
}

// The item with the position in its brackets rewritten; an item without brackets stays.
std::string renumbered(std::string item, std::size_t position) {
    const std::size_t open = item.find('[');
    const std::size_t close = open == std::string::npos ? open : item.find(']', open);
    if (close == std::string::npos) return item;
    char digits[24];
    std::snprintf(digits, sizeof digits, "%03zu", position);
    return item.replace(open + 1, close - open - 1, digits);
}

// A comma or a line end ends an item where the reader splits a line, and it drops the blanks an
// item starts with: such an item is written quoted.
std::string asItem(const std::string& text) {
    const bool plain =
        text.find_first_of(",\r\n") == std::string::npos && !text.starts_with(' ') && !text.starts_with('\t');
    return plain ? text : '"' + text + '"';
}

platform::Result<FileBytes> composeFile(const std::string& path, const DefinitionFileKind& kind,
                                        std::span<const std::uint8_t> bytes,
                                        std::span<const platform::Record> merged) {
    auto file = fileNow(path, kind, bytes);
    if (!file) return file.error();
    const std::string refusal = "The file " + path + " was not written over: ";
    // A name two channels would hold that the file does not hold twice now (a channel renamed here
    // to a name another program gave a channel meanwhile).
    std::map<std::string, std::size_t> names;
    std::map<std::string, std::size_t> namesNow;
    for (const platform::Record& r : merged) ++names[channelOf(kind, r).Name];
    for (const platform::Record& r : file->Channels) ++namesNow[channelOf(kind, r).Name];
    for (const auto& [name, count] : names) {
        if (count > 1 && count > namesNow[name])
            return platform::Error{
                platform::ErrorCode::Refused,
                refusal + "another program gave a math channel the name " + name + " since it was read."};
    }
    if (merged.size() > kind.Capacity && merged.size() > file->Channels.size())
        return platform::Error{platform::ErrorCode::Refused,
                               refusal + "with the math channels another program added since it was read, " +
                                   "it would hold " + std::to_string(merged.size()) + ", and no more than " +
                                   std::to_string(kind.Capacity) + " are read."};
    std::map<std::string, std::size_t> position;  // in the merged list
    for (std::size_t j = 0; j < merged.size(); ++j) position[merged[j].key] = j;
    std::map<std::string, std::size_t> wasAt;  // in the file now
    for (std::size_t p = 0; p < file->Channels.size(); ++p) wasAt[file->Channels[p].key] = p;

    // A channel as it is written, and whether that is its item as the file holds it.
    const auto written = [&](const platform::Record& channel) -> std::pair<std::string, bool> {
        const std::size_t j = position.at(channel.key);
        if (const auto was = wasAt.find(channel.key); was != wasAt.end()) {
            const platform::Record& now = file->Channels[was->second];
            if (now.fields == channel.fields) {
                const std::string& item = file->Items[file->ItemOf[was->second]].Text;
                if (was->second == j) return {item, true};
                return {renumbered(item, j), false};
            }
        }
        return {kind.Line(channelOf(kind, channel), j), false};
    };

    // The text written, UTF-8: a line kept as the file holds it keeps its own line end (a bare
    // LF inside a quoted item stays one), a line written anew ends with CR LF.
    std::string text;
    const auto put = [&text](std::string_view line, std::string_view end = "\r\n") {
        text += line;
        text += end;
    };
    if (file->Lines.empty()) put(kind.Heading);
    // Lines are taken together where a quoted item runs from one over the next.
    std::size_t item = 0;
    for (std::size_t l = 0; l < file->Lines.size(); ++l) {
        std::size_t last = l;
        std::vector<std::string> items;
        bool asThere = true;
        for (; item < file->Items.size() && file->Items[item].Line <= last; ++item) {
            const FileNow::Item& it = file->Items[item];
            last = std::max(last, it.Last);
            if (!it.Channel) {
                items.push_back(asItem(it.Text));
                continue;
            }
            const platform::Record& now = file->Channels[*it.Channel];
            const auto kept = std::find_if(merged.begin(), merged.end(),
                                           [&](const platform::Record& r) { return r.key == now.key; });
            if (kept == merged.end()) {
                asThere = false;
                continue;
            }
            auto [text, same] = written(*kept);
            asThere = asThere && same;
            items.push_back(asItem(text));
        }
        last = std::min(last, file->Lines.size() - 1);
        if (asThere) {
            for (std::size_t k = l; k <= last; ++k) put(file->Lines[k], file->Ends[k]);
        } else {
            // On one line, as the items stood: the heading line keeps its heading.
            std::string line;
            for (std::size_t i = 0; i < items.size(); ++i) line += (i > 0 ? "," : "") + items[i];
            if (!items.empty()) put(line);
        }
        l = last;
    }
    for (const platform::Record& channel : merged) {
        if (wasAt.contains(channel.key)) continue;
        // Behind a last line kept without its end: the end first, and the closing quote an item
        // running to the file's end lacks, so the item stays as it was and takes no more.
        if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
            if (file->EndsInOpenQuote) text += '"';
            put("");
        }
        put(asItem(written(channel).first));
    }
    const std::string cp = platform::fromUtf8(text);
    FileBytes out(cp.begin(), cp.end());
    out.insert(out.end(), file->Behind.begin(), file->Behind.end());
    // What is written reads back as the merged channels, or the file is not written over.
    if (auto back = fileNow(path, kind, out); !back || back->Channels.size() != merged.size())
        return platform::Error{platform::ErrorCode::Refused,
                               refusal + "written so, its math channels would not read back as they are."};
    return out;
}

}  // namespace

platform::Status MergeDefinitionFile(const std::string& path, const DefinitionFileKind& kind,
                                     const std::vector<MathDefinitionRecord>& opened,
                                     const std::vector<MathDefinitionRecord>& channels,
                                     const platform::FileState& read, const platform::WriteIntent& intent) {
    if (read.isPartial() && !intent.confirmed(platform::FileChange::Kind::PartRead, read.path))
        return platform::changedError(
            read.path,
            {{platform::FileChange::Kind::PartRead, read.path, {}, 0, true, {}, false, 0, 0, read.notKept}},
            platform::ErrorCode::Refused);
    Keys openedKeys;
    std::vector<platform::Record> base;
    for (const MathDefinitionRecord& c : opened) base.push_back(recordOf(kind, openedKeys.next(c.Name), c));
    // A channel the window opened on is that channel under any name it gives it; one it added is
    // known by its name.
    Keys windowKeys;
    std::vector<std::optional<std::string>> keys(channels.size());
    for (std::size_t k = 0; k < channels.size(); ++k) {
        const auto from = channels[k].Opened;
        if (from && *from < base.size() && windowKeys.take(base[*from].key)) keys[k] = base[*from].key;
    }
    std::vector<platform::Record> window;
    for (std::size_t k = 0; k < channels.size(); ++k) {
        if (!keys[k]) keys[k] = windowKeys.next(channels[k].Name);
        window.push_back(recordOf(kind, *keys[k], channels[k]));
    }
    platform::RecordFamily family;
    family.parse =
        [&](std::span<const std::uint8_t> bytes) -> platform::Result<std::vector<platform::Record>> {
        auto now = fileNow(path, kind, bytes);
        if (!now) return now.error();
        return std::move(now->Channels);
    };
    family.compose = [&](std::span<const std::uint8_t> bytes,
                         std::span<const platform::Record> merged) -> platform::Result<FileBytes> {
        return composeFile(path, kind, bytes, merged);
    };
    family.show = [](const platform::Record&, const platform::Field& field) {
        return std::string(field.bytes.begin(), field.bytes.end());
    };
    return platform::writeMerged(path, base, window, family, intent);
}

}  // namespace shared::math
