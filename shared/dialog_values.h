#pragma once
// Hand-over values of the small modal dialogs. A caller sets the inputs, shows the dialog
// modally and reads the outcome afterwards. They keep their last value between uses.
// Booleans are 16-bit: true is -1, false is 0.
//
// Only the values the design names live here. A new dialog returns its outcome instead: a
// function that shows it and gives back a result struct (or std::optional), as the outing
// core's OpenOutingFile gives back its OpenOutcome; it adds no global.

#include <cstdint>
#include <string>
#include <string_view>

namespace shared {

inline constexpr std::int16_t kTrue = -1;
inline constexpr std::int16_t kFalse = 0;

extern std::int16_t DialogAccepted;   // OK of frmDataIn, the palette editor and other editors
extern std::int16_t DialogAccepted2;  // OK of frmCreateCar and other dialogs
extern float DataInValue;             // the number frmDataIn shows, and the number typed
extern std::string DataInCaption;
extern std::string AlertCaption;
extern std::string AlertText;
extern std::int16_t AlertDontWarn;  // OK with "Don't warn me about this again." ticked
extern std::int16_t AlertAccepted;  // OK (not Escape)
extern std::string MessageText;     // the text of the progress window

/// The text frmDataIn shows for a value: FormatValue without its leading blank.
std::string dataInText(float value);
/// The number a typed text gives: the number at the start of the text, 0 when there is none.
float dataInValueOf(std::string_view text);
/// The value of a box that showed `shown` (dataInText): `shown` itself, to the last bit, while the
/// text is as shown, so a value only seen is never written back rounded; else the number typed.
float dataInValueOf(std::string_view text, float shown);
/// The value of a box filled with platform::cstr of `stored` (seven digits): the stored value while
/// the text is as filled, so a value only shown is never written back rounded; else the number
/// typed (platform::Val).
float shownValueOf(std::string_view text, float stored);

}  // namespace shared
