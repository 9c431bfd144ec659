/*
 * Merges a window's edits over the file as it stands, field by field, and writes the outcome.
 * writeMerged takes the lock, reads and parses the file, has a Merger set the base, window and
 * file records against each other, and composes and writes new bytes if nothing was refused or
 * left to ask. The Merger gathers its findings in one FieldMerge over all records, so a single
 * failed save can report several conflicts together. For fixed layouts, RecordLayout cuts bytes
 * into records with split and lays them back with join; covered and changedBetween derive further
 * layouts from a given one.
 */
#include "platform/core/field_merge.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/file_io_internal.h"
#include "platform/core/file_util.h"
#include "platform/core/paired_save.h"
#include "platform/core/raw_write.h"
#include "platform/core/write_journal.h"

namespace platform {

using Bytes = std::vector<std::uint8_t>;

// Returns the first field of that name, as a pointer into `fields`: it is good until that vector
// changes.
const Field* Record::field(const std::string& fieldName) const {
    for (const Field& f : fields) {
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

std::string showBytes(std::span<const std::uint8_t> bytes) {
    // Text padded with blanks or zeros is shown as its text; blanks alone as nothing.
    std::size_t end = bytes.size();
    while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == 0)) --end;
    const auto text = bytes.first(end);
    // Tells blanks from zeros, which the trimming above treats alike: four blanks show as nothing,
    // but two zero bytes show as "00 00". An empty span counts as blank.
    const bool blank = std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == ' '; });
    if (blank || (end > 0 && std::all_of(text.begin(), text.end(),
                                         [](std::uint8_t b) { return b >= 0x20 && b < 0x7f; })))
        return std::string(text.begin(), text.end());
    std::string hex;
    // The hex form runs over all the bytes, padding included, not over the trimmed text.
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        char two[4];
        std::snprintf(two, sizeof two, "%02x", bytes[k]);
        hex += (k > 0 ? " " : "") + std::string(two);
    }
    return hex;
}

namespace {

// Takes the first record with the key, so keys should be unique within a list.
const Record* findRecord(std::span<const Record> records, const std::string& key) {
    for (const Record& r : records) {
        if (r.key == key) return &r;
    }
    return nullptr;
}

// The field named `name` of `record`, looked for first at `at`: records of one layout hold their
// fields in the same order, so a walk over one finds each field of the others at once.
const Field* fieldAt(const Record& record, const std::string& name, std::size_t at) {
    if (at < record.fields.size() && record.fields[at].name == name) return &record.fields[at];
    return record.field(name);
}

bool sameField(const Field* a, const Field* b) {
    // Two missing fields are the same, and a missing field differs from an empty one. Adding or
    // removing a field therefore counts as a change.
    if (!a || !b) return a == b;
    return a->bytes == b->bytes;
}

// A record's bytes as one value, for a box over the record as a whole: each field's name, length
// and bytes.
Bytes fingerprint(const Record* record) {
    Bytes bytes;
    if (!record) return bytes;
    for (const Field& f : record->fields) {
        bytes.insert(bytes.end(), f.name.begin(), f.name.end());
        // The zero and the length mark where a field's name and bytes end. Without them, bytes
        // moved from the end of one field to the start of the next could give the same value.
        bytes.push_back(0);
        const auto length = static_cast<std::uint32_t>(f.bytes.size());
        // Low byte first: a length of 300 is stored as 2C 01 00 00.
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(length >> (8 * k)));
        bytes.insert(bytes.end(), f.bytes.begin(), f.bytes.end());
    }
    return bytes;
}

// Does one merge. It holds references to the path, the intent and the show function, so these must
// outlive it, and run moves the result out, so an instance serves for one run.
class Merger {
public:
    Merger(const std::string& path, const WriteIntent& intent, const ShowField& show)
        : m_path(path), m_intent(intent), m_show(show) {}

