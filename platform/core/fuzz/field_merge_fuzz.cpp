// The field merge of every save: the records a window opened on (its base), the window's records
// and the file's records as it stands, drawn from the input over a few keys, fields and values so
// that alike and unalike values meet often. Every rule field_merge.h states is checked of the
// result: which value each field ends with, what is asked, what is refused (and that nothing else
// is), the order of the records, a confirmed box writing exactly what it showed, and the
// fixed-layout records' split, join, cover and change set.
//
// Input: a flags byte (bit 0: records carry the identity field "a"); then per key a base byte
// (bit 0: the base holds the record; bits 1-6: a value for each of the three fields), a window
// byte and a file byte (bits 0-1: absent, as the base, changed: a byte per field follows, its
// low bit keeping the base's value, the rest choosing another); a byte of the file's order; a
// byte of which asked changes the user confirms; then a fixed layout and two records of it.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/field_merge.h"
#include "platform/core/file_state.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::FileChange;
using platform::Record;

constexpr std::size_t kKeys = 4;
const std::string kFieldNames[] = {"a", "b", "c"};
const std::string kPath = "/fuzz/records.dat";

class Input {
public:
    explicit Input(std::span<const std::uint8_t> data) : m_data(data) {}
    std::uint8_t next() { return m_at < m_data.size() ? m_data[m_at++] : 0; }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_at = 0;
};

// A field's value by number: none (the record lacks the field), empty, or a few short texts.
std::optional<Bytes> valueOf(unsigned n) {
    switch (n % 5) {
    case 0: return std::nullopt;
    case 1: return Bytes{};
    case 2: return Bytes{'1'};
    case 3: return Bytes{'2', 0};
    default: return Bytes{'1', '2'};
    }
}

using Values = std::vector<std::optional<Bytes>>;  // per field name

Record recordOf(std::size_t key, const Values& values, bool identity) {
    Record r{std::to_string(key), "record " + std::to_string(key), {}, key};
    if (identity) r.identity = kFieldNames[0];
    for (std::size_t f = 0; f < values.size(); ++f) {
        if (values[f]) r.fields.push_back({kFieldNames[f], *values[f]});
    }
    return r;
}

std::optional<Bytes> valueIn(const Record* r, const std::string& name) {
    if (!r) return std::nullopt;
    const platform::Field* f = r->field(name);
    return f ? std::optional<Bytes>(f->bytes) : std::nullopt;
}

const Record* find(std::span<const Record> records, const std::string& key) {
    for (const Record& r : records) {
        if (r.key == key) return &r;
    }
    return nullptr;
}

// A side's records drawn against the base: absent, as the base, or changed field by field.
std::vector<Values> sideOf(Input& in, const std::vector<std::optional<Values>>& base,
                           std::vector<bool>& present) {
    std::vector<Values> side(kKeys);
    present.assign(kKeys, false);
    for (std::size_t k = 0; k < kKeys; ++k) {
        const std::uint8_t mode = in.next();
        if ((mode & 3) == 0) continue;
        present[k] = true;
        const Values from = base[k] ? *base[k] : Values(std::size(kFieldNames));
        side[k] = from;
        if ((mode & 3) == 1) continue;
        for (std::size_t f = 0; f < std::size(kFieldNames); ++f) {
            const std::uint8_t change = in.next();
            if ((change & 1) == 0) side[k][f] = valueOf(change >> 1);
        }
    }
    return side;
}

bool hasFieldChange(std::span<const FileChange> asked, const std::string& record, const std::string& field) {
    return std::any_of(asked.begin(), asked.end(), [&](const FileChange& c) {
        return c.kind == FileChange::Kind::Field && c.name == record && c.field == field;
    });
}

bool hasRecordChange(std::span<const FileChange> asked, const std::string& record) {
    return std::any_of(asked.begin(), asked.end(), [&](const FileChange& c) {
        return c.kind == FileChange::Kind::Record && c.name == record;
    });
}

