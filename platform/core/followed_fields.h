#pragma once
// The values of one record a window shows while it stands open and other programs save the
// file. Each value is a named field ("units"): the bytes its control showed when the user touched
// it, the bytes the file holds as last followed, and whether the user touched its control. A
// control the user has not touched takes each save of the file (follow names those); a touched one
// keeps the user's value and, at OK, is asked about when the file changed it since the user touched
// it, even when the user set it to the value it showed then (askedAtOk names those). Following
// only reads.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_merge.h"

namespace platform {

class FollowedFields {
public:
    FollowedFields() = default;
    /// Starts on the fields as the window first shows them.
    explicit FollowedFields(std::span<const Field> shown);
    /// Starts on one more field as the window shows it now, afresh where it was followed already
    /// (untouched).
    void add(Field shown);

    /// The user set the field's control (typed, chose, clicked), whatever value it holds now. The
    /// control showed the file's value as last followed: a later change of the file is asked about.
    void touch(std::string_view field);
    bool touched(std::string_view field) const;

    /// Takes the file's fields as they stand now. The untouched fields whose value changed since
    /// the last follow: the controls that take the file's value.
    std::vector<std::string> follow(std::span<const Field> now);

    /// The touched fields the file changed since their controls were touched, where the window's
    /// value (`window`) is not the file's: what OK asks about before it writes.
    std::vector<std::string> askedAtOk(std::span<const Field> window) const;

    /// The field as the file holds it at the last follow, or nothing for a field not followed.
    const Field* fileNow(std::string_view field) const;
    /// The field as the file held it when the user touched its control (as it holds it now where
    /// untouched), or nothing for a field not followed.
    const Field* fileWhenTouched(std::string_view field) const;

private:
    struct Entry {
        Field first;
        Field now;
        bool touched = false;
    };
    Entry* entry(std::string_view field);
    const Entry* entry(std::string_view field) const;

    std::vector<Entry> m_entries;
};

}  // namespace platform