    FieldMerge run(std::span<const Record> base, std::span<const Record> window,
                   std::span<const Record> file) {
        // The file's records in its order: each kept, or merged with the window's.
        for (const Record& now : file) {
            const Record* b = findRecord(base, now.key);
            const Record* w = findRecord(window, now.key);
            if (!b && !w) {
                m_result.merged.push_back(now);  // added there, or never the window's
            } else if (w) {
                // Here `b` may be null: the window and the file both added a record of this key.
                // In the next branch `b` cannot be null, since `w` is null and the first test
                // excluded both being so.
                mergeRecord(b, *w, now);
            } else if (auto kept = removedHere(*b, now)) {
                m_result.merged.push_back(*kept);
            }
        }
        // The window's records the file does not hold: added here, or removed there.
        for (const Record& w : window) {
            // Records of both sides were merged in the first loop; taking them again would double
            // them.
            if (findRecord(file, w.key)) continue;
            const Record* b = findRecord(base, w.key);
            if (!b) {
                m_result.merged.push_back(w);
                continue;
            }
            if (b->fields == w.fields) continue;  // removed there, untouched here: it stays removed
            if (confirmedRecord(w, nullptr)) {
                m_result.merged.push_back(w);
                continue;
            }
            // With no record in the file, the change carries an empty fingerprint, and the record
            // stays out of `merged` until the user confirms it.
            FileChange removed = recordChange(w, nullptr, "it was removed since it was read");
            removed.removed = true;
            m_result.asked.push_back(std::move(removed));
        }
        // Compares lengths as well as records, and a record's name counts too. A merge that alters
        // just a name sets this although the bytes may come out the same; writeMerged compares the
        // composed bytes for that case.
        m_result.changesFile =
            !std::equal(m_result.merged.begin(), m_result.merged.end(), file.begin(), file.end());
        return std::move(m_result);
    }

private:
    std::string show(const Record& record, const Field* field) const {
        if (!field) return "nothing";
        return m_show ? m_show(record, *field) : showBytes(field->bytes);
    }

    // Whether the user confirmed the record as the file holds it now (`now`: none when the file
    // does not hold it).
    bool confirmedRecord(const Record& record, const Record* now) const {
        const FileChange* shown =
            m_intent.confirmed(FileChange::Kind::Record, m_path, record.name, record.offset);
        // A confirmation holds for the state the box showed. If the record has changed, gone or
        // come back since then, the match fails and the user is asked again.
        return shown && shown->there == (now != nullptr) && shown->bytes == fingerprint(now);
    }

    // Records whether the file holds the record and its fingerprint now, the two things
    // confirmedRecord checks when the answer comes back.
    FileChange recordChange(const Record& record, const Record* now, std::string why) const {
        FileChange change{FileChange::Kind::Record,
                          m_path,
                          record.name,
                          record.offset,
                          now != nullptr,
                          fingerprint(now),
                          false,
                          0,
                          0,
                          std::move(why)};
        return change;
    }

    // The window removed a record the file still holds: gone where the file holds it as read,
    // asked where it changed there. The record kept, or none.
    std::optional<Record> removedHere(const Record& base, const Record& now) {
        // Returning none drops the record from the merged list, which is how the removal takes
        // effect.
        if (base.fields == now.fields) return std::nullopt;
        if (confirmedRecord(base, &now)) return std::nullopt;
        m_result.asked.push_back(
            recordChange(base, &now, "it changed since it was read, and this window removes it"));
        return now;
    }

