/*
 * Holds the dialogs' hand-over variables and turns numbers into box text and back. The way back
 * compares the text with a fresh formatting of the old value first, and parses only when they
 * differ.
 */
#include "shared/dialog_values.h"

#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace shared {

std::int16_t DialogAccepted = kFalse;
std::int16_t DialogAccepted2 = kFalse;
float DataInValue = 0.0f;
std::string DataInCaption;
std::string AlertCaption;
std::string AlertText;
std::int16_t AlertDontWarn = kFalse;
std::int16_t AlertAccepted = kFalse;
std::string MessageText;

std::string dataInText(float value) {
    std::string text = FormatValue(value);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    return text;
}

float dataInValueOf(std::string_view text) { return static_cast<float>(platform::Val(text)); }

float dataInValueOf(std::string_view text, float shown) {
    if (text == dataInText(shown)) return shown;
    return dataInValueOf(text);
}

float shownValueOf(std::string_view text, float stored) {
    // A stored 1.0000001 fills the box as "1"; parsing that would lose the last bit.
    if (text == platform::cstr(stored)) return stored;
    return static_cast<float>(platform::Val(text));
}

}  // namespace shared
