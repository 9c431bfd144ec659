#pragma once
// The typed filter of the pick lists of both programs: letters and blanks typed into a list
// narrow it to the entries whose names begin with what was typed.

#include <cstddef>
#include <string>
#include <string_view>

namespace shared {

/// A key as the pick lists see it (the key code of the original keyboard layout).
struct ListKey {
    int code = 0;  // 65..90 letters, 32 space, 8 backspace, 189 minus
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyMinus = 189;

/// Applies a key to the filter: A..Z append the upper-case letter, Space a blank, Shift with
/// minus (without Ctrl or Alt) "_", Backspace drops the last character. True when the filter
/// changed; digits and every other key leave it.
bool applyFilterKey(std::string& filter, const ListKey& key);

/// True when the name, upper-cased by the code page's rule, begins with the filter (always for
/// an empty filter). For lists whose names are compared as shown, without trailing blanks.
bool matchesFilter(std::string_view name, std::string_view filter);

/// The width of the stored channel and math channel names.
inline constexpr std::size_t kPaddedNameLength = 32;

/// The filter of the channel lists: true when the first n characters of the name as its stored
/// field (cut or blank-padded to 32 characters), upper-cased by the code page's rule, equal the
/// filter, n being the filter's length; always for an empty filter. The padding blanks count, so
/// "RPM " lists the channel "RPM", and a filter longer than the field lists nothing. The name is
/// UTF-8, with or without its trailing blanks.
bool matchesPaddedName(std::string_view name, std::string_view filter);

/// The status text of a filter: the filter, "(None)" when it is empty.
std::string filterStatusText(std::string_view filter);

}  // namespace shared
