/*
 * Turns sheets of text cells into .xls, .xlsx or .csv files, assembling the bytes and the XML by
 * hand. For .xls, biffStream builds the workbook stream in memory, xlsWorkbookBytes wraps it in a
 * compound file and writeXlsWorkbook puts that on disk. For .xlsx, the parts are built as strings
 * and handed to libzip, which writes them when the archive closes. Both use numberOf to tell
 * number cells from text and keep one string table for all sheets, numbered by first appearance.
 * Cell rows and columns count from 1 throughout, so the binary format's zero-based fields need one
 * taken off.
 */
#include "tools/workbooks/workbook_writer.h"

#include <zip.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

namespace testdata {

namespace {

using shared::workbook::Sheet;

// The whole text must parse: "12.5" is a number, while "12 kg" stops early and stays text.
// from_chars takes no leading space or plus sign, so " 5" and "+5" are text too, as is a value out
// of double's range.
std::optional<double> numberOf(const std::string& text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

// A growing buffer whose multi-byte writers put the low byte first whatever the host's byte order,
// so u16(0x0809) appends 09 08.
struct Bytes {
    std::vector<unsigned char> b;
    void u8(unsigned v) { b.push_back(static_cast<unsigned char>(v)); }
    void u16(unsigned v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Written as its raw 64-bit pattern, low half first: 1.0 becomes six zero bytes, then F0 3F.
    void f64(double d) {
        const auto bits = std::bit_cast<std::uint64_t>(d);
        u32(static_cast<std::uint32_t>(bits));
        u32(static_cast<std::uint32_t>(bits >> 32));
    }
    // A record is a 4-byte header (type, then body length) and the body. The length leaves the
    // header out, so size sums elsewhere add 4 for each record.
    void record(unsigned type, const Bytes& body) {
        u16(type);
        u16(static_cast<unsigned>(body.b.size()));
        b.insert(b.end(), body.b.begin(), body.b.end());
    }
};

// The body is 16 bytes, a size the globals sum in biffStream counts on.
Bytes bof(unsigned kind) {
    Bytes r;
    r.u16(0x0600);  // BIFF8
    r.u16(kind);    // 0x0005 workbook globals, 0x0010 worksheet
    r.u16(0x0DBB);
    r.u16(0x07CC);
    r.u32(0);
    r.u32(0x06);
    return r;
}

// The workbook stream: globals (code page, sheets, shared strings) and one substream a sheet.
std::vector<unsigned char> biffStream(const std::vector<Sheet>& sheets) {
    // A first pass over all sheets numbers each distinct text once: "a", "b", "a" gives a=0 and
    // b=1. The cell records below store these numbers instead of the text.
    std::vector<std::string> strings;
    std::map<std::string, std::uint32_t> index;
    for (const auto& s : sheets) {
        for (const auto& [rc, text] : s.Cells) {
            if (!numberOf(text) && !index.count(text)) {
                index[text] = static_cast<std::uint32_t>(strings.size());
                strings.push_back(text);
            }
        }
    }
    // The sheet substreams are built before the globals, because each sheet's offset depends on
    // the sizes of those ahead of it.
    std::vector<Bytes> bodies;
    for (const auto& s : sheets) {
        Bytes sb;
        sb.record(0x0809, bof(0x0010));
        std::int32_t lastRow = 0, lastCol = 0;
        for (const auto& [rc, text] : s.Cells) {
            lastRow = std::max(lastRow, rc.first);
            lastCol = std::max(lastCol, rc.second);
        }
        Bytes dim;
        dim.u32(0);
        // The format wants the last used row plus one, counted from 0, which equals the last row
        // counted from 1: cells down to row 3 occupy 0 to 2 and store 3. The column works the same
        // way, and a sheet with no cells stores 0 for both.
        dim.u32(static_cast<std::uint32_t>(lastRow));
        dim.u16(0);
        dim.u16(static_cast<unsigned>(lastCol));
        dim.u16(0);
        sb.record(0x0200, dim);
        for (const auto& [rc, text] : s.Cells) {
            Bytes c;
            // Cell B3, held as (3, 2), is stored as row 2, column 1.
            c.u16(static_cast<unsigned>(rc.first - 1));
            c.u16(static_cast<unsigned>(rc.second - 1));
            c.u16(15);
            if (auto v = numberOf(text)) {
                c.f64(*v);
                sb.record(0x0203, c);  // NUMBER
            } else {
                // This pass must sort cells into numbers and texts just as the first one did. A
                // text missing from the index would be inserted here with number 0 and show the
                // wrong string.
                c.u32(index[text]);
                sb.record(0x00FD, c);  // LABELSST
            }
        }
        sb.record(0x000A, Bytes{});
        bodies.push_back(std::move(sb));
    }

    Bytes sst;
    sst.u32(static_cast<std::uint32_t>(strings.size()));
    sst.u32(static_cast<std::uint32_t>(strings.size()));
    for (const auto& s : strings) {
        sst.u16(static_cast<unsigned>(s.size()));
        sst.u8(0);  // 8-bit characters
        for (char ch : s) sst.u8(static_cast<unsigned char>(ch));
    }
    Bytes cp;
    cp.u16(1200);

    // The globals' size is known before the sheet offsets are: BOUNDSHEET records have a
    // fixed part of 8 bytes plus the name.
    std::size_t globals = 4 + 16 + 4 + 2 + 4 + sst.b.size() + 4;
    // Every record written to the globals must be counted here, or all sheet offsets shift. With
    // one sheet named "Data" and no strings, the fixed part is 34, the string table body 8 and the
    // sheet's record 4 + 8 + 4, so the first sheet starts at byte 58.
    for (const auto& s : sheets) globals += 4 + 8 + s.Name.size();
    Bytes out;
    out.record(0x0809, bof(0x0005));
    out.record(0x0042, cp);
    std::size_t offset = globals;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        Bytes bs;
        bs.u32(static_cast<std::uint32_t>(offset));
        bs.u8(0);
        bs.u8(0);
        bs.u8(static_cast<unsigned>(sheets[i].Name.size()));
        bs.u8(0);
        for (char ch : sheets[i].Name) bs.u8(static_cast<unsigned char>(ch));
        out.record(0x0085, bs);
        // The next sheet starts where this one ends, which holds because the bodies are appended
        // below in the same order and with nothing between them.
        offset += bodies[i].b.size();
    }
    out.record(0x00FC, sst);
    out.record(0x000A, Bytes{});
    for (const auto& body : bodies) out.b.insert(out.b.end(), body.b.begin(), body.b.end());
    return out.b;
}

// Markers used in the sector table in place of a next-sector number. kFree also stands for "no
// entry" in the directory's sibling and child links.
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kEnd = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;

}  // namespace

// Lays out a 512-byte header, the FAT in sector 0, the directory in sector 1 and the stream from
// sector 2 on. The smallest result is 1,536 + 4,096 = 5,632 bytes.
std::vector<unsigned char> xlsWorkbookBytes(const std::vector<Sheet>& sheets) {
    std::vector<unsigned char> stream = biffStream(sheets);
    // Streams below 4,096 bytes would live in the mini stream; padding behind the last EOF
    // keeps the stream in ordinary sectors.
    if (stream.size() < 4096) stream.resize(4096, 0);
    // Rounds up to whole sectors: 4,096 bytes take 8, 4,097 take 9.
    const std::size_t streamSectors = (stream.size() + 511) / 512;

    Bytes file;
    // Header: signature, version 3 (512-byte sectors), one FAT sector (0), directory sector 1.
    for (unsigned v : {0xD0u, 0xCFu, 0x11u, 0xE0u, 0xA1u, 0xB1u, 0x1Au, 0xE1u}) file.u8(v);
    for (int i = 0; i < 16; ++i) file.u8(0);
    file.u16(0x003E);
    file.u16(0x0003);
    file.u16(0xFFFE);
    file.u16(9);
    file.u16(6);
    for (int i = 0; i < 6; ++i) file.u8(0);
    file.u32(0);  // directory sectors (version 3)
    file.u32(1);  // FAT sectors
    file.u32(1);  // first directory sector
    file.u32(0);
    // The stream size from which ordinary sectors are used; the padding above relies on the same
    // figure.
    file.u32(4096);
    file.u32(kEnd);  // mini FAT
    file.u32(0);
    file.u32(kEnd);  // DIFAT
    file.u32(0);
    file.u32(0);  // DIFAT[0]: the FAT is sector 0
    // The 109 slots of 4 bytes follow 76 bytes of fields and bring the header to exactly 512,
    // where sector 0 begins.
    for (int i = 1; i < 109; ++i) file.u32(kFree);

    // Sector 0: the FAT.
    Bytes fat;
    // Entry n describes sector n: first the FAT itself, then the directory, whose chain is one
    // sector long. A sector holds 128 entries, which leaves 126 for the stream.
    fat.u32(kFatSector);
    fat.u32(kEnd);
    for (std::size_t i = 0; i < streamSectors; ++i) {
        // Stream sector i is file sector i + 2, so its entry points to i + 3. With 8 sectors,
        // entries 2 to 8 hold 3 to 9 and entry 9 ends the chain.
        fat.u32(i + 1 == streamSectors ? kEnd : static_cast<std::uint32_t>(i + 3));
    }
    while (fat.b.size() < 512) fat.u32(kFree);
    file.b.insert(file.b.end(), fat.b.begin(), fat.b.end());

    // Sector 1: the directory: the root and the "Workbook" stream.
    auto entry = [&](const std::string& name, unsigned type, std::uint32_t child, std::uint32_t start,
                     std::uint32_t size) {
        // Each entry comes to 128 bytes, so four fill the directory sector.
        Bytes e;
        for (char ch : name) e.u16(static_cast<unsigned char>(ch));
        e.u16(0);
        while (e.b.size() < 64) e.u8(0);
        // The length is in bytes and includes the two-byte terminator: "Workbook" gives (8 + 1) *
        // 2 = 18.
        e.u16(static_cast<unsigned>((name.size() + 1) * 2));
        e.u8(type);
        e.u8(1);  // black
        e.u32(kFree);
        e.u32(kFree);
        e.u32(child);
        for (int i = 0; i < 16 + 4 + 16; ++i) e.u8(0);
        e.u32(start);
        e.u32(size);
        e.u32(0);
        file.b.insert(file.b.end(), e.b.begin(), e.b.end());
    };
    // The root's child is directory index 1, the "Workbook" entry written next, so the order of
    // these two calls matters. The root has no mini stream, hence no start sector and size 0.
    entry("Root Entry", 5, 1, kEnd, 0);
    // Records the size before the stream is padded to a full sector below: a 5,000-byte stream is
    // entered as 5,000 though it fills 5,120.
    entry("Workbook", 2, kFree, 2, static_cast<std::uint32_t>(stream.size()));
    // Two unused entries complete the sector, so the stream begins on the next boundary.
    for (int i = 0; i < 2; ++i) {
        Bytes empty;
        for (int k = 0; k < 64; ++k) empty.u8(0);
        empty.u16(0);
        empty.u8(0);
        empty.u8(0);
        empty.u32(kFree);
        empty.u32(kFree);
        empty.u32(kFree);
        for (int k = 0; k < 16 + 4 + 16 + 4 + 4 + 4; ++k) empty.u8(0);
        file.b.insert(file.b.end(), empty.b.begin(), empty.b.end());
    }
    stream.resize(streamSectors * 512, 0);
    file.b.insert(file.b.end(), stream.begin(), stream.end());
    return file.b;
}

bool writeXlsWorkbook(const std::string& path, const std::vector<Sheet>& sheets) {
    const auto bytes = xlsWorkbookBytes(sheets);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and the write does nothing, so this one
    // test covers both.
    return static_cast<bool>(out);
}

namespace {

// Works character by character, so the ampersands it adds are not escaped again. Quotes are
// covered because sheet names go into attributes.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Letters act as digits 1 to 26 with no zero, hence the minus one in both steps. 28 gives B with 1
// left over, then A: "AB"; 26 gives "Z" and stops.
std::string columnName(std::int32_t column) {
    std::string name;
    while (column > 0) {
        name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
        column = (column - 1) / 26;
    }
    return name;
}

// The text has to outlive this call because libzip reads it only when the archive is closed.
bool addText(zip_t* z, const std::string& name, const std::string& text) {
    // libzip copies the buffer when freep is 1, so the source owns a heap copy.
    char* copy = static_cast<char*>(malloc(text.size() ? text.size() : 1));
    std::copy(text.begin(), text.end(), copy);
    zip_source_t* src = zip_source_buffer(z, copy, text.size(), 1);
    if (!src) {
        free(copy);
        return false;
    }
    // Ownership moves in steps: until the source exists the buffer is freed directly, then freeing
    // the source frees it too, and once added the source belongs to the archive.
    if (zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(src);
        return false;
    }
    return true;
}

}  // namespace

bool writeXlsxWorkbook(const std::string& path, const std::vector<Sheet>& sheets) {
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    std::vector<std::string> strings;
    std::map<std::string, std::size_t> index;
    std::string types =
        R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/></Types>)";
    bool ok = addText(z, "[Content_Types].xml", types);
    ok =
        ok &&
        addText(
            z, "_rels/.rels",
            R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    std::string workbook =
        R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)";
    std::string rels =
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    // The number i + 1 ties together the sheet's relationship id, its target and its part name, so
    // all three must change together. The shared strings use "rIdS", which no numbered id can
    // match.
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        workbook +=
            "<sheet name=\"" + xmlEscape(sheets[i].Name) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet" +
                n + ".xml\"/>";
        std::string xml =
            R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
        // 0 means no row is open yet, as real rows start at 1. A row is closed when the number
        // changes, so the cells must come grouped by row or the same row would be opened twice.
        std::int32_t row = 0;
        for (const auto& [rc, text] : sheets[i].Cells) {
            if (rc.first != row) {
                if (row) xml += "</row>";
                row = rc.first;
                xml += "<row r=\"" + std::to_string(row) + "\">";
            }
            const std::string ref = columnName(rc.second) + std::to_string(rc.first);
            if (numberOf(text)) {
                xml += "<c r=\"" + ref + "\"><v>" + text + "</v></c>";
            } else {
                // Strings can be numbered while the cells are written, without a first pass,
                // because the string table part is added after all sheets.
                if (!index.count(text)) {
                    index[text] = strings.size();
                    strings.push_back(text);
                }
                xml += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(index[text]) + "</v></c>";
            }
        }
        if (row) xml += "</row>";
        xml += "</sheetData></worksheet>";
        ok = ok && addText(z, "xl/worksheets/sheet" + n + ".xml", xml);
    }
    workbook += "</sheets></workbook>";
    rels +=
        "<Relationship Id=\"rIdS\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/></Relationships>";
    std::string sst =
        R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    // The order must stay that of the vector, since cells refer to strings by position.
    for (const auto& s : strings) sst += "<si><t>" + xmlEscape(s) + "</t></si>";
    sst += "</sst>";
    ok = ok && addText(z, "xl/workbook.xml", workbook);
    ok = ok && addText(z, "xl/_rels/workbook.xml.rels", rels);
    ok = ok && addText(z, "xl/sharedStrings.xml", sst);
    // The first failed part makes the later adds be skipped, and discarding drops the archive
    // without writing it.
    if (!ok) {
        zip_discard(z);
        return false;
    }
    return zip_close(z) == 0;
}

bool writeCsvWorkbook(const std::string& path, const Sheet& sheet) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::int32_t lastRow = 0;
    for (const auto& [rc, text] : sheet.Cells) lastRow = std::max(lastRow, rc.first);
    // Rows without cells still give an empty line, which keeps later rows at their own line
    // number.
    for (std::int32_t r = 1; r <= lastRow; ++r) {
        // Each line ends at its own row's last cell, so lines may differ in their number of
        // fields.
        std::int32_t lastCol = 0;
        for (const auto& [rc, text] : sheet.Cells) {
            if (rc.first == r) lastCol = std::max(lastCol, rc.second);
        }
        for (std::int32_t c = 1; c <= lastCol; ++c) {
            if (c > 1) out << ',';
            std::string t = sheet.cell(r, c);
            // Line breaks force quoting as well, since a bare one would end the row. Inner quotes
            // are doubled: a"b,c becomes "a""b,c".
            if (t.find_first_of(",\"\r\n") != std::string::npos) {
                std::string q = "\"";
                for (char ch : t) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
                t = q + "\"";
            }
            out << t;
        }
        out << "\r\n";
    }
    return static_cast<bool>(out);
}

}  // namespace testdata