    // The identity of a record the window changed that changed there: another record now.
    bool givenToAnother(const Record* base, const Record& window, const Record& now) {
        // Without a base there is no earlier identity to compare, and a record the window left
        // alone has no changes that could land on the wrong one.
        if (!base || window.identity.empty() || base->fields == window.fields) return false;
        const Field* b = base->field(window.identity);
        const Field* n = now.field(window.identity);
        // Not another record if the file kept the base's identity, or if the window changed to the
        // same one. With base and window at "Brake" and the file at "Throttle", the window's edit
        // is refused; had the window also been set to "Throttle", the merge would go on.
        if (sameField(b, n) || sameField(window.field(window.identity), n)) return false;
        // Keeps the first refusal; a later one does not replace its message.
        if (!m_result.refused)
            m_result.refused =
                Error{ErrorCode::Refused, "The file " + m_path + " was not written over: " + window.name +
                                              " holds " + show(now, n) + ", not " + show(*base, b) + "."};
        return true;
    }

    void mergeRecord(const Record* base, const Record& window, const Record& now) {
        if (givenToAnother(base, window, now)) {
            m_result.merged.push_back(now);
            return;
        }
        // Starting from the file's copy keeps the fields that were changed or added there.
        // mergeField then has to lay just the window's own changes over it.
        Record merged = now;
        merged.name = window.name;
        // Each field the window holds, then each it removed.
        for (std::size_t k = 0; k < window.fields.size(); ++k)
            mergeField(base, window, now, window.fields[k].name, k, merged);
        if (base) {
            for (std::size_t k = 0; k < base->fields.size(); ++k) {
                const std::string& name = base->fields[k].name;
                // The base had this field and the window does not, so the window removed it;
                // mergeField finds no window value and setField erases it.
                if (!fieldAt(window, name, k)) mergeField(base, window, now, name, k, merged);
            }
        }
        m_result.merged.push_back(std::move(merged));
    }

    // Merges the field `name` (found at `at` in records of one layout) into `merged`.
    void mergeField(const Record* base, const Record& window, const Record& now, const std::string& name,
                    std::size_t at, Record& merged) {
        const Field* b = base ? fieldAt(*base, name, at) : nullptr;
        const Field* w = fieldAt(window, name, at);
        const Field* n = fieldAt(now, name, at);
        if (base && sameField(w, b)) return;  // unchanged here: the file's bytes stay
        if (sameField(w, n)) return;          // the file holds the window's value already
        // Say the base is "psi" and the window "bar". If the file still has "psi", this is false
        // and "bar" is written; if the file has "kPa", it is true and the user is asked. Without a
        // base, a field the file already holds counts as changed there.
        const bool changedThere = base ? !sameField(n, b) : n != nullptr;
        if (changedThere) {
            const FileChange* shown =
                m_intent.confirmed(FileChange::Kind::Field, m_path, window.name, window.offset, name);
            // The answer counts for the bytes that were shown. If "kPa" was confirmed and the file
            // has since moved to another value, the field is asked about again.
            const bool asShown = shown && shown->there == (n != nullptr) && (!n || shown->bytes == n->bytes);
            if (!asShown) {
                FileChange change{FileChange::Kind::Field,
                                  m_path,
                                  window.name,
                                  window.offset,
                                  n != nullptr,
                                  n ? n->bytes : Bytes{},
                                  false,
                                  0,
                                  0,
                                  "it changed since it was read"};
                change.field = name;
                change.nowText = show(now, n);
                change.windowText = show(window, w);
                m_result.asked.push_back(std::move(change));
                // Leaves the file's value in `merged`; the entry in `asked` makes writeMerged fail
                // before anything is composed.
                return;
            }
        }
        setField(merged, name, at, w);
    }

    static void setField(Record& record, const std::string& name, std::size_t at, const Field* value) {
        // The position is a first guess, checked by name, because earlier erasures or additions
        // may have shifted the fields; otherwise the whole record is searched.
        auto found = at < record.fields.size() && record.fields[at].name == name
                         ? record.fields.begin() + static_cast<std::ptrdiff_t>(at)
                         : std::find_if(record.fields.begin(), record.fields.end(),
                                        [&](const Field& f) { return f.name == name; });
        if (!value) {
            if (found != record.fields.end()) record.fields.erase(found);
        } else if (found != record.fields.end()) {
            found->bytes = value->bytes;
        } else {
            // A new field goes to the end, so the order can differ from the window's. Lookups go
            // by name when the position does not match.
            record.fields.push_back(*value);
        }
    }