// The rules of one merge, record by record and field by field.
void checkMerge(std::span<const Record> base, std::span<const Record> window, std::span<const Record> file,
                const platform::FieldMerge& m, const platform::WriteIntent& intent) {
    // The merged records: the file's in its order, then the ones the window added; no key twice.
    std::vector<std::string> order;
    for (const Record& r : m.merged) {
        if (std::find(order.begin(), order.end(), r.key) != order.end()) __builtin_trap();
        order.push_back(r.key);
    }
    std::size_t at = 0;
    for (const Record& now : file) {
        if (at < order.size() && order[at] == now.key) ++at;
    }
    for (; at < order.size(); ++at) {
        if (find(file, order[at])) __builtin_trap();  // a record of the file out of its order
        if (!find(window, order[at])) __builtin_trap();
    }
    if (m.changesFile != !std::equal(m.merged.begin(), m.merged.end(), file.begin(), file.end()))
        __builtin_trap();

    // A refusal is due only for a record whose identity changed there while the window changed it.
    bool refusalDue = false;
    for (std::size_t k = 0; k < kKeys; ++k) {
        const std::string key = std::to_string(k);
        const Record* b = find(base, key);
        const Record* w = find(window, key);
        const Record* n = find(file, key);
        const Record* out = find(m.merged, key);
        const std::string name = "record " + key;
        if (!w && !b) {
            // Added there, or never the window's: it stands as the file holds it.
            if (n ? !(out && *out == *n) : out != nullptr) __builtin_trap();
            continue;
        }
        if (!w) {
            // Removed here: gone where the file holds it as read, asked where it changed there.
            if (!n) {
                if (out) __builtin_trap();
                continue;
            }
            const bool confirmed =
                intent.confirmed(FileChange::Kind::Record, kPath, b->name, b->offset) != nullptr;
            if (n->fields == b->fields) {
                if (out || hasRecordChange(m.asked, name)) __builtin_trap();
            } else if (!confirmed) {
                if (!out || !(*out == *n) || !hasRecordChange(m.asked, name)) __builtin_trap();
            }
            continue;
        }
        if (!n) {
            // Added here, or removed there: removed there and untouched here stays removed.
            if (!b) {
                if (!out || !(*out == *w)) __builtin_trap();
            } else if (b->fields == w->fields) {
                if (out || hasRecordChange(m.asked, name)) __builtin_trap();
            } else if (!out && !hasRecordChange(m.asked, name)) {
                __builtin_trap();
            } else if (out && !(*out == *w)) {
                __builtin_trap();
            }
            continue;
        }
        if (!out) __builtin_trap();  // a record both sides hold is never dropped
        // Another record now: the window's changes are refused and the file's record stands.
        if (b && !w->identity.empty() && b->fields != w->fields) {
            const auto was = valueIn(b, w->identity);
            const auto there = valueIn(n, w->identity);
            if (was != there && valueIn(w, w->identity) != there) {
                if (!m.refused || !(*out == *n)) __builtin_trap();
                refusalDue = true;
                continue;
            }
        }
        if (out->name != w->name) __builtin_trap();
        for (const std::string& field : kFieldNames) {
            const auto bv = valueIn(b, field);
            const auto wv = valueIn(w, field);
            const auto nv = valueIn(n, field);
            const auto ov = valueIn(out, field);
            const bool windowHas = w->field(field) || (b && b->field(field));
            if (!windowHas || (b && wv == bv)) {
                // Unchanged here (or never the window's): the file's bytes stay, whoever changed them.
                if (ov != nv) __builtin_trap();
                continue;
            }
            if (wv == nv) {
                // Changed on both sides alike: nothing to write, nothing to ask.
                if (ov != nv || hasFieldChange(m.asked, name, field)) __builtin_trap();
                continue;
            }
            const bool changedThere = b ? nv != bv : nv.has_value();
            if (!changedThere) {
                if (ov != wv) __builtin_trap();  // changed here only: the window's value is written
                continue;
            }
            const FileChange* shown =
                intent.confirmed(FileChange::Kind::Field, kPath, w->name, w->offset, field);
            const bool asShown = shown && shown->there == nv.has_value() && (!nv || shown->bytes == *nv);
            if (asShown) {
                if (ov != wv) __builtin_trap();
                continue;
            }
            // Changed on both sides unalike: asked, naming both values as shown; the file's stays.
            if (ov != nv) __builtin_trap();
            const auto it = std::find_if(m.asked.begin(), m.asked.end(), [&](const FileChange& c) {
                return c.kind == FileChange::Kind::Field && c.name == name && c.field == field;
            });
            if (it == m.asked.end()) __builtin_trap();
            if (it->there != nv.has_value() || it->bytes != nv.value_or(Bytes{})) __builtin_trap();
            if (it->nowText != (nv ? platform::showBytes(*nv) : "nothing")) __builtin_trap();
            if (it->windowText != (wv ? platform::showBytes(*wv) : "nothing")) __builtin_trap();
        }
    }
    if (m.refused.has_value() != refusalDue) __builtin_trap();
    if (m.refused && m.refused->code != platform::ErrorCode::Refused) __builtin_trap();
}

