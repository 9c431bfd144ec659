/*
 * Turns settings text into typed values and back, under the program's own branch. A SectionReader
 * is bound to one section; its typed reads go through stored, then parse and check the text. The
 * store is told of two different cases: gaveDefault when nothing was stored, tookInPlace when a
 * stored text was replaced for the run. SectionValues adds writing to the same section. Both keep
 * references to the store, which must outlive them.
 */
#include "analysis/mainwindow/settings_values.h"

#include <algorithm>
#include <cmath>

#include "platform/core/number_rules.h"

namespace analysis::mainwindow {

std::string analysisSection(std::string_view section) { return "Analysis\\" + std::string(section); }

std::string folderSection(std::string_view prefix, int folder) {
    return std::string(prefix) + "\\F" + std::to_string(folder);
}

std::string fixedText(std::string_view text, std::size_t length) {
    std::string out(text.substr(0, length));
    out.resize(length, ' ');
    return out;
}

SectionReader::SectionReader(const platform::SettingsStore& store, std::string_view section)
    : m_reader(store), m_section(analysisSection(section)) {}

SectionValues::SectionValues(platform::SettingsStore& store, std::string_view section)
    : SectionReader(store, section), m_store(store) {}

std::optional<std::string> SectionReader::stored(std::string_view name,
                                                 const std::string& defaultText) const {
    auto v = m_reader.find(m_section, name);
    // The default is passed as text, in the form a save would write, so the typed readers build
    // that text before they look the value up.
    if (!v) m_reader.gaveDefault(m_section, name, defaultText);
    return v;
}

std::int16_t SectionReader::getBool(std::string_view name, std::int16_t def) const {
    const std::string defaultText(platform::boolSettingText(def != 0));
    auto v = stored(name, defaultText);
    if (!v) return def;
    auto b = platform::parseBoolSetting(*v);
    if (!b) {
        m_reader.tookInPlace(m_section, name, defaultText);
        return def;
    }
    // True is -1, with every bit set, whatever non-zero value the default has; an absent or
    // unreadable value gives the default exactly as passed.
    return *b ? -1 : 0;
}

std::int32_t SectionReader::getInt(std::string_view name, std::int32_t def, std::int32_t minimum,
                                   std::int32_t maximum) const {
    const std::string defaultText = std::to_string(def);
    auto v = stored(name, defaultText);
    if (!v) return def;
    auto n = platform::parseNumberSetting(*v);
    // Rounded before the range check, and checked as a double before the cast, so 3000000000 gives
    // the default instead of overflowing. With a maximum of 99, a stored 99.4 reads as 99, but
    // 99.6 rounds to 100 and gives the default.
    const double r = n ? platform::roundHalfEven(*n) : 0.0;
    if (!n || r < minimum || r > maximum) {
        m_reader.tookInPlace(m_section, name, defaultText);
        return def;
    }
    return static_cast<std::int32_t>(r);
}

std::int16_t SectionReader::getInt16(std::string_view name, std::int16_t def, std::int16_t minimum,
                                     std::int16_t maximum) const {
    return static_cast<std::int16_t>(getInt(name, def, minimum, maximum));
}

float SectionReader::getFloat(std::string_view name, float def, float minimum, float maximum) const {
    const std::string defaultText = platform::cstr(def);
    auto v = stored(name, defaultText);
    if (!v) return def;
    auto n = platform::parseNumberSetting(*v);
    const auto f = n ? static_cast<float>(*n) : 0.0f;
    // Written as a negated test so that NaN, which fails both comparisons, also gives the default.
    if (!n || !(f >= minimum && f <= maximum)) {
        m_reader.tookInPlace(m_section, name, defaultText);
        return def;
    }
    return f;
}

std::string SectionReader::getText(std::string_view name, std::string_view def) const {
    return m_reader.getString(m_section, name, def);
}

std::string SectionReader::getFixed(std::string_view name, std::string_view def, std::size_t length) const {
    const std::string fixed = fixedText(def, length);
    const auto v = stored(name, fixed);
    if (!v) return fixed;
    // With length 4, a stored "AB" reads as "AB" and two blanks, and "ABCDE" as "ABCD".
    const std::string fitted = fixedText(*v, length);
    // Cut or padded to its field for the run; stored as it was unless the user sets it.
    if (fitted != *v) m_reader.tookInPlace(m_section, name, fitted);
    return fitted;
}

std::int16_t SectionReader::getInt16Within(std::string_view name, std::int16_t def, std::int16_t minimum,
                                           std::int16_t maximum) const {
    // Read without the caller's limits, so a number outside them is moved to the nearer limit
    // instead of being replaced by the default. For limits 1 to 10, a stored 15 gives 10; 70000
    // does not fit 16 bits, so it gives the default, itself then clamped.
    const std::int16_t read = getInt16(name, def);
    const std::int16_t fitted = std::clamp(read, minimum, maximum);
    if (fitted != read) m_reader.tookInPlace(m_section, name, std::to_string(fitted));
    return fitted;
}

platform::Status SectionValues::saveBool(std::string_view name, std::int16_t value) {
    // Any non-zero value is saved as true, so 1 and -1 are stored alike.
    return m_store.saveBool(section(), name, value != 0);
}

platform::Status SectionValues::saveInt(std::string_view name, std::int32_t value) {
    return m_store.saveString(section(), name, std::to_string(value));
}

platform::Status SectionValues::saveFloat(std::string_view name, float value) {
    // The same conversion makes the default text in getFloat, so a saved default and a reported
    // one read the same.
    return m_store.saveString(section(), name, platform::cstr(value));
}

platform::Status SectionValues::saveText(std::string_view name, std::string_view value) {
    return m_store.saveString(section(), name, value);
}

}  // namespace analysis::mainwindow
