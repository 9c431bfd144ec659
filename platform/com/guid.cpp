/*
 * Formats a Guid as the braced upper-case text that parseGuid reads back.
 */
#include "platform/com/guid.h"

#include <cstdio>

namespace platform::com {

std::string toString(const Guid& g) {
    // 38 characters and the terminating zero.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2,
                  g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6],
                  g.data4[7]);
    return text;
}

}  // namespace platform::com
