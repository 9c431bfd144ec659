#include "analysis/dialogs/outing_info.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "analysis/dialogs/data_file_header.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace analysis::dialogs {
namespace {

// The program's words, then what went wrong: the file and the reason, or the box that does not
// hold a number.
platform::Status infoFailed(const std::string& why) {
    return platform::Status::fail(platform::ErrorCode::Io,
                                  std::string(kUpdateOutingInfoFailedText) + "\n\n" + why);
}

std::string number3(std::int16_t n) { return platform::Format(n, "000"); }

/// The 16-bit number of a box, or nothing when it does not fit.
std::optional<std::int16_t> boxNumber(const std::string& text) {
    auto n = platform::cint(platform::Val(text));
    if (!n) return std::nullopt;
    return *n;
}

}  // namespace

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

platform::Status applyOutingInfo(core::OutingRecord& o, const OutingInfoForm& f,
                                 platform::WriteIntent intent) {
    const auto session = boxNumber(f.Session);
    const auto outingNumber = boxNumber(f.Outing);
    const auto outLap = boxNumber(f.OutLap);
    const auto pace = boxNumber(f.Pace);
    if (!session || !outingNumber || !outLap || !pace) {
        const char* box = !session ? "Session" : !outingNumber ? "Outing" : !outLap ? "Out Lap" : "Pace";
        return infoFailed(std::string(box) + " is no whole number from -32768 to 32767.");
    }
    const auto counted = [](std::int16_t n) { return n < 1 || n > 999 ? std::int16_t{1} : n; };
    const std::int16_t s = counted(*session), n = counted(*outingNumber), l = counted(*outLap);
    const std::int16_t p = *pace < 0 || *pace > 999 ? std::int16_t{1} : *pace;

    core::OutingRecord changed = o;
    platform::storeText(changed.Driver, f.Driver);
    platform::storeText(changed.Track, f.Track);
    platform::storeText(changed.Car, f.Car);
    platform::storeText(changed.Comment1, f.Comment1);
    platform::storeText(changed.Comment2, f.Comment2);

    // Only the boxes the user changed reach the file, over the header as the outing read it.
    const OutingInfoForm shown = fillOutingInfo(o);
    auto header = outingHeaderAsRead(o);
    if (!header) return infoFailed(header.message());
    if (f.Driver != shown.Driver) header->DriverName = changed.Driver;
    if (f.Track != shown.Track) header->TrackName = changed.Track;
    if (f.Car != shown.Car) header->CarName = changed.Car;
    if (f.Comment1 != shown.Comment1) header->Comment1 = changed.Comment1;
    if (f.Comment2 != shown.Comment2) header->Comment2 = changed.Comment2;
    if (f.Session != shown.Session) header->SessionNumber = static_cast<std::int16_t>(s - 1);
    if (f.Outing != shown.Outing) header->OutingNumber = static_cast<std::int16_t>(n - 1);
    if (f.OutLap != shown.OutLap) header->LapNumber = static_cast<std::int16_t>(l - 1);
    if (f.Pace != shown.Pace) header->PaceLaps = p;
    if (auto written = writeOutingHeader(o, *header, intent); !written) {
        if (written.code() == platform::ErrorCode::Changed) return written;
        return infoFailed(written.message());
    }

    o.Driver = changed.Driver;
    o.Track = changed.Track;
    o.Car = changed.Car;
    o.Comment1 = changed.Comment1;
    o.Comment2 = changed.Comment2;
    o.SessionNumber = s;
    o.OutingNumber = n;
    o.LapNumber = l;
    o.PaceLaps = p;
    o.CountedLaps = static_cast<std::int16_t>(l - p);
    o.OutingLabel = "[" + number3(s) + "." + number3(n) + "." + number3(l) + "]";
    return {};
}

}  // namespace analysis::dialogs
