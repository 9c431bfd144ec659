/*
 * Exchanges one channel's raw value between two programs through stored texts and prepares what a
 * window shows of it. requestLiveValue stores a channel id, answerLiveValue stores the reading
 * under a second name, and GetChannelValue turns that text into a count or -1 for the pane texts.
 * An absent id or answer reads as "-1", the same as a withdrawn or reset one. The remaining
 * functions keep two display options and look up the connected logger's serial number among the
 * cars.
 */
#include "shared/live_value.h"

#include <charconv>
#include <cmath>
#include <span>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/core/settings_store.h"
#include "shared/car_registration.h"

namespace shared {

namespace {

// A stored text as a whole number: blanks around it allowed, nothing else.
bool wholeNumber(std::string_view text, std::int64_t& out) {
    text = platform::trim(text);
    // from_chars accepts a leading minus but no plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up: "12a" fails on the end pointer, a number beyond 64 bits on
    // the error code.
    return ec == std::errc() && end == text.data() + text.size();
}

// The channel ids the download program answers: the logger's analog inputs.
constexpr std::int64_t kFirstLiveId = 3;
constexpr std::int64_t kLastLiveId = 63;

}  // namespace

// The live value requests and answers are notices between programs, written also in a run that
// started on defaults.
void resetLiveAnswer(platform::SettingsStore& store) {
    platform::SettingsStore::Deliberate notice(store);
    // An answer that already reads as none (absent, "-1", or no number) needs no reset.
    if (GetChannelValue(store) != -1) (void)store.saveString(kLiveSection, kChannelValueName, "-1");
}

// The stored answer carries no channel id, so a reading left from another channel looks like a new
// one until resetLiveAnswer clears it.
void requestLiveValue(platform::SettingsStore& store, std::int16_t channelId) {
    platform::SettingsStore::Deliberate notice(store);
    const std::string id = std::to_string(channelId);
    if (store.getString(kLiveSection, kChannelIdName, "-1") != id)
        (void)store.saveString(kLiveSection, kChannelIdName, id);
}

void withdrawLiveValue(platform::SettingsStore& store, std::int16_t channelId) {
    // Only an id the download program answers is a request; any other stands as stored.
    if (channelId < kFirstLiveId || channelId > kLastLiveId) return;
    platform::SettingsStore::Deliberate notice(store);
    // Compared as text with the form requestLiveValue writes, so the request goes when it still
    // names this channel.
    if (store.getString(kLiveSection, kChannelIdName, "-1") == std::to_string(channelId))
        (void)store.saveString(kLiveSection, kChannelIdName, "-1");
}

// With no channel given to match, the stored id is read as a number and tested by range: 12 is
// withdrawn, while 64 or a word stays.
void withdrawLeftLiveValue(platform::SettingsStore& store) {
    platform::SettingsStore::Deliberate notice(store);
    // Only an id the download program answers (an analog input, 3 to 63) is a request.
    std::int64_t id = 0;
    if (wholeNumber(store.getString(kLiveSection, kChannelIdName, "-1"), id) && id >= kFirstLiveId &&
        id <= kLastLiveId)
        (void)store.saveString(kLiveSection, kChannelIdName, "-1");
}

// The text is stored as given; GetChannelValue judges when reading whether it is a number.
void answerLiveValue(platform::SettingsStore& store, std::string_view answer) {
    platform::SettingsStore::Deliberate notice(store);
    const platform::SettingsStore::Passing reading(store);
    (void)store.saveString(kLiveSection, kChannelValueName, answer);
}

std::int32_t GetChannelValue(const platform::SettingsStore& store) {
    std::int64_t v = 0;
    if (!wholeNumber(store.getString(kLiveSection, kChannelValueName, "-1"), v)) return -1;
    // -1 must be caught before the mask, which would turn it into 65535. Other numbers keep their
    // low 16 bits: 70000 gives 4464 and -2 gives 65534.
    if (v < INT32_MIN || v > INT32_MAX || v == -1) return -1;
    return static_cast<std::int32_t>(v & 0xFFFF);
}

std::string bitsPaneText(std::int32_t held) { return "Bits : " + std::to_string(held); }

std::string milliVoltsPaneText(std::int32_t held) {
    // Exact halves go to the even number: a count of 256 is 312.5 mV and shows as 312.
    const double mv = platform::roundHalfEven(static_cast<double>(held) / 4096.0 * 5000.0);
    return "mV : " + std::to_string(static_cast<long long>(mv));
}

std::string connectionPaneText(bool manualAdc, std::int32_t held) {
    if (manualAdc) return "Manual ADC";
    return held == -1 ? "Not Connected" : "Connected";
}

CalibrationOptions loadCalibrationOptions(const platform::SettingsStore& store) {
    return {store.getBool(kCalOptionsSection, kManualAdcName, false),
            store.getBool(kCalOptionsSection, kMilliVoltsName, false)};
}

void saveCalibrationOptions(platform::SettingsStore& store, const CalibrationOptions& options) {
    (void)store.saveBool(kCalOptionsSection, kManualAdcName, options.ManualAdc);
    (void)store.saveBool(kCalOptionsSection, kMilliVoltsName, options.MilliVolts);
}

platform::SettingsValues readCalibrationOptions(const platform::SettingsStore& store) {
    const std::string_view names[] = {kManualAdcName, kMilliVoltsName};
    return platform::findSettingsValues(store, kCalOptionsSection, names);
}

platform::Status saveChangedCalibrationOptions(platform::SettingsStore& store,
                                               const platform::SettingsValues& read,
                                               const CalibrationOptions& options,
                                               const CalibrationOptions& shown,
                                               const platform::WriteIntent& intent) {
    // Starting from a copy of `read` leaves an option the user did not switch equal in both sets,
    // so the merge sees no change in it. The test is against `shown`, not `read`, because an
    // absent option has no stored text to compare with.
    platform::SettingsValues window = read;
    if (options.ManualAdc != shown.ManualAdc)
        window.set(kManualAdcName, std::string(platform::boolSettingText(options.ManualAdc)));
    if (options.MilliVolts != shown.MilliVolts)
        window.set(kMilliVoltsName, std::string(platform::boolSettingText(options.MilliVolts)));
    return platform::saveSettingsMerged(store, std::span(&read, 1), std::span(&window, 1), intent);
}

bool loggerMismatch(const platform::SettingsStore& store, int currentCar) {
    const double online =
        platform::roundHalfEven(platform::Val(store.getString(kLiveSection, kCurrentLcuName, "-1")));
    // The first car holding the serial decides: with the same serial under cars 2 and 5 and car 5
    // current, car 2 is met first and the result is true. An absent serial reads as 0 and an
    // absent logger as -1, so the two defaults do not match each other.
    for (int car = 1; car <= 10; ++car) {
        const double serial = platform::Val(store.getString(shared::lcuSection(car), "Serial", "0"));
        if (serial == online) return car != currentCar;
    }
    return true;
}

}  // namespace shared
