#pragma once
// The stored text forms of the analysis program's settings, in one place: every value lies
// under the program's own branch "Analysis\" of the settings store, as text. Booleans are
// "True" / "False", whole numbers decimal, single-precision numbers their shortest decimal
// text, fixed-length texts at full length with trailing blanks.
//
// Readers give the default for a value that is absent, that does not read as its type, or
// that lies outside the range its reader names, so a value changed outside the program never
// reaches the windows. A value that is there but cannot be read stays stored: the default is
// used for the run, and a save at close writes over it only a value the user set.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/settings_store.h"

namespace analysis::mainwindow {

/// "Analysis\" and the section.
std::string analysisSection(std::string_view section);
/// A per-folder section: "Graph\F" and the folder index ("Graph\F3").
std::string folderSection(std::string_view prefix, int folder);

/// A fixed-length text: cut to `length` or padded with blanks.
std::string fixedText(std::string_view text, std::size_t length);

/// Reads values of one section of the analysis program's branch.
class SectionReader {
public:
    SectionReader(const platform::SettingsStore& store, std::string_view section);

    std::int16_t getBool(std::string_view name, std::int16_t def) const;
    std::int32_t getInt(std::string_view name, std::int32_t def,
                        std::int32_t minimum = std::numeric_limits<std::int32_t>::min(),
                        std::int32_t maximum = std::numeric_limits<std::int32_t>::max()) const;
    std::int16_t getInt16(std::string_view name, std::int16_t def, std::int16_t minimum = -32768,
                          std::int16_t maximum = 32767) const;
    float getFloat(std::string_view name, float def, float minimum = -std::numeric_limits<float>::max(),
                   float maximum = std::numeric_limits<float>::max()) const;
    std::string getText(std::string_view name, std::string_view def) const;
    /// A fixed-length text (fixedText); a stored text cut or padded to fit stays stored as it was
    /// unless the user sets another.
    std::string getFixed(std::string_view name, std::string_view def, std::size_t length) const;
    /// A 16-bit number (getInt16) brought within [minimum, maximum]; a stored number so fitted
    /// stays stored as it was unless the user sets another.
    std::int16_t getInt16Within(std::string_view name, std::int16_t def, std::int16_t minimum,
                                std::int16_t maximum) const;

    const std::string& section() const { return m_section; }

private:
    // The stored text of `name`, or none, the read then giving the default whose saved text is
    // `defaultText` (SettingsStore::gaveDefault).
    std::optional<std::string> stored(std::string_view name, const std::string& defaultText) const;

    const platform::SettingsStore& m_reader;
    std::string m_section;
};

/// Reads and writes values of one section of the analysis program's branch.
class SectionValues : public SectionReader {
public:
    SectionValues(platform::SettingsStore& store, std::string_view section);

    platform::Status saveBool(std::string_view name, std::int16_t value);
    platform::Status saveInt(std::string_view name, std::int32_t value);
    platform::Status saveFloat(std::string_view name, float value);
    platform::Status saveText(std::string_view name, std::string_view value);

private:
    platform::SettingsStore& m_store;
};

}  // namespace analysis::mainwindow
