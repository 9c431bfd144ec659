#pragma once
// Car files and setup files. Each car 1..10 has one car file "@LCU<n>.Cal" in the setup
// folder holding its car configuration record; a setup file (".STP") is a byte copy of one.
// The configuration program owns one CarStore: the loaded record of the current car, the
// path of its file and the car-loaded flag. Editors change the record and call SaveCarFile,
// so that the car file always equals the record.

#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/versioned_write.h"
#include "platform/core/result.h"
#include "shared/car_config.h"
#include "shared/car_file_fields.h"
#include "shared/message_titles.h"

namespace shared {

/// Title of the message for a car file that can be neither found nor created.
inline constexpr std::string_view kFileCreateTitle = "File Create";

/// "@LCU" + car number + ".Cal".
std::string carFileName(int carNumber);
/// The file of car n in the setup folder; an existing file whose name differs only in case
/// is preferred, since files come from other systems.
std::filesystem::path carFilePath(const std::filesystem::path& setupDirectory, int carNumber);

/// Checks the counts and channel ids of a record that index tables (logging table, beacon
/// times, telemetry packet table, calibration points, qualifying splits, on-board math tokens,
/// the 1,024 channel ids); the first bad one is named in a BadFormat error.
platform::Status checkCarConfig(const CarConfig& record);

/// The newest major version of the car file layout the suite reads: 8 and 9 are the current
/// layout, below 8 the older one; a file of a later version was written by a suite this one
/// does not know.
inline constexpr int kNewestCarFileMajorVersion = 9;

/// Why the bytes of a car file or setup file are no car image this suite can use: the heading
/// of a car file missing, or a version newer than the suite reads. Nothing when they are one.
std::optional<std::string> whyNoCarImage(std::span<const std::uint8_t> bytes);

/// The record held in the bytes of a car file or setup file: an image of the older layout is
/// converted, a current one read as it is; a short, foreign, newer or inconsistent image is
/// refused, the error's text saying why.
platform::Result<CarConfig> parseCarFile(std::span<const std::uint8_t> bytes);

/// What reading one car file or setup file gave: the file's state (Absent when nothing is at
/// the path, Unusable with the reason when it is there and cannot be read or is no car image,
/// else Loaded with the version read), the record, whether it was of the older layout, and the
/// bytes the file holds after its image, which every write carries through unchanged.
struct CarFileRead {
    platform::FileState state;
    CarConfig record{};
    bool converted = false;
    std::vector<std::uint8_t> tail;
    /// Read, and found to be no car image (cut short, garbled): not a read that failed.
    bool noImage = false;
    /// Not read now: another program's save was running (platform::couldNotReadNow).
    bool notReadNow = false;
};

/// Reads the car file or setup file at a path, the one reader every program uses for them.
CarFileRead readCarFile(const std::filesystem::path& path);

/// What a follow of the car file found of it as it stands (CarStore::carFileNow), read off the
/// window's thread.
struct CarFileNow {
    /// Still the version read or last written: not read again.
    bool asRead = false;
    CarFileRead read;
};

/// What a car file must be for a save to replace it: a car image (whyNoCarImage).
platform::ShapeCheck carFileShape();

/// Writes a record into the car file `state` names, followed by `tail`, replacing the file whole
/// (platform::replaceFile): only over the version read unless `intent` is Confirmed, never over
/// a file read as a car file that is none now, and not at all when the file already holds those
/// bytes; afterwards `state` is the version written.
platform::Status writeCarFile(platform::FileState& state, const CarConfig& record,
                              std::span<const std::uint8_t> tail, platform::WriteIntent intent);

class CarStore {
public:
    /// `programVersion` is stamped into every saved record ("8.1.0").
    explicit CarStore(std::string programVersion);

    /// Rebuilds what the program derives from a freshly loaded record (car channel table,
    /// on-board constants, available channels and channel types).
    using DerivedTablesRebuild = std::function<void(const CarConfig&)>;
    void setDerivedTablesRebuild(DerivedTablesRebuild rebuild) { m_rebuild = std::move(rebuild); }

    /// Told after every write of the current car file (SaveCarFile, SaveDashPrecision), so that
    /// what shows the file (its date, its version) can show it as it now stands.
    using CarFileWritten = std::function<void()>;
    void setCarFileWritten(CarFileWritten written) { m_written = std::move(written); }

    /// How the program's windows word the car file's fields in a box.
    void setFieldWords(CarFieldWords words) { m_words = std::move(words); }
    const CarFieldWords& fieldWords() const { return m_words; }

