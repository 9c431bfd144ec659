/*
 * Keeps two values per followed field: the one its control started from and the file's latest.
 * Each follow moves the latest on, touch fixes the starting one at that moment, and askedAtOk
 * compares both with the window's value. Names that were not added are passed over.
 */
#include "platform/core/followed_fields.h"

#include <algorithm>

namespace platform {

FollowedFields::FollowedFields(std::span<const Field> shown) {
    for (const Field& f : shown) m_entries.push_back({f, f, false});
}

void FollowedFields::add(Field shown) {
    if (Entry* e = entry(shown.name)) {
        *e = {shown, shown, false};
        return;
    }
    m_entries.push_back({shown, shown, false});
}

FollowedFields::Entry* FollowedFields::entry(std::string_view field) {
    const auto at = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& e) { return e.first.name == field; });
    return at == m_entries.end() ? nullptr : &*at;
}

const FollowedFields::Entry* FollowedFields::entry(std::string_view field) const {
    return const_cast<FollowedFields*>(this)->entry(field);
}

void FollowedFields::touch(std::string_view field) {
    Entry* e = entry(field);
    // A second touch must not move the starting value, or a save between the two touches would go
    // unasked.
    if (!e || e->touched) return;
    e->touched = true;
    e->first = e->now;
}

bool FollowedFields::touched(std::string_view field) const {
    const Entry* e = entry(field);
    return e && e->touched;
}

std::vector<std::string> FollowedFields::follow(std::span<const Field> now) {
    std::vector<std::string> taken;
    for (const Field& f : now) {
        Entry* e = entry(f.name);
        if (!e || e->now.bytes == f.bytes) continue;
        e->now.bytes = f.bytes;
        if (!e->touched) taken.push_back(f.name);
    }
    return taken;
}

std::vector<std::string> FollowedFields::askedAtOk(std::span<const Field> window) const {
    std::vector<std::string> asked;
    for (const Field& f : window) {
        const Entry* e = entry(f.name);
        // Touched at 5 and the file now 7: a window value of 6 is asked about, 7 is not. A file
        // back at 5 asks nothing.
        if (e && e->touched && e->now.bytes != e->first.bytes && f.bytes != e->now.bytes)
            asked.push_back(f.name);
    }
    return asked;
}

// Points into m_entries, so adding a new field can leave it dangling.
const Field* FollowedFields::fileNow(std::string_view field) const {
    const Entry* e = entry(field);
    return e ? &e->now : nullptr;
}

const Field* FollowedFields::fileWhenTouched(std::string_view field) const {
    const Entry* e = entry(field);
    if (!e) return nullptr;
    // Until a touch, first may lag behind the saves followed since.
    return e->touched ? &e->first : &e->now;
}

}  // namespace platform
