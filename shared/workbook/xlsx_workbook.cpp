/*
 * Reads an ".xlsx" workbook, a zip archive of XML parts, and picks the reader for a workbook path
 * by its extension. The archive's root relationships lead to the workbook part, whose own
 * relationships lead to the shared strings and the sheets. The shared strings are loaded before
 * any sheet, because cells refer to them by index. Sheets are then read in the order the workbook
 * part lists them. A required part that cannot be read refuses the whole workbook.
 */
#include "shared/workbook/xlsx_workbook.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QXmlStreamReader>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"

namespace shared::workbook {

namespace {

using platform::ErrorCode;
using Read = platform::Result<Workbook>;

// Discarding closes the archive without writing anything back to the file.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Entries larger than this are refused: no sheet of a calibration library or report template
// comes near it, and a forged size must not size an allocation.
constexpr zip_uint64_t kMaxEntryBytes = 64u * 1024u * 1024u;

// Gives nothing when the entry is missing, too large or cut short; an entry of size 0 gives an
// empty array instead.
std::optional<QByteArray> readEntry(zip_t* archive, const std::string& name) {
    zip_stat_t st;
    zip_stat_init(&st);
    // The size must be known, since it sizes the buffer and ends the read loop below.
    if (zip_stat(archive, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
    if (st.size > kMaxEntryBytes) return std::nullopt;
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen(archive, name.c_str(), 0));
    if (!file) return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(st.size), '\0');
    zip_int64_t got = 0;
    // One zip_fread may give fewer bytes than asked, so it is repeated until the stated size is
    // reached. An end or error before that drops the entry, so callers never see a half-filled
    // buffer.
    while (got < static_cast<zip_int64_t>(st.size)) {
        zip_int64_t n = zip_fread(file.get(), bytes.data() + got, st.size - static_cast<zip_uint64_t>(got));
        if (n <= 0) return std::nullopt;
        got += n;
    }
    return bytes;
}

// The folder of an entry name ("xl/workbook.xml" -> "xl/").
std::string folderOf(const std::string& name) {
    auto slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// A relationship target relative to the folder of its source part; "/xl/x.xml" is absolute.
std::string resolveTarget(const std::string& folder, const std::string& target) {
    // Entry names in the archive have no leading slash. With the folder "xl/",
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml" and "../a.xml" becomes "a.xml".
    if (!target.empty() && target[0] == '/') return target.substr(1);
    std::filesystem::path p = std::filesystem::path(folder) / target;
    return p.lexically_normal().generic_string();
}

struct Relationship {
    std::string type;
    std::string target;
};

// Keyed by Id, which is how the workbook part names its sheets. Where an Id is repeated, the later
// entry wins.
std::map<std::string, Relationship> readRelationships(const QByteArray& xml) {
    std::map<std::string, Relationship> rels;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"Relationship") {
            auto a = r.attributes();
            rels[a.value("Id").toString().toStdString()] = {a.value("Type").toString().toStdString(),
                                                            a.value("Target").toString().toStdString()};
        }
    }
    return rels;
}

// Relationship types are long URIs whose beginnings differ between variants of the format, so
// callers compare only the tail.
bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The text of every <t> of one string item, skipping phonetic runs.
std::string readStringItem(QXmlStreamReader& r, QStringView endName) {
    QString text;
    int phonetic = 0;
    while (!r.atEnd()) {
        auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (r.name() == u"rPh") ++phonetic;
            if (r.name() == u"t" && phonetic == 0) text += r.readElementText();
        } else if (token == QXmlStreamReader::EndElement) {
            if (r.name() == u"rPh") --phonetic;
            if (r.name() == endName) break;
        }
    }
    return text.toStdString();
}

// Each item adds one string, even an empty one: skipping any would shift the index of those after
// it.
std::vector<std::string> readSharedStrings(const QByteArray& xml) {
    std::vector<std::string> strings;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"si") {
            strings.push_back(readStringItem(r, u"si"));
        }
    }
    return strings;
}

// "B12" -> row 12, column 2.
bool parseCellRef(const QString& ref, std::int32_t& row, std::int32_t& column) {
    std::int32_t c = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        // Letters are digits of base 26 counted from 1: "AD" is 1, then 1 * 26 + 4 = 30.
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        // 16,384 is column XFD, the last of the format. Stopping here also keeps a long run of
        // letters from overflowing c.
        if (c > 16384) return false;
        ++i;
    }
    bool ok = false;
    const int rr = ref.mid(i).toInt(&ok);
    if (c == 0 || !ok || rr < 1) return false;
    row = rr;
    column = c;
    return true;
}

