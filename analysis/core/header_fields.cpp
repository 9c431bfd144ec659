/*
 * Gives names to the byte ranges of the header record, so that an offset can be told in words and
 * a field's bytes shown as a value. A visitor walks the record's own field list and adds up stored
 * sizes; each resulting span is named from a table keyed by offset, then split where the car file
 * names finer parts. The list is built on first use and kept, and both the name lookup and the
 * record layout are derived from it.
 */
#include "analysis/core/header_fields.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <type_traits>

#include "shared/car_config.h"
#include "shared/car_field_io.h"

namespace analysis::core {
namespace {

// Arrays of arithmetic elements, text included, stay one field; cutting them would give a name to
// each character.
template <class T>
constexpr bool kWholeElement = std::is_arithmetic_v<T>;

// Walks the record's field list as the reader and writer do, laying out each top-level field;
// an array of records or of arrays becomes one field per entry.
class FieldLayout : public shared::FieldByField<FieldLayout> {
public:
    struct Span {
        std::size_t Offset;
        std::size_t Size;
        int Entry;  // -1 for a whole field
    };
    std::vector<Span> spans;

    template <class T>
    void operator()(const T& field) {
        if constexpr (shared::IsStdArray<T>::value) {
            using Element = typename T::value_type;
            if constexpr (!kWholeElement<Element>) {
                const std::size_t size = shared::storedSize<Element>();
                for (std::size_t k = 0; k < field.size(); ++k) add(size, static_cast<int>(k));
                return;
            }
        }
        add(shared::storedSize<T>(), -1);
    }
    using shared::FieldByField<FieldLayout>::operator();

private:
    // Offsets are running sums of stored sizes, not addresses in memory, so the visit must hand
    // over the fields in file order with none left out; one skipped would shift all after it.
    void add(std::size_t size, int entry) {
        spans.push_back({m_at, size, entry});
        m_at += size;
    }
    std::size_t m_at = 0;
};

struct KnownField {
    std::size_t Offset;
    const char* Name;
    int FirstChannel = -1;  // arrays of channel records: the channel id of entry 0
};

// Names of the fields the program's windows write, and of the arrays by what their entries are.
constexpr std::array kKnownFields{
    KnownField{0x4A, "the beacon count"},
    KnownField{0x4C, "the session number"},
    KnownField{0x4E, "the outing number"},
    KnownField{0x50, "the lap number"},
    KnownField{0x7C, "the pace laps"},
    KnownField{0x100, "the magic"},
    KnownField{0x110, "the version"},
    KnownField{0x118, "the driver"},
    KnownField{0x128, "the track"},
    KnownField{0x138, "the car"},
    KnownField{0x140, "the first comment"},
    KnownField{0x160, "the second comment"},
    KnownField{0x1BA, "the track length"},
    KnownField{0x200, "the engine name"},
    KnownField{0x210, "the engine number"},
    KnownField{0x500, "the beacon table"},
    KnownField{0x900, "the logging table count"},
    KnownField{0xA00, "the logging table entry", 0},
    KnownField{0x1780, "the tag id of channel", 0},
    KnownField{0x2000, "the calibration of channel", 0},
    KnownField{0x3A00, "the calibration of channel", 224},
    KnownField{0x3B78, "the setup conditions"},
    KnownField{0x3BB8, "the setup car record"},
    KnownField{0x3C00, "the calibration of channel", 128},
};

std::string hex(std::size_t offset) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04zX", offset);
    return text;
}

// The car file's fields of the image, where a record's fields are found.
const std::vector<shared::CarFileField>& carFields() {
    static const std::vector<shared::CarFileField> fields = shared::carFileFields(shared::CarConfig{}, {});
    return fields;
}

bool inLoggingTable(std::size_t offset) {
    constexpr std::size_t kTable = 0xA00;
    return offset >= kTable && offset < kTable + shared::CarConfig::kLoggingTableEntries * 12;
}

// The field at [offset, offset + size) named `name`, or, where the car file names the fields of
// the record lying there, one field each ("the calibration of channel 130, zero offset").
void addSplit(std::vector<HeaderField>& fields, std::string name, std::size_t offset, std::size_t size) {
    std::vector<shared::CarFileField> parts;
    if (inLoggingTable(offset)) {
        parts = shared::loggingEntryFields(offset);
    } else {
        // Takes only car file fields lying wholly inside this span, so one reaching across its
        // edge is ignored.
        for (const auto& f : carFields())
            if (f.offset >= offset && f.offset + f.length <= offset + size) parts.push_back(f);
    }
    // A single part would add nothing to the span's own name, so the span stays whole, without a
    // kind.
    if (parts.size() < 2) {
        fields.push_back({std::move(name), offset, size, {}});
        return;
    }
    for (const auto& part : parts) {
        // The car file names a setup field by what it belongs to too ("ECU channel 130, offset").
        const auto comma = part.name.rfind(", ");
        // Keeps what follows the last comma: for channel 130 the part "ECU channel 130, offset"
        // becomes "the calibration of channel 130, offset", without the channel said twice.
        const std::string own = comma == std::string::npos ? part.name : part.name.substr(comma + 2);
        fields.push_back({name + ", " + own, part.offset, part.length, part.kind});
    }
}

std::vector<HeaderField> layOutFields() {
    FieldLayout layout;
    // The walk uses only types and array lengths, so a blank record serves.
    static const shared::CarConfig blank{};
    shared::CarConfig::visit(layout, blank);
    std::vector<HeaderField> fields;
    fields.reserve(layout.spans.size());
    std::size_t arrayStart = 0;
    for (const auto& span : layout.spans) {
        // Entries after the first keep the array's start, since the table lists arrays by that
        // offset alone. Entry 2 of the logging table lies at 0xA18 but is looked up as 0xA00.
        if (span.Entry <= 0) arrayStart = span.Offset;
        const auto known = std::find_if(kKnownFields.begin(), kKnownFields.end(),
                                        [&](const KnownField& f) { return f.Offset == arrayStart; });
        std::string name;
        if (known == kKnownFields.end()) {
            name = "the header field at " + hex(arrayStart);
            if (span.Entry >= 0) name += " entry " + std::to_string(span.Entry);
        } else {
            name = known->Name;
            if (span.Entry >= 0) {
                // Entry 2 of the array at 0x3C00 counts from 128 and is named channel 130. The
                // default -1 counts as 0, so entries of other arrays number from zero.
                const int first = std::max(known->FirstChannel, 0);
                name += " " + std::to_string(first + span.Entry);
            }
        }
        addSplit(fields, std::move(name), span.Offset, span.Size);
    }
    return fields;
}

}  // namespace

