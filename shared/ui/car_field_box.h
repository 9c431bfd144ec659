#pragma once
// The one box over fields of the car file that a window changed and that changed meanwhile
// elsewhere too (another program, the download program's zero offsets).

#include <string>
#include <vector>

#include "shared/car_file_fields.h"

namespace shared::ui {

/// Names the file and each field with the value it holds now and the window's; true for Yes (the
/// window's values of exactly those fields are written), false for No (the default).
bool askBothChanged(const std::string& path, const std::vector<shared::CarFieldConflict>& both);

/// The box's text.
std::string bothChangedText(const std::string& path, const std::vector<shared::CarFieldConflict>& both);

}  // namespace shared::ui
