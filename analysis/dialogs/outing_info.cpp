/*
 * Fills the outing info form from an outing record and applies the edited form to both the data
 * file's header and the record. Applying runs in a fixed order: check the number boxes, convert
 * the texts in a scratch record, lay the edited fields over the header as read, write the file,
 * and only then update the outing. A failure on the way returns before those final assignments.
 * Session, outing and lap numbers count from 1 in the form and the record but from 0 in the
 * header, while pace laps are the same in both.
 */
#include "analysis/dialogs/outing_info.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "analysis/dialogs/data_file_header.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_change.h"
#include "platform/core/file_state.h"
#include "platform/core/number_rules.h"
#include "shared/car_config.h"

namespace analysis::dialogs {
namespace {

// The program's words, then what went wrong: the file and the reason, or the box that does not
// hold a number.
platform::Status infoFailed(const std::string& why) {
    // A box without a usable number is reported with the same Io code as a file failure, so only
    // the text tells the two apart.
    return platform::Status::fail(platform::ErrorCode::Io,
                                  std::string(kUpdateOutingInfoFailedText) + "\n\n" + why);
}

std::string number3(std::int16_t n) { return platform::Format(n, "000"); }

/// The 16-bit number of a box, or nothing when it does not fit.
std::optional<std::int16_t> boxNumber(const std::string& text) {
    // Val reads the number at the start of the text and gives 0 when there is none, so an empty
    // box passes here as 0. Only a number outside 16 bits gives nothing.
    auto n = platform::cint(platform::Val(text));
    if (!n) return std::nullopt;
    return *n;
}

}  // namespace

// Besides filling the window, this gives applyOutingInfo its baseline for finding edited boxes, so
// a change to how a value is shown here also changes what counts as edited there.
OutingInfoForm fillOutingInfo(const core::OutingRecord& o) {
    OutingInfoForm f;
    f.Name = platform::upperCase(std::filesystem::path(o.DataFilePath).filename().string()) + " - " +
             o.OutingLabel;
    f.Date = platform::trimRight(o.DateText);
    f.Comment1 = platform::fetchText(o.Comment1);
    f.Comment2 = platform::fetchText(o.Comment2);
    f.Driver = platform::fetchText(o.Driver);
    f.Track = platform::fetchText(o.Track);
    f.Car = platform::toUtf8(std::string_view(o.Car.data(), o.Car.size()));
    f.Session = number3(o.SessionNumber);
    f.Outing = number3(o.OutingNumber);
    f.OutLap = number3(o.LapNumber);
    f.Pace = number3(o.PaceLaps);
    return f;
}

namespace {

// A header field the outing info window edits: its box, its name in a box, and its value as the
// window shows it.
struct HeaderField {
    // This key must match the one the form's Edited set holds and the one applyOutingInfo passes
    // to its edited test; a mismatch would drop the field from the list given to
    // setBackOverTheFile.
    const char* box;
    const char* name;
    // Gives the value counted as the window counts it, but without leading zeros: a stored session
    // number of 4 reads 5.
    std::string (*shown)(const shared::CarConfig&);
    // Copies this one field between two headers and leaves the others as they are.
    void (*take)(shared::CarConfig& into, const shared::CarConfig& from);
};

const HeaderField kHeaderFields[] = {
    {"Driver", "Driver", [](const shared::CarConfig& h) { return platform::fetchText(h.DriverName); },
     [](shared::CarConfig& i, const shared::CarConfig& f) { i.DriverName = f.DriverName; }},
    {"Track", "Track", [](const shared::CarConfig& h) { return platform::fetchText(h.TrackName); },
     [](shared::CarConfig& i, const shared::CarConfig& f) { i.TrackName = f.TrackName; }},
    {"Car", "Car", [](const shared::CarConfig& h) { return platform::fetchText(h.CarName); },
     [](shared::CarConfig& i, const shared::CarConfig& f) { i.CarName = f.CarName; }},
    {"Comment1", "Comment 1", [](const shared::CarConfig& h) { return platform::fetchText(h.Comment1); },
     [](shared::CarConfig& i, const shared::CarConfig& f) { i.Comment1 = f.Comment1; }},
    {"Comment2", "Comment 2", [](const shared::CarConfig& h) { return platform::fetchText(h.Comment2); },
     [](shared::CarConfig& i, const shared::CarConfig& f) { i.Comment2 = f.Comment2; }},
    {"Session", "Session", [](const shared::CarConfig& h) { return std::to_string(h.SessionNumber + 1); },
     [](shared::CarConfig& i, const shared::CarConfig& f) { i.SessionNumber = f.SessionNumber; }},
    {"Outing", "Outing", [](const shared::CarConfig& h) { return std::to_string(h.OutingNumber + 1); },
     [](shared::CarConfig& i, const shared::CarConfig& f) { i.OutingNumber = f.OutingNumber; }},
    {"OutLap", "Out Lap", [](const shared::CarConfig& h) { return std::to_string(h.LapNumber + 1); },
     [](shared::CarConfig& i, const shared::CarConfig& f) { i.LapNumber = f.LapNumber; }},
    {"Pace", "Pace", [](const shared::CarConfig& h) { return std::to_string(h.PaceLaps); },
     [](shared::CarConfig& i, const shared::CarConfig& f) { i.PaceLaps = f.PaceLaps; }},
};

}  // namespace

platform::Status applyOutingInfo(core::OutingRecord& o, const OutingInfoForm& f,
                                 platform::WriteIntent intent) {
    const auto session = boxNumber(f.Session);
    const auto outingNumber = boxNumber(f.Outing);
    const auto outLap = boxNumber(f.OutLap);
    const auto pace = boxNumber(f.Pace);
    if (!session || !outingNumber || !outLap || !pace) {
        // Names the first box that failed, in the order session, outing, out lap, pace.
        const char* box = !session ? "Session" : !outingNumber ? "Outing" : !outLap ? "Out Lap" : "Pace";
        return infoFailed(std::string(box) + " is no whole number from -32768 to 32767.");
    }
    // These three count from 1, so 0, a negative number or anything above 999 becomes 1. The upper
    // limit also keeps each part of the label at three digits.
    const auto counted = [](std::int16_t n) { return n < 1 || n > 999 ? std::int16_t{1} : n; };
    const std::int16_t s = counted(*session), n = counted(*outingNumber), l = counted(*outLap);
    // Zero pace laps is a valid entry and stays 0; only numbers outside 0 to 999 become 1.
    const std::int16_t p = *pace < 0 || *pace > 999 ? std::int16_t{1} : *pace;

    // The texts are stored into a copy first, which gives them the record's field format for the
    // header while the outing keeps its old values until the file is written.
    core::OutingRecord changed = o;
    platform::storeText(changed.Driver, f.Driver);
    platform::storeText(changed.Track, f.Track);
    platform::storeText(changed.Car, f.Car);
    platform::storeText(changed.Comment1, f.Comment1);
    platform::storeText(changed.Comment2, f.Comment2);

    // Only the boxes the user edited reach the file, over the header as the outing read it.
    const OutingInfoForm shown = fillOutingInfo(o);
    // With an Edited set, membership alone decides, so a box retyped with the same value still
    // counts. Without one the texts are compared, and 1 typed over 001 counts as edited.
    const auto edited = [&f](const char* box, const std::string& mine, const std::string& was) {
        return f.Edited ? f.Edited->contains(box) : mine != was;
    };
    auto header = outingHeaderAsRead(o);
    if (!header) return infoFailed(header.message());
    // Copied before any edit is laid over the header, so setBackOverTheFile gets both the values
    // as read and the values wanted.
    const shared::CarConfig base = *header;
    if (edited("Driver", f.Driver, shown.Driver)) header->DriverName = changed.Driver;
    if (edited("Track", f.Track, shown.Track)) header->TrackName = changed.Track;
    if (edited("Car", f.Car, shown.Car)) header->CarName = changed.Car;
    if (edited("Comment1", f.Comment1, shown.Comment1)) header->Comment1 = changed.Comment1;
    if (edited("Comment2", f.Comment2, shown.Comment2)) header->Comment2 = changed.Comment2;
    // The header counts from 0: session 5 in the box is stored as 4.
    if (edited("Session", f.Session, shown.Session)) header->SessionNumber = static_cast<std::int16_t>(s - 1);
    if (edited("Outing", f.Outing, shown.Outing)) header->OutingNumber = static_cast<std::int16_t>(n - 1);
    if (edited("OutLap", f.OutLap, shown.OutLap)) header->LapNumber = static_cast<std::int16_t>(l - 1);
    if (edited("Pace", f.Pace, shown.Pace)) header->PaceLaps = p;
    // This step needs to know which boxes the user edited, so a form without an Edited set goes
    // straight to the write. Its failure is returned as it comes, without the program's words in
    // front.
    if (f.Edited) {
        std::vector<EditedHeaderField> edited;
        for (const HeaderField& h : kHeaderFields)
            if (f.Edited->contains(h.box)) edited.push_back({h.name, h.shown, h.take});
        if (auto setBack = setBackOverTheFile(o, base, *header, edited, intent); !setBack) return setBack;
    }
    if (auto written = writeOutingHeader(o, *header, intent); !written) {
        // Changed is passed on unwrapped because infoFailed would replace its code with Io, and
        // the caller could no longer tell that case from other failures.
        if (written.code() == platform::ErrorCode::Changed) return written;
        return infoFailed(written.message());
    }

    // The file holds the new header by now, so the record can follow. It takes the numbers as
    // limited above, not as typed.
    o.Driver = changed.Driver;
    o.Track = changed.Track;
    o.Car = changed.Car;
    o.Comment1 = changed.Comment1;
    o.Comment2 = changed.Comment2;
    o.SessionNumber = s;
    o.OutingNumber = n;
    o.LapNumber = l;
    o.PaceLaps = p;
    // The number the lap list gives lap 0: out lap 5 with 2 pace laps gives 3, and out lap 1 with
    // 3 pace laps gives -2.
    o.CountedLaps = static_cast<std::int16_t>(l - p);
    // Rebuilt from the new numbers, since fillOutingInfo shows it after the file name: session 1,
    // outing 2, out lap 5 gives [001.002.005].
    o.OutingLabel = "[" + number3(s) + "." + number3(n) + "." + number3(l) + "]";
    return {};
}

}  // namespace analysis::dialogs