    /// Loads car `currentCar`'s file from the setup folder, copying car 1's file first when
    /// nothing is at its path; an old-layout file is converted and saved back at once, the file
    /// as it was kept beside it (olderLayoutCopyPath); where that copy cannot be kept, the file
    /// stays as it is and counts as read in part. Either is said once (conversionNotice). The
    /// current car and its file path change at once; on failure the loaded record and the
    /// derived tables stay as they were, but no car counts as loaded (carLoaded() is false) and
    /// no save writes that record into the failed car's file. A missing file with no file of car 1 gives
    /// NotFound with "Can't create file: " and the path (title kFileCreateTitle), a copy that failed the same
    /// text, then car 1's file and why. A car file that is there and cannot be used (a link to nothing, a
    /// folder, no permission, no car image) is named with the reason and kept from every save of the
    /// program's own (carFileState). When only the save after a conversion fails, the converted record is
    /// loaded and the save's error is returned.
    platform::Status LoadCarFile(const std::filesystem::path& setupDirectory, int currentCar);

    /// Stamps magic and version, resets the logger head and logging state, and writes the
    /// record to the current car file; where it merges (mergesFields), only the fields the record
    /// changed, over the file as it stands, a field changed there too only where `intent` confirms
    /// it at the value it holds (else Changed, naming the fields, and nothing is written). A setup
    /// folder gone, or the car file no longer in it, gives NotFound with the words of setupFolderGone
    /// and writes nothing. Another failure gives "Error : " and its description (title kSaveFileTitle); the
    /// record keeps the stamped values. A car file the last load found unusable, or one changed since it was
    /// read, is written over only with an intent confirming that refusal (else Refused, nothing written).
    /// After a failed load nothing is written into the current car's file, whoever asks. Bytes the file held
    /// after its image stay.
    platform::Status SaveCarFile(platform::WriteIntent intent = platform::WriteIntent::Own);
    /// Whether a save merges the record into the car file at the field (the file was read whole as a
    /// car image of the current layout, and the record is the current car's): it writes the fields
    /// the record changed since the version read, over the file as it stands at the write, and
    /// keeps every field another program changed meanwhile. Otherwise a save replaces the file
    /// whole, and only over the version read unless confirmed.
    bool mergesFields() const;
    /// Where a save merges: the fields the record changed since the version read that the car file
    /// now holds a third value in, as a box shows them (platform::ui::askToReplace); a Yes's intent
    /// confirms exactly those. Empty: a save asks nothing.
    std::vector<platform::FileChange> fieldsChangedBothSides() const;
    /// The name the car file's fields outside the calibrations go by in a box ("car 1").
    std::string setupName() const;

    /// Whether the record differs from the one the current car file held when it was read or last
    /// written (a converted file always counts as changed, until it is saved in the current
    /// layout). Nothing changed: SaveCarFile writes nothing, and nothing need be asked.
    bool changedSinceRead() const;
    /// Puts the record back as the current car file held it when it was read or last written (a
    /// record converted from the older layout and not yet saved: as converted), so an edit whose
    /// save was refused or failed stays in no copy and no later save writes it. Nothing changes
    /// after a failed load.
    void revertToRead();

    /// Reads the current car file into the record, recomputes DashPrecision from the channel
    /// precisions (`precisionOf(channel id 0..1023)`) and writes it back unstamped. Does
    /// nothing when the file does not exist; a file with bad counts (checkCarConfig), or one the
    /// last load found unusable, is refused and leaves the record and the file as they were.
    platform::Status SaveDashPrecision(const std::function<int(int channelId)>& precisionOf);

    /// Replaces the current car file by a byte copy of a setup file and loads it. The copy is
    /// written beside the car file and renamed over it; a setup file that is not a car image,
    /// or a failed copy, leaves the old car file and the loaded record as they were; so does a
    /// car file found unusable, unless the replacing was confirmed.
    platform::Status importSetupFile(const std::filesystem::path& setupFile,
                                     platform::WriteIntent intent = platform::WriteIntent::Own);
    /// After the download program wrote new zero offsets into the current car file and the
    /// record took them: when the file is a car image holding the record's 64 zero offsets, the
    /// offsets count as read (no save writes or asks about them) and the file as it now stands is
    /// the version a save that replaces it goes over; every other field keeps the value read, so a
    /// field another program changed before the notice stays its change. Nothing changes otherwise.
    void takeZeroedFileAsRead();
    /// Follows another program's save of the current car file: where the file is no longer the
    /// version read or last written, the file as it now stands becomes the record as read (only a
    /// car image of the current layout; anything else leaves the record as it is). Fields the record
    /// holds unsaved keep the record's values and, as read, the values they were changed from (only
    /// where the save merges at the field; otherwise such a record stays as it is): the next save
    /// writes them over the file as it then stands and asks where another program changed one of
    /// them too, and every other field is the file's. Writes nothing and rebuilds no derived
    /// table. True when the record changed. A file that cannot be used as it now stands leaves the
    /// record as it is, and is kept as followedUnusable until a follow reads it whole again. Nothing
    /// where the file could not be read now (another program's save running): read at the next.
    /// `now` is the file as it stands, as the read carFileNow gives found it.
    std::optional<bool> followCarFile(CarFileNow now);
    /// The read a follow of the current car file makes, for a worker off the window's thread (the
    /// file may stand on a share): it owns what it uses, the file's path and the version read.
    std::function<CarFileNow()> carFileNow() const;
    /// The car file as the last follow found it where it could not be used (cut short, garbled by
    /// another program): the record holds what was read before; none once it reads whole again.
    const std::optional<platform::FileState>& followedUnusable() const { return m_followedUnusable; }
    /// Where a window derives fields of the record from the car file as it stands (`now`, read just
    /// before the save: a set-up merged over the files as they stand), those fields count as read at
    /// `now`'s values: `take(now, asRead)` copies them into the record as read. The save then writes
    /// the record's values of them where the file still holds `now`'s, and asks where another program
    /// changed them since. Nothing changes where a save does not merge (mergesFields).
    void takeFieldsAsRead(const CarConfig& now,
                          const std::function<void(const CarConfig& now, CarConfig& asRead)>& take);