// A fixed layout drawn from the input: fields in order with gaps, the first maybe the identity.
void checkLayout(Input& in) {
    platform::RecordLayout layout;
    layout.size = in.next() % 40;
    std::size_t at = 0;
    const std::size_t count = in.next() % 5;
    for (std::size_t f = 0; f < count; ++f) {
        const std::size_t offset = at + in.next() % 4;
        const std::size_t length = 1 + in.next() % 6;
        layout.fields.push_back({"f" + std::to_string(f), offset, length, {}});
        at = offset + length;
    }
    if (!layout.fields.empty() && (in.next() & 1)) layout.identity = 0;
    layout.size = std::max(layout.size, at);
    const platform::RecordLayout covered = layout.covered();
    // Every byte of the record lies in exactly one field; the identity stays the same field.
    std::vector<int> cover(covered.size, 0);
    for (const auto& f : covered.fields) {
        for (std::size_t k = f.offset; k < f.offset + f.length; ++k) {
            if (k >= cover.size()) __builtin_trap();
            ++cover[k];
        }
    }
    if (std::any_of(cover.begin(), cover.end(), [](int c) { return c != 1; })) __builtin_trap();
    if (layout.identity.has_value() != covered.identity.has_value()) __builtin_trap();
    if (covered.identity && covered.fields[*covered.identity].name != layout.fields[*layout.identity].name)
        __builtin_trap();

    Bytes one(covered.size);
    Bytes other(covered.size);
    for (auto& b : one) b = in.next() & 3;
    for (auto& b : other) b = in.next() & 3;
    // Split and joined again, a record is its bytes.
    const Record record = covered.split("record", 0, one);
    if (covered.join(record, Bytes(covered.size, 0xEE)) != one) __builtin_trap();
    // Only the fields whose bytes differ (and the identity) are a change's.
    const platform::RecordLayout changed = covered.changedBetween(one, other);
    for (const auto& f : covered.fields) {
        const bool differs = !std::equal(one.begin() + static_cast<std::ptrdiff_t>(f.offset),
                                         one.begin() + static_cast<std::ptrdiff_t>(f.offset + f.length),
                                         other.begin() + static_cast<std::ptrdiff_t>(f.offset));
        const bool isIdentity = covered.identity && covered.fields[*covered.identity].name == f.name;
        const bool listed = std::any_of(changed.fields.begin(), changed.fields.end(),
                                        [&](const auto& c) { return c.name == f.name; });
        if (listed != (differs || isIdentity)) __builtin_trap();
    }
    // The changed fields laid over the one record give the other.
    if (covered.join(covered.split("record", 0, other), one) != other) __builtin_trap();
    if (changed.join(changed.split("record", 0, other), one) != other) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(std::span(data, size));
    const bool identity = in.next() & 1;
    std::vector<std::optional<Values>> baseValues(kKeys);
    for (std::size_t k = 0; k < kKeys; ++k) {
        const std::uint8_t b = in.next();
        if ((b & 1) == 0) continue;
        Values v;
        for (std::size_t f = 0; f < std::size(kFieldNames); ++f) v.push_back(valueOf((b >> (1 + 2 * f)) & 3));
        baseValues[k] = v;
    }
    std::vector<bool> inWindow;
    std::vector<bool> inFile;
    const std::vector<Values> windowValues = sideOf(in, baseValues, inWindow);
    const std::vector<Values> fileValues = sideOf(in, baseValues, inFile);

    std::vector<Record> base;
    std::vector<Record> window;
    std::vector<Record> file;
    for (std::size_t k = 0; k < kKeys; ++k) {
        if (baseValues[k]) base.push_back(recordOf(k, *baseValues[k], identity));
        if (inWindow[k]) window.push_back(recordOf(k, windowValues[k], identity));
        if (inFile[k]) file.push_back(recordOf(k, fileValues[k], identity));
    }
    const std::uint8_t order = in.next();
    std::rotate(file.begin(),
                file.begin() + static_cast<std::ptrdiff_t>(file.empty() ? 0 : order % file.size()),
                file.end());
    if (order & 0x80) std::reverse(window.begin(), window.end());

    const platform::FieldMerge first = platform::mergeFields(kPath, base, window, file);
    checkMerge(base, window, file, first, platform::WriteIntent::Own);

    // A window that changed nothing leaves the file as it stands.
    const platform::FieldMerge none = platform::mergeFields(kPath, base, base, file);
    if (!none.asked.empty() || none.refused || none.changesFile) __builtin_trap();
    if (!std::equal(none.merged.begin(), none.merged.end(), file.begin(), file.end())) __builtin_trap();

    // The user confirms some of what was asked, at the bytes the box showed, and some at bytes
    // the file no longer holds: only the former are written, the rest asked again.
    const std::uint8_t chosen = in.next();
    std::vector<FileChange> confirmed;
    std::vector<FileChange> stale;
    for (std::size_t i = 0; i < first.asked.size(); ++i) {
        if ((chosen >> (i % 8)) & 1) {
            confirmed.push_back(first.asked[i]);
        } else if ((chosen >> 7) & 1) {
            // The box showed other bytes than the file holds (or a value where it holds none).
            FileChange old = first.asked[i];
            old.bytes.push_back('!');
            old.there = true;
            stale.push_back(old);
        }
    }
    const platform::WriteIntent intent = platform::WriteIntent::Own.confirming(confirmed).confirming(stale);
    const platform::FieldMerge again = platform::mergeFields(kPath, base, window, file, intent);
    checkMerge(base, window, file, again, intent);
    if (!first.refused && again.asked.size() + confirmed.size() != first.asked.size()) __builtin_trap();
    for (const FileChange& c : confirmed) {
        const bool askedAgain = std::any_of(again.asked.begin(), again.asked.end(), [&](const FileChange& a) {
            return a.kind == c.kind && a.name == c.name && a.field == c.field;
        });
        if (askedAgain) __builtin_trap();
    }

    checkLayout(in);
    return 0;
}
