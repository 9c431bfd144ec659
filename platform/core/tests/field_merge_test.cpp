/*
 * Checks how a save is merged with a file that may have changed since it was read, comparing three
 * versions: the base as read, the window's edit and the file as it stands now. Short texts stand
 * for files of eight-byte records, and each is written to a scratch path, saved over and read
 * back. One path tells records by their place, the other by their name. Where both sides changed
 * the same thing differently, the write returns the conflicts and leaves the file alone; the tests
 * then confirm that error and repeat the same write, which must go through only for what the error
 * showed.
 */
#include "platform/core/field_merge.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Records of eight bytes: a name of four (which record it is), units of two, and two bytes no
// field names, which merge as a field of their own.
constexpr std::size_t kRecord = 8;

// Names only bytes 0-3 and 4-5; `covered()` accounts for the rest, which is why a conflict in the
// last two is expected as "bytes 6-7". With every byte in some field, a record can be rebuilt from
// its fields alone.
std::shared_ptr<const platform::RecordLayout> layout() {
    platform::RecordLayout fields{kRecord, {{"name", 0, 4, {}}, {"units", 4, 2, {}}}, 0};
    return std::make_shared<const platform::RecordLayout>(fields.covered());
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A `k` past the end gives an empty string, which stands for a record that side does not have. For
// "BRKPbr00", record 0 is the whole text and record 1 is empty.
std::string record(const std::string& text, std::size_t k) {
    return k * kRecord < text.size() ? text.substr(k * kRecord, kRecord) : std::string();
}

// The same records keyed by their name, in a file of nothing else: a record renamed there is one
// removed and one added.
platform::RecordFamily keyedByName() {
    platform::RecordFamily family;
    family.parse =
        [](std::span<const std::uint8_t> bytes) -> platform::Result<std::vector<platform::Record>> {
        // Keeps the four-byte key and the eight-byte subspan below inside the buffer. An empty
        // file passes and yields no records, which the rows with an empty base rely on.
        if (bytes.size() % kRecord != 0)
            return platform::Error{platform::ErrorCode::BadFormat, "not whole records"};
        std::vector<platform::Record> records;
        for (std::size_t at = 0; at < bytes.size(); at += kRecord) {
            const std::string key(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
            auto r = layout()->split(key, 0, bytes.subspan(at, kRecord));
            // The name becomes the key, so records are matched by it wherever they stand. The
            // identity is cleared because a different name here is simply a different record, not
            // a reason to refuse as it is for records told by place.
            r.key = key;
            r.identity.clear();
            records.push_back(std::move(r));
        }
        return records;
    };
    family.compose =
        [](std::span<const std::uint8_t>,
           std::span<const platform::Record> merged) -> platform::Result<std::vector<std::uint8_t>> {
        // The file's old bytes are ignored: the records fill the whole file, and each joins
        // without them. Output follows the order of the merged list.
        Bytes bytes;
        for (const auto& r : merged) {
            const auto joined = layout()->join(r, {});
            bytes.insert(bytes.end(), joined.begin(), joined.end());
        }
        return bytes;
    };
    family.show = layout()->show();
    return family;
}

// The parse result is used without a check, so `text` must be a whole number of eight-byte
// records; empty is allowed.
std::vector<platform::Record> keyedRecords(const std::string& text) {
    return *keyedByName().parse(bytesOf(text));
}

// What a refused write asks about: "<record>, <field>: <file now> | <window>" per field, the
// record's name per record.
std::vector<std::string> askedOf(const platform::Status& status) {
    // A success and a refusal that lists no changes both give an empty list, so callers must also
    // check the status itself.
    std::vector<std::string> asked;
    if (status) return asked;
    for (const auto& c : status.error().changes) {
        if (c.kind == platform::FileChange::Kind::Field)
            asked.push_back(c.name + ", " + c.field + ": " + c.nowText + " | " + c.windowText);
        else
            asked.push_back(c.name);
    }
    return asked;
}

// Tells a replaced file from an untouched one even when the bytes are equal, since a new file
// moved over the path brings its own inode. `info` starts zeroed, so a failed stat gives 0.
ino_t inodeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

enum class Via {
    Layout,  // fixed-layout records told by place (writeRecords, replaced whole and in place)
    Keyed,   // records keyed by name (writeMerged)
};

// Rows are filled by position, so the order of members matters. An empty `asked` means the first
// write must succeed, unless `refused` is set; `afterYes` is read only when something is asked.
struct Row {
    const char* what;
    Via via;
    std::string base, window, file;
    std::string written;             // the file after the write
    std::vector<std::string> asked;  // what the box asks about
    std::string afterYes;            // the file after a Yes to that box (rows that ask)
    bool refused = false;            // never written, whatever the answer
};

// Base / window / file per field and per record, the bytes written and the fields asked about.
TEST(FieldMergeTest, ASaveMergesWithTheFileAtTheField) {
    // In "BRKPbr00" the name is BRKP, the units br and the spare bytes 00. The same rename there,
    // BRKP to BRAK or THRT, ends differently by path: told by place, an edit is refused because
    // another record now sits at that offset; told by name, BRKP counts as removed, so the
    // question is about the whole record, and a Yes puts BRKPps00 back behind BRAKbr00.
    const std::vector<Row> rows = {
        {"unchanged here, changed there; another field changed here",
         Via::Layout,
         "BRKPbr00",
         "BRKPbr11",
         "BRKPps00",
         "BRKPps11",
         {},
         {}},
        {"nothing changed here", Via::Layout, "BRKPbr00", "BRKPbr00", "BRKPps00", "BRKPps00", {}, {}},
        {"changed here only", Via::Layout, "BRKPbr00", "BRKPps00", "BRKPbr00", "BRKPps00", {}, {}},
        {"changed on both sides alike", Via::Layout, "BRKPbr00", "BRKPps11", "BRKPps00", "BRKPps11", {}, {}},
        {"changed on both sides unalike",
         Via::Layout,
         "BRKPbr00",
         "BRKPkp11",
         "BRKPps00",
         "BRKPps00",
         {"record 0, units: ps | kp"},
         "BRKPkp11"},
        {"gap bytes changed on both sides",
         Via::Layout,
         "BRKPbr00",
         "BRKPbr11",
         "BRKPbr22",
         "BRKPbr22",
         {"record 0, bytes 6-7: 22 | 11"},
         "BRKPbr11"},
        {"a record added there",
         Via::Layout,
         "BRKPbr00",
         "BRKPps00",
         "BRKPbr00OILTc_00",
         "BRKPps00OILTc_00",
         {},
         {}},
        {"a record removed there, untouched here",
         Via::Layout,
         "BRKPbr00OILTc_00",
         "BRKPps00OILTc_00",
         "BRKPbr00",
         "BRKPps00",
         {},
         {}},
        {"a record removed there, changed here",
         Via::Layout,
         "BRKPbr00OILTc_00",
         "BRKPbr00OILTf_00",
         "BRKPbr00",
         "BRKPbr00",
         {"record 1"},
         "BRKPbr00OILTf_00"},
        {"a record added here",
         Via::Layout,
         "BRKPbr00",
         "BRKPbr00OILTc_00",
         "BRKPbr00",
         "BRKPbr00OILTc_00",
         {},
         {}},
        {"a record renamed there, changed here",
         Via::Layout,
         "BRKPbr00",
         "BRKPps00",
         "THRTbr00",
         "THRTbr00",
         {},
         {},
         true},
        {"a record renamed there, untouched here",
         Via::Layout,
         "BRKPbr00OILTc_00",
         "BRKPbr00OILTf_00",
         "THRTbr00OILTc_00",
         "THRTbr00OILTf_00",
         {},
         {}},
        {"a record renamed here, changed there",
         Via::Layout,
         "BRKPbr00",
         "BRAKbr00",
         "BRKPps00",
         "BRAKps00",
         {},
         {}},
        {"a record removed here, as read there",
         Via::Keyed,
         "BRKPbr00OILTc_00",
         "BRKPbr00",
         "BRKPbr00OILTc_00",
         "BRKPbr00",
         {},
         {}},
        {"a record removed here, changed there",
         Via::Keyed,
         "BRKPbr00OILTc_00",
         "BRKPbr00",
         "BRKPbr00OILTf_00",
         "BRKPbr00OILTf_00",
         {"OILT"},
         "BRKPbr00"},
        {"a record renamed there, changed here",
         Via::Keyed,
         "BRKPbr00",
         "BRKPps00",
         "BRAKbr00",
         "BRAKbr00",
         {"BRKP"},
         "BRAKbr00BRKPps00"},
        {"a record renamed there, another changed here",
         Via::Keyed,
         "BRKPbr00OILTc_00",
         "BRKPbr00OILTf_00",
         "BRAKbr00OILTc_00",
         "BRAKbr00OILTf_00",
         {},
         {}},
        {"a record added here and there alike", Via::Keyed, "", "BRKPbr00", "BRKPbr00", "BRKPbr00", {}, {}},
        {"a record added here and there unalike",
         Via::Keyed,
         "",
         "BRKPbr00",
         "BRKPps00",
         "BRKPps00",
         {"BRKP, units: ps | br"},
         "BRKPbr00"},
        {"a record added there, another changed here",
         Via::Keyed,
         "BRKPbr00",
         "BRKPps00",
         "BRKPbr00OILTc_00",
         "BRKPps00OILTc_00",
         {},
         {}},
    };
    test_support::ScratchDir scratch;
    const std::string path = (scratch.path() / "RECORDS.DAT").string();
    for (const Row& row : rows) {
        // `writeMerged` takes no mode, so keyed rows run once, while layout rows must give the
        // same result both ways.
        const std::vector<platform::RecordWriteMode> modes =
            row.via == Via::Layout
                ? std::vector{platform::RecordWriteMode::Replace, platform::RecordWriteMode::InPlace}
                : std::vector{platform::RecordWriteMode::Replace};
        for (const auto mode : modes) {
            SCOPED_TRACE(std::string(row.what) +
                         (mode == platform::RecordWriteMode::InPlace ? " (in place)" : ""));
            // Each pass starts from the row's file again, since the pass before left its own
            // result at this path. The inode is taken after this write, which may itself change
            // it.
            ASSERT_TRUE(platform::writeFileAtomically(path, bytesOf(row.file)));
            const ino_t before = inodeOf(path);
            // Takes the intent as its parameter so that the first try and the confirmed one send
            // the same base and window.
            const auto write = [&](const platform::WriteIntent& intent) -> platform::Status {
                if (row.via == Via::Keyed) {
                    return platform::writeMerged(path, keyedRecords(row.base), keyedRecords(row.window),
                                                 keyedByName(), intent);
                }
                std::vector<platform::RecordWrite> records;
                // Counts the window's records, so one added here gets an empty base: base
                // "BRKPbr00" with window "BRKPbr00OILTc_00" gives record 1 at offset 8, from
                // nothing to "OILTc_00". A record only the file holds is not listed and must
                // survive the write. A removal here cannot be put this way, so those rows are
                // keyed.
                for (std::size_t k = 0; k * kRecord < row.window.size(); ++k) {
                    records.push_back({"record " + std::to_string(k), k * kRecord,
                                       bytesOf(record(row.base, k)), bytesOf(record(row.window, k)),
                                       layout()});
                }
                return platform::writeRecords(path, records, mode, intent);
            };
            const auto first = write(platform::WriteIntent::Own);
            EXPECT_EQ(askedOf(first), row.asked);
            // One conflict holds back the whole write, even fields that would merge. With base
            // br00, window kp11 and file ps00, the spare bytes changed only here, yet the file
            // must still read ps00 until the Yes, and kp11 after it.
            EXPECT_EQ(*platform::readFile(path), bytesOf(row.written));
            if (row.written == row.file) {
                EXPECT_EQ(inodeOf(path), before) << "nothing written over the file";
            }
            // A refusal carries its own code and no question, so there is nothing to confirm and
            // the Yes step is skipped.
            if (row.refused) {
                ASSERT_FALSE(first);
                EXPECT_EQ(first.code(), platform::ErrorCode::Refused);
                EXPECT_NE(first.message().find("holds THRT, not BRKP"), std::string::npos) << first.message();
                continue;
            }
            if (row.asked.empty()) {
                EXPECT_TRUE(first) << first.message();
                continue;
            }
            ASSERT_EQ(first.code(), platform::ErrorCode::Changed);
            // Yes writes the window's value of exactly what the box showed.
            const auto yes = platform::WriteIntent::Own.confirming(first.error());
            EXPECT_TRUE(write(yes)) << "after Yes";
            EXPECT_EQ(*platform::readFile(path), bytesOf(row.afterYes)) << "after Yes";
        }
    }
}

// A Yes covers the field at the bytes the box showed: changed again while the box was open, it is
// asked again with the new value, and another program's change to another field meanwhile stands.
TEST(FieldMergeTest, AYesCoversTheFieldOnlyAsTheBoxShowedIt) {
    test_support::ScratchDir scratch;
    const std::string path = (scratch.path() / "RECORDS.DAT").string();
    for (const auto mode : {platform::RecordWriteMode::Replace, platform::RecordWriteMode::InPlace}) {
        ASSERT_TRUE(platform::writeFileAtomically(path, bytesOf("BRKPps00")));
        const std::vector<platform::RecordWrite> mine = {
            {"record 0", 0, bytesOf("BRKPbr00"), bytesOf("BRKPkp00"), layout()}};
        const auto first = platform::writeRecords(path, mine, mode);
        ASSERT_EQ(askedOf(first), std::vector<std::string>{"record 0, units: ps | kp"});
        // While the box is open another program changes the units again, and the spare bytes.
        ASSERT_TRUE(platform::writeFileAtomically(path, bytesOf("BRKPmm33")));
        // This Yes was given for units ps. The file now holds mm, so it does not apply and the
        // units are asked about again. The spare bytes, now 33, raise no question because the
        // window left them at 00 as read.
        const auto yes = platform::WriteIntent::Own.confirming(first.error());
        const auto second = platform::writeRecords(path, mine, mode, yes);
        EXPECT_EQ(askedOf(second), std::vector<std::string>{"record 0, units: mm | kp"});
        EXPECT_EQ(*platform::readFile(path), bytesOf("BRKPmm33"));
        // The second confirmation is added to the first intent and matches the file as it stands,
        // so the write goes through: units kp from the window, 33 kept from the other program.
        ASSERT_TRUE(platform::writeRecords(path, mine, mode, yes.confirming(second.error())));
        EXPECT_EQ(*platform::readFile(path), bytesOf("BRKPkp33"));
    }
}

}  // namespace
