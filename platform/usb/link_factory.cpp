/*
 * Picks the back-end afresh at each call from the environment; a variable set to an empty string
 * counts as unset and gives libusb.
 */
#include <cstdlib>

#include "platform/usb/emulator_link.h"
#include "platform/usb/libusb_link.h"
#include "platform/usb/usb_link.h"

namespace platform::usb {

std::unique_ptr<UsbLink> makeLoggerLink() {
    const char* socketPath = std::getenv(kEmulatorEnvVar);
    if (socketPath != nullptr && *socketPath != '\0') {
        return std::make_unique<EmulatorLink>(socketPath);
    }
    return std::make_unique<LibusbLink>();
}

}  // namespace platform::usb
