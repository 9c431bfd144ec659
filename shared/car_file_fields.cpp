#include "shared/car_file_fields.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"

namespace shared {

namespace {

class CarFieldList {
public:
    explicit CarFieldList(std::string setupName)
        : m_key("setup"), m_record(setupName), m_setup(std::move(setupName)) {}
    // The fields added from here on belong to this record.
    void record(std::string key, std::string name) {
        m_key = std::move(key);
        m_record = std::move(name);
    }
    void add(std::string name, std::size_t offset, std::size_t length, CarFieldKind kind) {
        m_fields.push_back({m_key, m_record, std::move(name), offset, length, kind});
    }
    // `count` fields of `length` bytes from `offset`, named by `nameOf(k)`.
    template <class NameOf>
    void repeat(std::size_t offset, std::size_t count, std::size_t length, CarFieldKind kind, NameOf nameOf) {
        for (std::size_t k = 0; k < count; ++k) add(nameOf(k), offset + k * length, length, kind);
    }
    std::vector<CarFileField> take() { return std::move(m_fields); }
    const std::string& setupName() const { return m_setup; }

private:
    std::string m_key;
    std::string m_record;
    std::string m_setup;
    std::vector<CarFileField> m_fields;
};

std::string numberedField(const char* what, std::size_t k) {
    return std::string(what) + " " + std::to_string(k);
}

constexpr std::array<const char*, 4> kFieldDashScreens = {"Race", "Warm Up", "System", "Qualify"};
constexpr std::array<const char*, 6> kFieldSupplies = {"5 volts",      "12 volts", "Adjustable",
                                                       "+/- 15 volts", "20 volts", "spare supply"};

std::string analogFieldName(const CarConfig& names, std::size_t id) {
    std::string name(platform::trimRight(platform::fetchText(names.TagIds[id])));
    return name.empty() ? numberedField("analog channel", id) : name;
}

void addHeadFields(CarFieldList& f) {
    f.add("logger head word 0", 0x00, 2, CarFieldKind::UInt16);
    f.add("memory size", 0x02, 2, CarFieldKind::UInt16);
    f.add("logger serial number", 0x04, 2, CarFieldKind::UInt16);
    f.add("logger clock", 0x06, 2, CarFieldKind::UInt16);
    f.add("logger head word 8", 0x08, 2, CarFieldKind::UInt16);
    f.add("logger head words 10", 0x0A, 6, CarFieldKind::UInt16);
    f.add("logger head word 16", 0x10, 2, CarFieldKind::UInt16);
    f.add("logger head long 18", 0x12, 4, CarFieldKind::Int32);
    f.add("logger head word 22", 0x16, 2, CarFieldKind::UInt16);
    f.add("download time", 0x18, 8, CarFieldKind::Int32);
    f.add("logger head word 32", 0x20, 2, CarFieldKind::UInt16);
    f.add("fast rate flag", 0x22, 2, CarFieldKind::UInt16);
    f.add("logger text", 0x24, 28, CarFieldKind::Text);
    f.add("logged time", 0x40, 4, CarFieldKind::Int32);
    f.add("logging state long 68", 0x44, 4, CarFieldKind::Int32);
    f.add("wrap count", 0x48, 2, CarFieldKind::Int16);
    f.add("beacon count", 0x4A, 2, CarFieldKind::Int16);
    f.add("session number", 0x4C, 2, CarFieldKind::Int16);
    f.add("outing number", 0x4E, 2, CarFieldKind::Int16);
    f.add("lap number", 0x50, 2, CarFieldKind::Int16);
    f.add("wrap time", 0x52, 4, CarFieldKind::Int32);
    f.add("logger counters", 0x56, 32, CarFieldKind::Int32);
    f.add("qualifying target", 0x76, 2, CarFieldKind::Int16);
    f.add("logging state word 120", 0x78, 2, CarFieldKind::Int16);
    f.add("split count", 0x7A, 2, CarFieldKind::Int16);
    f.add("pace laps", 0x7C, 2, CarFieldKind::Int16);
    f.add("TMS barometer", 0x7E, 2, CarFieldKind::Int16);
    f.add("engine log book totals", 0x80, 24, CarFieldKind::Int32);
    f.add("engine log book word", 0x98, 2, CarFieldKind::UInt16);
    f.add("engine log book reserved bytes", 0x9A, 6, CarFieldKind::Bytes);
    f.add("engine log book counters", 0xA0, 96, CarFieldKind::Int32);
}

void addIdentificationFields(CarFieldList& f) {
    f.add("file heading", 0x100, 16, CarFieldKind::Text);
    f.add("file version", 0x110, 8, CarFieldKind::Text);
    f.add("driver name", 0x118, 16, CarFieldKind::Text);
    f.add("track name", 0x128, 16, CarFieldKind::Text);
    f.add("car name", 0x138, 8, CarFieldKind::Text);
    f.add("comment 1", 0x140, 32, CarFieldKind::Text);
    f.add("comment 2", 0x160, 32, CarFieldKind::Text);
    f.add("start RPM", 0x180, 2, CarFieldKind::Int16);
    f.add("stop RPM", 0x182, 2, CarFieldKind::Int16);
    f.add("start speed", 0x184, 2, CarFieldKind::Int16);
    f.add("stop speed", 0x186, 2, CarFieldKind::Int16);
    f.add("start switch", 0x188, 2, CarFieldKind::Int16);
    f.repeat(0x18A, 8, 6, CarFieldKind::Int16,
             [](std::size_t k) { return numberedField("digital input", k + 1); });
    f.add("track length", 0x1BA, 2, CarFieldKind::Int16);
    f.add("beacon mask", 0x1BC, 2, CarFieldKind::Int16);
    f.add("logging options", 0x1BE, 2, CarFieldKind::Int16);
    f.add("fuel calibration", 0x1C0, 4, CarFieldKind::Float);
}

void addSettingFields(CarFieldList& f) {
    f.add("reserved words 452", 0x1C4, 8, CarFieldKind::Int16);
    f.add("serial output channels", 0x1CC, 32, CarFieldKind::Int16);
    f.add("serial output port", 0x1EC, 2, CarFieldKind::Int16);
    f.add("ECU interface", 0x1EE, 2, CarFieldKind::Int16);
    f.add("reserved bytes 496", 0x1F0, 6, CarFieldKind::Bytes);
    f.add("tyre-sensor system", 0x1F6, 2, CarFieldKind::Int16);
    f.add("system speed channel", 0x1F8, 2, CarFieldKind::Int16);
    f.add("RPM channel", 0x1FA, 2, CarFieldKind::Int16);
    f.add("steering wheel type", 0x1FC, 2, CarFieldKind::Int16);
    f.add("qualifying options", 0x1FE, 2, CarFieldKind::Int16);
    f.add("engine name", 0x200, 16, CarFieldKind::Text);
    f.add("engine number", 0x210, 2, CarFieldKind::Int16);
    f.repeat(0x212, 8, 8, CarFieldKind::Bytes,
             [](std::size_t k) { return numberedField("engine log book entry", k + 1); });
    f.add("reserved bytes 594", 0x252, 2, CarFieldKind::Bytes);
    f.repeat(0x254, 4, 12, CarFieldKind::Int16,
             [](std::size_t k) { return std::string("dash screen ") + kFieldDashScreens[k] + ", channels"; });
    f.add("maximum RPM", 0x284, 2, CarFieldKind::Int16);
    f.add("shift pointer", 0x286, 2, CarFieldKind::Int16);
    f.add("total fuel", 0x288, 2, CarFieldKind::Int16);
    f.add("tank size", 0x28A, 2, CarFieldKind::Int16);
    f.add("fuel per segment", 0x28C, 2, CarFieldKind::Int16);
    f.add("fuel correction", 0x28E, 4, CarFieldKind::Float);
    f.add("fuel count mode", 0x292, 2, CarFieldKind::Int16);
    f.add("gear channel", 0x294, 2, CarFieldKind::Int16);
    f.add("fuel channel", 0x296, 2, CarFieldKind::Int16);
    f.add("neutral lamp", 0x298, 2, CarFieldKind::Int16);
    f.repeat(0x29A, 4, 2, CarFieldKind::Int16, [](std::size_t k) {
        return std::string("dash screen ") + kFieldDashScreens[k] + ", annunciators";
    });
    f.repeat(0x2A2, 4, 8, CarFieldKind::Int16, [](std::size_t k) {
        return std::string("dash screen ") + kFieldDashScreens[k] + ", satellite channels";
    });
    f.add("reserved bytes 706", 0x2C2, 8, CarFieldKind::Bytes);
    f.add("display intensity", 0x2CA, 2, CarFieldKind::Int16);
    f.add("time format", 0x2CC, 2, CarFieldKind::Int16);
    f.add("power off delay", 0x2CE, 2, CarFieldKind::Int16);
    f.add("units", 0x2D0, 2, CarFieldKind::Int16);
    f.add("system speed mode", 0x2D2, 2, CarFieldKind::Int16);
    f.repeat(0x2D4, 6, 2, CarFieldKind::Int16,
             [](std::size_t k) { return std::string("power, ") + kFieldSupplies[k]; });
    f.add("alarm RPM", 0x2E0, 2, CarFieldKind::Int16);
    f.add("alarm speed", 0x2E2, 2, CarFieldKind::Int16);
    f.add("alarm delay", 0x2E4, 2, CarFieldKind::Int16);
    f.add("alarm states", 0x2E6, 16, CarFieldKind::Bytes);
    f.add("stored password", 0x2F6, 8, CarFieldKind::Bytes);
    f.add("qualifying lamp", 0x2FE, 2, CarFieldKind::Int16);
    f.repeat(0x300, 16, 32, CarFieldKind::Bytes, [](std::size_t k) { return numberedField("alarm", k + 1); });
    f.add("beacon times", 0x500, 1024, CarFieldKind::Int32);
}

void addTableFields(const CarConfig& names, CarFieldList& f) {
    f.add("logging table count", 0x900, 2, CarFieldKind::Int16);
    f.add("first region size", 0x902, 2, CarFieldKind::Int16);
    f.add("telemetry channel count", 0x904, 2, CarFieldKind::Int16);
    f.add("telemetry port", 0x906, 2, CarFieldKind::Int16);
    f.add("left bar graph", 0x908, 10, CarFieldKind::Bytes);
    f.add("right bar graph", 0x912, 10, CarFieldKind::Bytes);
    f.repeat(0x91C, 4, 5, CarFieldKind::Bytes, [](std::size_t k) {
        return std::string("dash screen ") + kFieldDashScreens[k] + ", precision";
    });
    f.repeat(0x930, 16, 8, CarFieldKind::Int16,
             [](std::size_t k) { return numberedField("tell-tale", k + 1); });
    f.add("tell-tale RPM", 0x9B0, 2, CarFieldKind::Int16);
    f.add("tell-tale speed", 0x9B2, 2, CarFieldKind::Int16);
    f.add("tell-tale reset", 0x9B4, 2, CarFieldKind::Int16);
    f.add("tell-tale delay", 0x9B6, 2, CarFieldKind::Int16);
    f.repeat(0x9B8, 5, 14, CarFieldKind::Int16,
             [](std::size_t k) { return numberedField("shift lamps RPM", k + 1); });
    f.add("reserved bytes 2558", 0x9FE, 2, CarFieldKind::Bytes);
    // The table's closing entry lies in the reserved text behind it: the two are one field.
    f.add("logging table", 0xA00, 0x780, CarFieldKind::Bytes);
    f.repeat(0x1180, 8, 16, CarFieldKind::Bytes,
             [](std::size_t k) { return numberedField("output", k + 1); });
    // The compiled code refers to its constant pool: the two are one field.
    f.add("compiled on-board math", 0x1200, 0x480, CarFieldKind::Bytes);
    f.repeat(0x1680, 64, 4, CarFieldKind::Float,
             [](std::size_t k) { return numberedField("on-board constant", k + 1); });
    f.repeat(0x1780, 64, 16, CarFieldKind::Text,
             [&names](std::size_t k) { return "tag id of " + analogFieldName(names, k); });
    f.add("split records", 0x1B80, 72, CarFieldKind::Int32);
    f.add("split record count", 0x1BC8, 2, CarFieldKind::Int16);
    f.add("qualifying split times", 0x1BCA, 16, CarFieldKind::Int16);
    // The check value is the sum of the frames: the two are one field.
    f.add("telemetry frames", 0x1BDA, 0x402, CarFieldKind::Bytes);
    f.add("qualifying split distances", 0x1FDC, 16, CarFieldKind::Int16);
    f.add("reserved bytes 8172", 0x1FEC, 20, CarFieldKind::Bytes);
}

void addCalibrationFields(const CarConfig& names, CarFieldList& f) {
    const std::string setup = f.setupName();
    for (std::size_t id = 0; id < 64; ++id) {
        const std::size_t at = 0x2000 + 100 * id;
        f.record(numberedField("analog channel", id), analogFieldName(names, id));
        f.add("calibration method", at, 2, CarFieldKind::Int16);
        f.add("zero offset", at + 2, 4, CarFieldKind::Float);
        f.add("calibration points", at + 6, 80, CarFieldKind::CalibrationPoints);
        f.add("quadratic coefficient", at + 86, 4, CarFieldKind::Float);
        f.add("scale", at + 90, 4, CarFieldKind::Float);
        f.add("offset", at + 94, 4, CarFieldKind::Float);
        f.add("reserved bytes", at + 98, 2, CarFieldKind::Bytes);
    }
    f.record("setup", setup);
    f.add("reserved bytes 14592", 0x3900, 256, CarFieldKind::Bytes);
    f.repeat(0x3A00, 32, 8, CarFieldKind::Float, [](std::size_t k) {
        return numberedField("expansion channel", 224 + k) + ", scale and offset";
    });
    f.add("reserved bytes 15104", 0x3B00, 120, CarFieldKind::Bytes);
    f.add("setup sheet conditions", 0x3B78, 64, CarFieldKind::Bytes);
    f.add("setup sheet car", 0x3BB8, 48, CarFieldKind::Bytes);
    f.add("reserved bytes 15336", 0x3BE8, 24, CarFieldKind::Bytes);
    f.repeat(0x3C00, 64, 16, CarFieldKind::Bytes,
             [](std::size_t k) { return numberedField("ECU channel", 128 + k) + ", calibration"; });
}

std::string fieldFloatText(float value) {
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

std::string joinedValues(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
}

}  // namespace

std::vector<CarFileField> carFileFields(const CarConfig& names, const std::string& setupName) {
    CarFieldList f(setupName);
    addHeadFields(f);
    addIdentificationFields(f);
    addSettingFields(f);
    addTableFields(names, f);
    addCalibrationFields(names, f);
    return f.take();
}

namespace {

std::string fieldBytesText(CarFieldKind kind, std::span<const std::uint8_t> bytes) {
    platform::ByteReader in(bytes);
    std::vector<std::string> parts;
    switch (kind) {
    case CarFieldKind::Int16:
        for (std::size_t k = 0; k < bytes.size() / 2; ++k) parts.push_back(std::to_string(in.i16()));
        return joinedValues(parts);
    case CarFieldKind::UInt16:
        for (std::size_t k = 0; k < bytes.size() / 2; ++k) parts.push_back(std::to_string(in.u16()));
        return joinedValues(parts);
    case CarFieldKind::Int32:
        for (std::size_t k = 0; k < bytes.size() / 4; ++k) parts.push_back(std::to_string(in.i32()));
        return joinedValues(parts);
    case CarFieldKind::Float:
        for (std::size_t k = 0; k < bytes.size() / 4; ++k) parts.push_back(fieldFloatText(in.f32()));
        return joinedValues(parts);
    case CarFieldKind::Text: {
        const std::string text(platform::trimRight(platform::fetchText(
            std::span<const char>(reinterpret_cast<const char*>(bytes.data()), bytes.size()))));
        return text.empty() ? "a blank" : platform::toUtf8(text);
    }
    case CarFieldKind::CalibrationPoints: {
        const int last = std::clamp<int>(in.i16(), 0, 12);
        std::array<std::int16_t, 13> raw{};
        for (auto& r : raw) r = in.i16();
        for (int k = 0; k <= last; ++k) {
            platform::ByteReader eng(bytes, 28 + 4 * static_cast<std::size_t>(k));
            parts.push_back(std::to_string(raw[static_cast<std::size_t>(k)]) + " = " +
                            fieldFloatText(eng.f32()));
        }
        return std::to_string(last + 1) + (last == 0 ? " point: " : " points: ") + joinedValues(parts);
    }
    case CarFieldKind::Bytes: break;
    }
    std::string hex;
    for (const std::uint8_t b : bytes) {
        std::array<char, 4> pair{};
        std::snprintf(pair.data(), pair.size(), "%02X", b);
        hex += (hex.empty() ? "" : " ") + std::string(pair.data());
    }
    return hex;
}

}  // namespace

std::string carFieldValueText(const CarFileField& field, std::span<const std::uint8_t> image) {
    if (field.offset + field.length > image.size()) return "nothing";
    return fieldBytesText(field.kind, image.subspan(field.offset, field.length));
}

bool carFieldDiffers(const CarFileField& field, std::span<const std::uint8_t> one,
                     std::span<const std::uint8_t> other) {
    const auto a = one.subspan(field.offset, field.length);
    const auto b = other.subspan(field.offset, field.length);
    return !std::equal(a.begin(), a.end(), b.begin(), b.end());
}

std::vector<platform::Record> carFileRecords(std::span<const std::uint8_t> image,
                                             const std::vector<CarFileField>& fields) {
    std::vector<platform::Record> records;
    for (const auto& f : fields) {
        if (records.empty() || records.back().key != f.recordKey) {
            // The setup's fields lie on both sides of the calibrations: one record all the same.
            auto it = std::find_if(records.begin(), records.end(),
                                   [&f](const platform::Record& r) { return r.key == f.recordKey; });
            if (it == records.end()) {
                records.push_back({f.recordKey, f.record, {}, 0});
                it = records.end() - 1;
            }
            if (it != records.end() - 1) std::rotate(it, it + 1, records.end());
        }
        const auto bytes = image.subspan(std::min(f.offset, image.size()),
                                         std::min(f.length, image.size() - std::min(f.offset, image.size())));
        records.back().fields.push_back({f.name, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    }
    return records;
}

namespace {

const CarFileField* fieldOf(const std::vector<CarFileField>& fields, const std::string& key,
                            const std::string& name) {
    for (const auto& f : fields)
        if (f.recordKey == key && f.name == name) return &f;
    return nullptr;
}

}  // namespace

void layCarFileRecords(std::span<const platform::Record> records, const std::vector<CarFileField>& fields,
                       std::vector<std::uint8_t>& image) {
    for (const auto& record : records) {
        for (const auto& field : record.fields) {
            const CarFileField* f = fieldOf(fields, record.key, field.name);
            if (!f || f->offset + f->length > image.size()) continue;
            std::copy_n(field.bytes.begin(), std::min(field.bytes.size(), f->length),
                        image.begin() + static_cast<std::ptrdiff_t>(f->offset));
        }
    }
}

platform::ShowField carFieldShow(const std::vector<CarFileField>& fields) {
    return [fields](const platform::Record& record, const platform::Field& field) {
        const CarFileField* f = fieldOf(fields, record.key, field.name);
        return f ? fieldBytesText(f->kind, field.bytes) : platform::showBytes(field.bytes);
    };
}

std::vector<platform::FileChange> takeChangedFields(const std::string& path, const std::string& setupName,
                                                    const CarConfig& base, const CarConfig& mine,
                                                    CarConfig& target, const platform::WriteIntent& intent) {
    const auto fields = carFileFields(mine, setupName);
    const auto baseRecords = carFileRecords(base.toBytes(), fields);
    const auto mineRecords = carFileRecords(mine.toBytes(), fields);
    auto image = target.toBytes();
    const auto targetRecords = carFileRecords(image, fields);
    const auto merge =
        platform::mergeFields(path, baseRecords, mineRecords, targetRecords, intent, carFieldShow(fields));
    if (!merge.asked.empty()) return merge.asked;
    if (!merge.changesFile) return {};
    layCarFileRecords(merge.merged, fields, image);
    if (auto merged = CarConfig::fromBytes(image)) target = merged.value();
    return {};
}

}  // namespace shared