// Rows and cells may leave out their reference, so row and column hold the last position and
// supply the next one.
Sheet readSheet(const QByteArray& xml, const std::vector<std::string>& shared, std::string name) {
    Sheet sheet;
    sheet.Name = std::move(name);
    QXmlStreamReader r(xml);
    std::int32_t row = 0;
    std::int32_t column = 0;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        if (r.name() == u"row") {
            bool ok = false;
            const int rr = r.attributes().value("r").toInt(&ok);
            // A row without a usable number follows the one before it; the first becomes row 1.
            row = ok ? rr : row + 1;
            column = 0;
        } else if (r.name() == u"c") {
            auto a = r.attributes();
            std::int32_t cr = row;
            std::int32_t cc = column + 1;
            // The cell's own reference wins over the counted position. After C5, a cell without
            // one is taken as D5.
            if (a.hasAttribute("r")) parseCellRef(a.value("r").toString(), cr, cc);
            row = cr;
            column = cc;
            const QString type = a.value("t").toString();
            std::string text;
            // Consumes the cell up to its end tag. Only the value and inline string elements are
            // used, so a formula cell gives the result stored beside its formula.
            while (!r.atEnd()) {
                auto token = r.readNext();
                if (token == QXmlStreamReader::EndElement && r.name() == u"c") break;
                if (token != QXmlStreamReader::StartElement) continue;
                if (r.name() == u"v") {
                    const QString v = r.readElementText();
                    if (type == u"s") {
                        bool ok = false;
                        const qlonglong k = v.toLongLong(&ok);
                        // An index outside the shared strings leaves the cell empty.
                        if (ok && k >= 0 && static_cast<std::size_t>(k) < shared.size()) {
                            text = shared[static_cast<std::size_t>(k)];
                        }
                    } else if (type.isEmpty() || type == u"n") {
                        bool ok = false;
                        const double d = v.toDouble(&ok);
                        // Going through numberCellText gives the same wording as the ".xls"
                        // reader: "410.0" becomes "410". A value that is no number is kept as
                        // written.
                        text = ok ? numberCellText(d) : v.toStdString();
                    } else if (type == u"b") {
                        text = v == u"1" ? "TRUE" : "FALSE";
                    } else {
                        text = v.toStdString();
                    }
                } else if (r.name() == u"is") {
                    text = readStringItem(r, u"is");
                }
            }
            // Rows count from 1; a cell met before any row has been set has no place in the sheet.
            if (row > 0) sheet.setCell(row, column, std::move(text));
        }
    }
    return sheet;
}

}  // namespace

Read readXlsxWorkbook(const std::string& path) {
    // Opened as a regular file first: the archive reader would wait on a FIFO at the path.
    auto file = platform::openForReading(path);
    if (!file) {
        if (file.code() == ErrorCode::NotFound)
            return Read::fail(ErrorCode::NotFound, "Unable to open file " + path);
        return Read::fail(file.code(), "Unable to read workbook " + path + "\n" + file.message());
    }
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_fdopen(file->get(), 0, &error));
    // Checked before the release below: when the archive does not open, the descriptor still
    // belongs to file.
    if (!archive) return Read::fail(ErrorCode::BadFormat, "Unable to read workbook " + path);
    (void)file->release();  // the archive closes it
    const auto bad = [&] { return Read::fail(ErrorCode::BadFormat, "Unable to read workbook " + path); };

    // The usual place, kept when the root relationships are absent or name no office document.
    std::string workbookPart = "xl/workbook.xml";
    if (auto rootRels = readEntry(archive.get(), "_rels/.rels")) {
        for (const auto& [id, rel] : readRelationships(*rootRels)) {
            if (endsWith(rel.type, "/officeDocument")) workbookPart = resolveTarget("", rel.target);
        }
    }
    auto workbookXml = readEntry(archive.get(), workbookPart);
    if (!workbookXml) return bad();
    const std::string folder = folderOf(workbookPart);
    // A part's relationships lie in a "_rels" folder beside it: "xl/workbook.xml" has
    // "xl/_rels/workbook.xml.rels".
    const std::string relsName = folder + "_rels/" + workbookPart.substr(folder.size()) + ".rels";
    auto relsXml = readEntry(archive.get(), relsName);
    if (!relsXml) return bad();
    const auto rels = readRelationships(*relsXml);

    std::vector<std::string> shared;
    // A workbook need not have shared strings, and the list then stays empty; one that names them
    // but lacks the part is refused.
    for (const auto& [id, rel] : rels) {
        if (endsWith(rel.type, "/sharedStrings")) {
            auto sst = readEntry(archive.get(), resolveTarget(folder, rel.target));
            if (!sst) return bad();
            shared = readSharedStrings(*sst);
        }
    }

    Workbook book;
    QXmlStreamReader r(*workbookXml);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement || r.name() != u"sheet") continue;
        auto a = r.attributes();
        std::string rid;
        for (const auto& attr : a) {
            // Compares the name without its namespace prefix, so "r:id" is found whatever the
            // prefix is, and "sheetId" does not match.
            if (attr.name() == u"id") rid = attr.value().toString().toStdString();
        }
        auto rel = rels.find(rid);
        if (rel == rels.end()) return bad();
        auto sheetXml = readEntry(archive.get(), resolveTarget(folder, rel->second.target));
        if (!sheetXml) return bad();
        book.Sheets.push_back(readSheet(*sheetXml, shared, a.value("name").toString().toStdString()));
    }
    // Broken XML also ends the loop above, so without this check a workbook could come back with
    // its later sheets missing.
    if (r.hasError()) return bad();
    return book;
}

// The extension alone decides, in any case of letters; the contents are not tried against another
// format.
Read readWorkbook(const std::string& path) {
    const std::string ext = platform::upperCase(std::filesystem::path(path).extension().string());
    if (ext == ".XLS") return readXlsWorkbook(path);
    if (ext == ".XLSX") return readXlsxWorkbook(path);
    if (ext == ".CSV") return readCsvWorkbook(path);
    return Read::fail(ErrorCode::BadFormat, "Not a workbook: " + path);
}

}  // namespace shared::workbook
