#pragma once
// A save is a three-way merge at the field: the bytes the window opened on (its base), the
// window's values, and the file as it stands at the moment of writing. For each field of each
// record the window holds:
//
//   window == base                  the file's bytes stay as they are now, whoever changed them
//   changed here, not in the file   the window's value is written
//   changed on both sides, alike    nothing to write, nothing to ask
//   changed on both sides, unalike  asked (a FileChange of kind Field naming the record, the
//                                   field and both values), unless the user confirmed exactly
//                                   that field at the bytes the box showed (WriteIntent::confirming)
//
// Records are matched by key. A record the file holds and the window never had (added there)
// stands. A record removed there stays removed where the window left it as it was, and is asked
// about where the window changed it. A record the window added is written (a record of that key
// made there too is merged field by field, each differing field asked). A record the window
// removed goes where the file still holds it as read, and is asked about where it changed there.
// A record whose identity field changed there (a descriptor given to another channel) is another
// record now: the window's changes to it are refused, never written, whatever the answer.
//
// A family of files gives parse (bytes -> records of keyed fields) and compose (the file now and
// the merged records -> bytes); fixed-layout records, fields at offsets, are the built-in case
// (RecordLayout), used by writeRecords.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/file_change.h"
#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "platform/core/versioned_write.h"

namespace platform {

/// One field of a record: its key within the record and its bytes.
struct Field {
    std::string name;  // "units"
    std::vector<std::uint8_t> bytes;

    bool operator==(const Field&) const = default;
};

/// One record of keyed fields.
struct Record {
    std::string key;   // the same record in the base, the window and the file
    std::string name;  // names the record in messages ("descriptor 4 (Brake Press)")
    std::vector<Field> fields;
    /// Where the record starts in the file (fixed-layout records); 0 for the others.
    std::uint64_t offset = 0;
    /// The field that says which record this is (a descriptor's channel name), or empty: a record
    /// whose identity changed there is another record now.
    std::string identity{};

    const Field* field(const std::string& fieldName) const;
    bool operator==(const Record&) const = default;
};

/// The text a box shows of a field's value ("psi", "2.1").
using ShowField = std::function<std::string(const Record& record, const Field& field)>;

/// The bytes as text where they are printable, otherwise in hex ("0a 00"): for fields of no shown form.
std::string showBytes(std::span<const std::uint8_t> bytes);

/// What a merge came to.
struct FieldMerge {
    /// The file's records with the window's changes laid over them, in the file's order, records
    /// the window added at the end.
    std::vector<Record> merged;
    /// The fields (and records) changed on both sides, unalike, and not confirmed: each a
    /// FileChange of kind Field (or Record for a record removed on one side, marked `removed`
    /// where the file no longer holds it) the box shows.
    std::vector<FileChange> asked;
    /// The record whose identity changed there while the window changed it: never written.
    std::optional<Error> refused;
    /// Whether `merged` differs from the file now.
    bool changesFile = false;
};

/// Merges the window's records over the file's at the field, `base` being what the window
/// opened on. `path` names the file in what is asked; `show` words a field's value (showBytes
/// where none is given).
FieldMerge mergeFields(const std::string& path, std::span<const Record> base, std::span<const Record> window,
                       std::span<const Record> file, const WriteIntent& intent = WriteIntent::Own,
                       const ShowField& show = {});

/// What a merge made, for the rules between a family's fields (RecordRule) to judge.
struct MergeMade {
    /// The file's bytes as they stand at the moment of writing (a record's: from its offset on).
    std::span<const std::uint8_t> now;
    /// The records merged.
    std::span<const Record> merged;
    /// The bytes the merged records come to, which the write lays where `now` stands.
    std::span<const std::uint8_t> bytes;
};

/// The refusal of a write whose merge breaks `rule` ("The file <path> was not written over:
/// <what it breaks>."); nothing where the merge keeps it, or there is no rule.
std::optional<Error> brokenRule(const std::string& path, const RecordRule& rule, const MergeMade& made);

/// A family of files read in records of keyed fields.
struct RecordFamily {
    /// The file's bytes as records; an error for bytes that are no file of the kind. Called with no
    /// bytes for a file that is not there.
    std::function<Result<std::vector<Record>>(std::span<const std::uint8_t> bytes)> parse;
    /// The file's new bytes: the file now (empty where it is not there) with the merged records.
    std::function<Result<std::vector<std::uint8_t>>(std::span<const std::uint8_t> now,
                                                    std::span<const Record> merged)>
        compose;
    /// How a box shows a field's value; showBytes where none is given.
    ShowField show;
    /// The rules between the family's fields, checked on the bytes composed: a merge that breaks
    /// one is never written (Refused).
    RecordRule rule{};
};

/// Writes the window's changes over the file at `path` as it stands, merged at the field under
/// the folder's write lock, and replaces the file whole. Fields changed on both sides fail the
/// write with ErrorCode::Changed, the error carrying each (Error::changes) for the box; nothing is
/// written then. A merge that leaves the file as it is writes nothing. A file whose shape `shape`
/// refuses is never written (Refused).
Status writeMerged(const std::string& path, std::span<const Record> base, std::span<const Record> window,
                   const RecordFamily& family, const WriteIntent& intent = WriteIntent::Own,
                   const ShapeCheck& shape = {});

/// A field of a fixed-layout record: where it lies within the record and how its value is shown.
struct FieldSpec {
    std::string name;
    std::size_t offset = 0;
    std::size_t length = 0;
    /// The text a box shows of the field's bytes; showBytes where none is given.
    std::function<std::string(std::span<const std::uint8_t>)> show;
};

/// The fields of a fixed-layout record. Bytes no field covers are fields of their own ("bytes
/// 118-127"), so they merge like any other.
struct RecordLayout {
    std::size_t size = 0;
    std::vector<FieldSpec> fields;
    /// The field that says which record this is (a descriptor's channel name): a record whose
    /// identity changed there is another record now. None: records are told by place alone.
    std::optional<std::size_t> identity;

    /// The layout with every byte of the record covered: the gaps between the fields given (and
    /// after the last, up to `size`) become fields named by their bytes.
    RecordLayout covered() const;
    /// The record at `offset` holding `bytes` (as many as there are, up to `size`), named `name`,
    /// split into the layout's fields (split, join and show take the fields as given: a layout
    /// covered() first covers every byte).
    Record split(const std::string& name, std::uint64_t offset, std::span<const std::uint8_t> bytes) const;
    /// The layout of only those fields (and the identity field) whose bytes differ between `one`
    /// and `other`: all a merge of a record changed from `one` to `other` needs, since a field the
    /// window left as it was keeps the file's bytes.
    RecordLayout changedBetween(std::span<const std::uint8_t> one, std::span<const std::uint8_t> other) const;
    /// The bytes of `record`'s fields laid at their offsets over `under` (at least `size` long).
    std::vector<std::uint8_t> join(const Record& record, std::vector<std::uint8_t> under) const;
    /// How a box shows the fields of records of this layout.
    ShowField show() const;
};

}  // namespace platform