const std::vector<HeaderField>& HeaderFields() {
    static const std::vector<HeaderField> fields = layOutFields();
    return fields;
}

std::string HeaderFieldName(std::size_t offset) {
    const auto& fields = HeaderFields();
    const auto at = std::find_if(fields.begin(), fields.end(), [offset](const HeaderField& f) {
        return offset >= f.Offset && offset < f.Offset + f.Size;
    });
    // An offset past the record, or between the parts of a split span, has no field and falls back
    // to its number.
    return at == fields.end() ? "the header field at " + hex(offset) : at->Name;
}

std::shared_ptr<const platform::RecordLayout> HeaderFieldLayout() {
    static const auto layout = [] {
        platform::RecordLayout header;
        header.size = shared::CarConfig::kSize;
        for (const HeaderField& field : HeaderFields()) {
            platform::FieldSpec laid{field.Name, field.Offset, field.Size, {}};
            // A known kind is shown as the car file shows it; otherwise a two-byte field is read
            // as a signed little-endian number, so FF FF shows as -1. Other sizes get no formatter
            // here.
            if (field.Kind)
                laid.show = [kind = *field.Kind](std::span<const std::uint8_t> b) {
                    return shared::carFieldValueText({{}, {}, {}, 0, b.size(), kind}, b);
                };
            else if (field.Size == 2)
                laid.show = [](std::span<const std::uint8_t> b) {
                    return std::to_string(static_cast<std::int16_t>(b[0] | b[1] << 8));
                };
            header.fields.push_back(std::move(laid));
        }
        return std::make_shared<const platform::RecordLayout>(header.covered());
    }();
    return layout;
}

}  // namespace analysis::core