    const std::string& m_path;
    const WriteIntent& m_intent;
    const ShowField& m_show;
    FieldMerge m_result;
};

}  // namespace

FieldMerge mergeFields(const std::string& path, std::span<const Record> base, std::span<const Record> window,
                       std::span<const Record> file, const WriteIntent& intent, const ShowField& show) {
    return Merger(path, intent, show).run(base, window, file);
}

Status writeMerged(const std::string& path, std::span<const Record> base, std::span<const Record> window,
                   const RecordFamily& family, const WriteIntent& intent, const ShapeCheck& shape) {
    // The fields are compared with the very bytes they go over: the file is read, merged and
    // written while the lock is held.
    // A paired save this write leaves as it was holds nothing once the lock is let go.
    const internal::PairedWriteAttempt attempt;
    // Locals are destroyed in reverse order, so the lock, declared after `attempt`, is released
    // before the attempt ends.
    auto lock = internal::lockForSaving(path);
    if (!lock) return lock.error();
    // Stays empty when there is no file, and parse and compose are then called with no bytes.
    Bytes now;
    if (hasEntry(path)) {
        auto bytes = readFile(path);
        if (!bytes) return bytes.error();
        now = std::move(*bytes);
        if (shape.why) {
            // The check gets the head of the file and its full size. Taking the smaller length
            // keeps the span in range when the file is shorter than the head.
            if (auto why =
                    shape.why(std::span(now).first(std::min(shape.headLength, now.size())), now.size()))
                return Error{ErrorCode::Refused, "The file " + path + " was not written over: " + *why + "."};
        }
    }
    auto file = family.parse(now);
    if (!file) return file.error();
    const FieldMerge merge = mergeFields(path, base, window, *file, intent, family.show);
    // Comes before the questions, since no confirmation can lift a refusal.
    if (merge.refused) return *merge.refused;
    if (!merge.asked.empty()) return changedError(path, merge.asked);
    if (!merge.changesFile) return Status::success();
    auto bytes = family.compose(now, merge.merged);
    if (!bytes) return bytes.error();
    // Records may differ while their bytes do not, and then no write is needed. The entry is
    // checked too: for a missing file, empty composed bytes equal the empty `now`, yet the file
    // still has to be created.
    if (*bytes == now && hasEntry(path)) return Status::success();
    // Judged last, on the bytes about to be written, because fields that were each merged
    // correctly can still break a rule between them.
    if (auto broken = brokenRule(path, family.rule, {now, merge.merged, *bytes})) return *broken;
    return writeFileAtomically(path, *bytes);
}

std::optional<Error> brokenRule(const std::string& path, const RecordRule& rule, const MergeMade& made) {
    if (!rule) return std::nullopt;
    auto why = rule(made);
    // A rule that returns nothing is kept; otherwise its text becomes the reason in the message.
    if (!why) return std::nullopt;
    return Error{ErrorCode::Refused, "The file " + path + " was not written over: " + *why + "."};
}

RecordLayout RecordLayout::covered() const {
    RecordLayout layout;
    layout.size = size;
    std::vector<FieldSpec> sorted = fields;
    // The walk below finds gaps from low to high offsets, so the fields must be in that order;
    // fields at the same offset keep the order they were given in.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const FieldSpec& a, const FieldSpec& b) { return a.offset < b.offset; });
    const auto gap = [&](std::size_t from, std::size_t to) {
        layout.fields.push_back(
            {"bytes " + std::to_string(from) + "-" + std::to_string(to - 1), from, to - from, {}});
    };
    std::size_t at = 0;
    for (const FieldSpec& f : sorted) {
        if (f.offset > at) gap(at, f.offset);
        layout.fields.push_back(f);
        // The maximum matters when fields overlap. With one field over bytes 0-19 and another over
        // 4-7, `at` stays 20; falling back to 8 would report bytes 8-19 as a gap. For a size of
        // 128 and fields at 0-3 and 10-15, the gaps are "bytes 4-9" and "bytes 16-127".
        at = std::max(at, f.offset + f.length);
    }
    if (at < size) gap(at, size);
    // Sorting and added gaps move the fields, so the identity's old index no longer applies and it
    // is found again by name.
    if (identity) {
        const std::string& name = fields[*identity].name;
        for (std::size_t k = 0; k < layout.fields.size(); ++k) {
            if (layout.fields[k].name == name) layout.identity = k;
        }
    }
    return layout;
}

