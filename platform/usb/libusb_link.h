/*
 * Keeps one libusb context for the life of the object and at most one claimed handle, held from a
 * successful open() until close() or a failed transfer.
 */
#pragma once
// The link back-end for a real logger through libusb-1.0: the first device with product id
// 1230, its interface 0, its first bulk IN and bulk OUT endpoints.

#include <memory>

#include "platform/usb/usb_link.h"

// Declared here so that users of this header need not include libusb.h; the deleters are defined
// in the source file for the same reason.
struct libusb_context;
struct libusb_device_handle;

namespace platform::usb {

class LibusbLink final : public UsbLink {
public:
    LibusbLink();
    ~LibusbLink() override;

    Status open() override;
    void close() override;
    bool isOpen() const override { return m_handle != nullptr; }

    Status controlIn(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                     std::span<std::uint8_t> data) override;
    Status controlOut(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                      std::span<const std::uint8_t> data) override;
    Status bulkRead(std::span<std::uint8_t> buffer) override;
    Status bulkWrite(std::span<const std::uint8_t> buffer) override;

private:
    struct ContextDeleter {
        void operator()(libusb_context* ctx) const;
    };
    struct HandleDeleter {
        void operator()(libusb_device_handle* handle) const;
    };

    Status transferFailed(int code);
    Status control(std::uint8_t type, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                   unsigned char* data, std::size_t length);
    Status bulk(unsigned char endpoint, unsigned char* data, std::size_t length);

    // Must stay declared before m_handleOwner: members are destroyed in reverse order, and a
    // handle has to be closed before its context ends.
    std::unique_ptr<libusb_context, ContextDeleter> m_context;
    std::unique_ptr<libusb_device_handle, HandleDeleter> m_handleOwner;
    // The same pointer as m_handleOwner holds, set and cleared together with it; isOpen() goes by
    // this one.
    libusb_device_handle* m_handle = nullptr;
    unsigned char m_bulkIn = 0;
    unsigned char m_bulkOut = 0;
};

}  // namespace platform::usb