    /// Copies the current car file byte for byte to a setup file the user picked in a save dialog
    /// (whose box asked before an existing file was chosen): `setupFile` is that file as it stood
    /// then, and the copy goes only over it.
    platform::Status exportSetupFile(const platform::FileState& setupFile) const;

    CarConfig& record() { return m_record; }
    const CarConfig& record() const { return m_record; }
    bool carLoaded() const { return m_carLoaded; }
    const std::filesystem::path& currentCarFilePath() const { return m_carFilePath; }
    /// What the last load said of a file of the older layout: converted, and where the old file
    /// is kept, or why it was not written anew; empty when the load converted nothing.
    const std::string& conversionNotice() const { return m_conversionNotice; }
    /// What the last load found at the current car file's path.
    const platform::FileState& carFileState() const { return m_fileState; }
    /// The car whose file the record in memory was read from; 0 before any load.
    int recordCar() const { return m_recordCar; }
    /// The car selected last, whose file the current car file path names.
    int currentCar() const { return m_currentCar; }
    const std::string& programVersion() const { return m_programVersion; }

private:
    std::string m_programVersion;
    CarConfig m_record{};
    bool m_carLoaded = false;
    std::filesystem::path m_setupDirectory;
    int m_currentCar = 0;
    std::filesystem::path m_carFilePath;
    platform::FileState m_fileState;
    std::optional<platform::FileState> m_followedUnusable;
    std::vector<std::uint8_t> m_tail;
    std::optional<std::vector<std::uint8_t>> m_recordAsRead;  // none: the file needs writing
    CarConfig m_convertedRecord{};  // the record as converted, while m_recordAsRead is none
    int m_recordCar = 0;
    DerivedTablesRebuild m_rebuild;
    CarFileWritten m_written;
    CarFieldWords m_words;
    std::string m_conversionNotice;

    // The record with magic and version stamped and the logger head and logging state reset.
    void stamp(CarConfig& record) const;
    // The merging save: the record's changed fields (`mine` its image) over the file as it stands.
    platform::Status saveMerged(std::span<const std::uint8_t> mine, const platform::WriteIntent& intent);
    // Whether `image`, the record's, is not the image as read (or the record not the file's).
    bool changedFrom(std::span<const std::uint8_t> image) const;
    // The stamp laid over the image at the start of `image`.
    void stampImage(std::vector<std::uint8_t>& image) const;
    // What the merged image breaks of the record's rules, the file holding `now` and the window the
    // record; nothing where it keeps them.
    std::optional<std::string> brokenRuleAfterMerge(std::span<const std::uint8_t> now,
                                                    std::span<const std::uint8_t> merged) const;
    // The car file's family for a save merged at the field; the bytes it composes, which the file
    // holds once the save is done, go to `composed`.
    // `window` the window's records, whose own rules a merge must keep.
    platform::RecordFamily recordFamily(const std::vector<CarFileField>& fields,
                                        std::span<const platform::Record> window,
                                        std::vector<std::uint8_t>& composed) const;

    // Keeps the file `read` names, as it was read, beside it; empty when it stands there, else why not.
    static std::string keepOlderLayout(const platform::FileState& read);
};

/// Where a car file converted from the older layout keeps the file as it was: its name + ".old".
std::filesystem::path olderLayoutCopyPath(const std::filesystem::path& carFile);

/// The five precision bytes of every dash screen: byte k (0..2) = precision of screen channel
/// 2k + 16 x precision of channel 2k+1, bytes 3 and 4 the same for the satellite channels
/// 0/1 and 2/3. Channel ids are limited to 0..1023 before `precisionOf` is asked. False when
/// a byte did not fit (a precision above 15) and was cut to 0..255.
bool computeDashPrecision(CarConfig& record, const std::function<int(int channelId)>& precisionOf);

}  // namespace shared
