#pragma once
// What a refused write found of a file that was not as its writer read it, one entry per part:
// the file as a whole, a record of it, a file read only in part, a file that could not be used.
// A refusal carries these in its error (Error::changes) so the box can name every one, and a Yes
// takes them back to the write (WriteIntent::confirming), which then goes over exactly those
// parts at the bytes the box showed. A field changed both in the window and in the file (a save
// merged at the field, field_merge.h) names its record and field and shows both values.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct FileChange {
    enum class Kind {
        File,      // the file as a whole is not the version read (changed, made, removed)
        Record,    // a record of the file is not the bytes read
        PartRead,  // the file was read only in part
        Unusable,  // the file could not be used when it was read
        Field,     // a field of a record changed both in the file and in the window, unalike
    };
    Kind kind = Kind::File;
    std::string path;
    /// The record ("descriptor 12 (Brake Press)"); empty for the other kinds.
    std::string name;
    /// Where the record starts.
    std::uint64_t offset = 0;
    /// File: whether the file is there; Record: whether the file reaches the record.
    bool there = true;
    /// Record: the bytes the file held at the record (as many as were read of it, fewer where the
    /// file ends before). Field: the field's bytes in the file now (`there`: whether the file
    /// holds the field at all).
    std::vector<std::uint8_t> bytes;
    /// File (and Unusable where it could be read): the length and hash of the file's bytes.
    bool hasVersion = false;
    std::int64_t size = 0;
    std::uint64_t contentHash = 0;
    /// Why, as the message words it ("it changed since it was read", what was not read, why the
    /// file could not be used).
    std::string why;
    /// Field: the field's name ("units").
    std::string field{};
    /// Field: the value in the file now and the window's value, as the box shows them ("psi", "bar").
    std::string nowText{};
    std::string windowText{};
    /// Record of a save merged at the field: the file no longer holds the record, which another
    /// program removed since it was read while the window changed it (`why` says so too).
    bool removed = false;

    bool operator==(const FileChange&) const = default;
    /// Whether this is the same part of a file as `other` (not whether it holds the same bytes).
    bool sameIdentity(const FileChange& other) const {
        return kind == other.kind && path == other.path && name == other.name && offset == other.offset &&
               field == other.field;
    }
};

}  // namespace platform
