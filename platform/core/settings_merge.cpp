#include "platform/core/settings_merge.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/field_merge.h"
#include "platform/core/settings_store.h"

namespace platform {

namespace {

using Bytes = std::vector<std::uint8_t>;

bool sameName(std::string_view a, std::string_view b) {
    return SettingsStore::nameKey(a) == SettingsStore::nameKey(b);
}

// The names a save weighs in a section: the window's, then those only its base holds, each once,
// spelled as first met.
std::vector<std::string> namesOf(const SettingsValues* base, const SettingsValues& window) {
    std::vector<std::string> names;
    const auto add = [&](const SettingsValues& values) {
        for (const auto& value : values.values) {
            const std::string& name = value.first;
            if (std::none_of(names.begin(), names.end(),
                             [&](const std::string& n) { return sameName(n, name); }))
                names.push_back(name);
        }
    };
    add(window);
    if (base) add(*base);
    return names;
}

// One value of a section as a record of its own, keyed by the section and the value without
// regard to case, named (with its one field) in the window's words where it has them.
struct ValueRecord {
    std::string section;
    std::string name;
    std::optional<SettingWords> words;

    std::string key() const { return SettingsStore::nameKey(section) + '\n' + SettingsStore::nameKey(name); }
    std::string recordName() const { return words ? words->window : section; }
    std::string fieldName() const { return words ? words->caption : name; }
    Record of(const SettingsValues* values) const {
        Record record{key(), recordName(), {}};
        if (values) {
            if (auto text = values->find(name))
                record.fields.push_back({fieldName(), Bytes(text->begin(), text->end())});
        }
        return record;
    }
};

std::string textOf(const Field& field) { return std::string(field.bytes.begin(), field.bytes.end()); }

const SettingsValues* sectionIn(std::span<const SettingsValues> sections, std::string_view section) {
    for (const SettingsValues& s : sections) {
        if (sameName(s.section, section)) return &s;
    }
    return nullptr;
}

}  // namespace

std::optional<std::string> SettingsValues::find(std::string_view name) const {
    for (const auto& [n, value] : values) {
        if (sameName(n, name)) return value;
    }
    return std::nullopt;
}

void SettingsValues::set(std::string_view name, std::optional<std::string> value) {
    for (auto& [n, v] : values) {
        if (sameName(n, name)) {
            v = std::move(value);
            return;
        }
    }
    values.emplace_back(std::string(name), std::move(value));
}

Result<SettingsValues> readSettingsValues(const SettingsStore& store, std::string_view section,
                                          std::span<const std::string_view> names) {
    SettingsValues now{std::string(section), {}};
    for (std::string_view name : names) {
        auto value = store.lookUp(section, name);
        if (!value) return value.error();
        now.values.emplace_back(std::string(name), std::move(*value));
    }
    return now;
}

SettingsValues findSettingsValues(const SettingsStore& store, std::string_view section,
                                  std::span<const std::string_view> names) {
    SettingsValues found{std::string(section), {}};
    for (std::string_view name : names) found.set(name, store.find(section, name));
    return found;
}

namespace {

// Whether the window changed any value against its base.
bool changedHere(std::span<const SettingsValues> base, std::span<const SettingsValues> window) {
    return std::any_of(window.begin(), window.end(), [&](const SettingsValues& w) {
        const SettingsValues* b = sectionIn(base, w.section);
        const auto names = namesOf(b, w);
        return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            return w.find(name) != (b ? b->find(name) : std::nullopt);
        });
    });
}

// The window's values merged over the settings as they stand now: each value as a record of its
// own, the records as stored, and the merge.
struct SettingsMerge {
    std::vector<ValueRecord> values;
    std::vector<Record> fileRecords;
    FieldMerge merge;
};

Result<SettingsMerge> mergeSettings(const SettingsStore& store, std::span<const SettingsValues> base,
                                    std::span<const SettingsValues> window, const WriteIntent& intent,
                                    const SettingsWording& words) {
    SettingsMerge result;
    std::vector<Record> baseRecords, windowRecords;
    for (const SettingsValues& w : window) {
        const SettingsValues* b = sectionIn(base, w.section);
        std::vector<std::string> names = namesOf(b, w);
        const std::vector<std::string_view> views(names.begin(), names.end());
        auto now = readSettingsValues(store, w.section, views);
        if (!now) return now.error();
        for (const std::string& name : names) {
            ValueRecord value{w.section, name, words ? words(w.section, name) : std::nullopt};
            baseRecords.push_back(value.of(b));
            windowRecords.push_back(value.of(&w));
            result.fileRecords.push_back(value.of(&*now));
            result.values.push_back(std::move(value));
        }
    }
    // A value as the box shows it: as the window shows it, else its text as stored.
    const auto shown = [&values = result.values](const Record& record, const Field& field) {
        const std::string text = textOf(field);
        for (const ValueRecord& value : values) {
            if (value.key() == record.key && value.words && value.words->show) return value.words->show(text);
        }
        return text.empty() ? std::string("an empty text") : text;
    };
    result.merge = mergeFields(store.path(), baseRecords, windowRecords, result.fileRecords, intent, shown);
    return result;
}

}  // namespace

Status checkSettingsMerged(const SettingsStore& store, std::span<const SettingsValues> base,
                           std::span<const SettingsValues> window, const WriteIntent& intent,
                           const SettingsWording& words) {
    if (!changedHere(base, window)) return Status::success();
    auto merged = mergeSettings(store, base, window, intent, words);
    if (!merged) return merged.error();
    if (!merged->merge.asked.empty()) return changedError(store.path(), merged->merge.asked);
    return Status::success();
}

Status saveSettingsMerged(SettingsStore& store, std::span<const SettingsValues> base,
                          std::span<const SettingsValues> window, const WriteIntent& intent,
                          const SettingsWording& words) {
    // Nothing changed in the window: nothing to write, and no settings file that must take it.
    if (!changedHere(base, window)) return Status::success();
    // The values are compared with what they go over: read, merged and written in one change,
    // which holds the settings file's write lock from its start.
    SettingsStore::Transaction change(store);
    if (!change.started()) return change.started();
    auto merged = mergeSettings(store, base, window, intent, words);
    if (!merged) return merged.error();
    const FieldMerge& merge = merged->merge;
    if (!merge.asked.empty()) return changedError(store.path(), merge.asked);
    if (!merge.changesFile) return Status::success();
    const auto& values = merged->values;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const Record& now = merged->fileRecords[k];
        const auto found = std::find_if(merge.merged.begin(), merge.merged.end(),
                                        [&](const Record& r) { return r.key == now.key; });
        if (found == merge.merged.end()) continue;
        const std::string field = values[k].fieldName();
        const Field* to = found->field(field);
        const Field* from = now.field(field);
        if (to && from && to->bytes == from->bytes) continue;
        if (!to && !from) continue;
        const Status written = to ? store.saveString(values[k].section, values[k].name, textOf(*to))
                                  : store.deleteValue(values[k].section, values[k].name);
        if (!written) return written;
    }
    return change.commit();
}

}  // namespace platform
