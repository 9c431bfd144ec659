/*
 * Builds one lap-list line, zero-padding the digits before any sign is added, so that -7 becomes
 * "-007".
 */
#include "analysis/laps/lap_lines.h"

namespace analysis::laps {

std::string lapLine(int number, std::string_view text) {
    std::string digits = std::to_string(number < 0 ? -static_cast<long>(number) : number);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    std::string line = number < 0 ? "-" + digits : digits;
    line += "    ";
    line += text;
    return line;
}

}  // namespace analysis::laps