Record RecordLayout::split(const std::string& name, std::uint64_t offset,
                           std::span<const std::uint8_t> bytes) const {
    // The key is the offset in decimal, so fixed-layout records are matched by their place in the
    // file.
    Record record{std::to_string(offset), name, {}, offset};
    if (identity) record.identity = fields[*identity].name;
    for (const FieldSpec& f : fields) {
        // A record may be cut short. With 10 bytes, a field at 12 is left out, and one at 8 of
        // length 4 holds the two bytes there are.
        if (f.offset >= bytes.size()) continue;
        const auto part = bytes.subspan(f.offset, std::min(f.length, bytes.size() - f.offset));
        record.fields.push_back({f.name, Bytes(part.begin(), part.end())});
    }
    return record;
}

RecordLayout RecordLayout::changedBetween(std::span<const std::uint8_t> one,
                                          std::span<const std::uint8_t> other) const {
    const auto part = [](std::span<const std::uint8_t> bytes, const FieldSpec& f) {
        if (f.offset >= bytes.size()) return std::span<const std::uint8_t>{};
        return bytes.subspan(f.offset, std::min(f.length, bytes.size() - f.offset));
    };
    RecordLayout changed;
    changed.size = size;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const auto a = part(one, fields[k]);
        const auto b = part(other, fields[k]);
        const bool isIdentity = identity && *identity == k;
        // The lengths are compared too, so a field that is cut or missing on one side counts as
        // changed. The identity is kept even when equal, because the merge needs it to tell
        // whether the record was given to another.
        if (!isIdentity && std::equal(a.begin(), a.end(), b.begin(), b.end())) continue;
        // Taken before the push, when the size is the index the field is about to get.
        if (isIdentity) changed.identity = changed.fields.size();
        changed.fields.push_back(fields[k]);
    }
    return changed;
}

Bytes RecordLayout::join(const Record& record, Bytes under) const {
    // Short input is filled up with zeros; bytes beyond `size` are kept. The copies below rely on
    // each field's offset plus length lying within these bytes.
    if (under.size() < size) under.resize(size, 0);
    std::size_t at = 0;  // where the record holds the next field, when it holds them in this order
    for (const FieldSpec& f : fields) {
        const Field* field = fieldAt(record, f.name, at);
        // A field the record lacks leaves the bytes underneath as they are, which lets a layout
        // from changedBetween be joined over a whole record.
        if (!field) continue;
        at = static_cast<std::size_t>(field - record.fields.data()) + 1;
        // A value longer than its field is cut, so it cannot run into the next one. A shorter
        // value leaves the rest of the field as it was: three bytes in a field of eight leave five
        // untouched.
        std::copy_n(field->bytes.begin(), std::min(field->bytes.size(), f.length),
                    under.begin() + static_cast<std::ptrdiff_t>(f.offset));
    }
    return under;
}

ShowField RecordLayout::show() const {
    // Captures a copy of the fields, so the function stays usable after the layout is gone.
    return [fields = fields](const Record&, const Field& field) {
        for (const FieldSpec& f : fields) {
            if (f.name == field.name && f.show) return f.show(field.bytes);
        }
        return showBytes(field.bytes);
    };
}

}  // namespace platform
