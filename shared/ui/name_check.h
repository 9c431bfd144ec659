#pragma once
// The check of a typed channel, calibration, math channel or constant name.

#include <QString>

namespace shared::ui {

/// True when the name holds a comma, colon, semicolon or apostrophe; then the user is told
/// "Illegal character in channel name" under "Check String" before it returns.
bool HasIllegalCharacters(const QString& name);

}  // namespace shared::ui
