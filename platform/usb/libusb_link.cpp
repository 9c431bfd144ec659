/*
 * Finds a logger among the USB devices, claims it and runs transfers on it. open() leaves a
 * claimed handle and two bulk endpoint addresses behind, which control() and bulk() use; the four
 * public transfer methods only choose the type or endpoint for these two. A transfer that fails or
 * comes up short goes through transferFailed(), which closes the link, so the caller has to open()
 * again before the next one.
 */
#include "platform/usb/libusb_link.h"

#include <libusb.h>

#include <limits>

namespace platform::usb {

void LibusbLink::ContextDeleter::operator()(libusb_context* ctx) const { libusb_exit(ctx); }

// Expects a handle whose interface 0 has been claimed. The release comes first because it needs
// the handle still open.
void LibusbLink::HandleDeleter::operator()(libusb_device_handle* handle) const {
    libusb_release_interface(handle, 0);
    libusb_close(handle);
}

LibusbLink::LibusbLink() {
    libusb_context* ctx = nullptr;
    // On failure m_context stays empty, and open() then reports that USB is not available.
    if (libusb_init(&ctx) == 0) {
        m_context.reset(ctx);
    }
}

LibusbLink::~LibusbLink() { close(); }

namespace {

struct DeviceListDeleter {
    // The 1 also drops the list's reference to each device. The device that was opened survives
    // this, as its handle holds a reference of its own.
    void operator()(libusb_device** list) const { libusb_free_device_list(list, 1); }
};

struct ConfigDeleter {
    void operator()(libusb_config_descriptor* cfg) const { libusb_free_config_descriptor(cfg); }
};

}  // namespace

Status LibusbLink::open() {
    if (isOpen()) {
        return {};
    }
    if (!m_context) {
        return Status::fail(ErrorCode::NotFound, "USB is not available.");
    }
    libusb_device** raw = nullptr;
    const ssize_t count = libusb_get_device_list(m_context.get(), &raw);
    if (count < 0) {
        return Status::fail(ErrorCode::Io, libusb_strerror(static_cast<int>(count)));
    }
    std::unique_ptr<libusb_device*, DeviceListDeleter> list(raw);
    // A logger that cannot be opened or claimed, for example because another program holds it, is
    // passed over and the search goes on to the next device.
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device* dev = raw[i];
        libusb_device_descriptor desc{};
        if (libusb_get_device_descriptor(dev, &desc) != 0 || desc.idProduct != kLoggerProductId) {
            continue;
        }
        libusb_device_handle* handle = nullptr;
        if (libusb_open(dev, &handle) != 0) {
            continue;
        }
        // The result is not checked: where drivers cannot be detached, the claim below decides
        // whether the device is usable.
        libusb_set_auto_detach_kernel_driver(handle, 1);
        if (libusb_claim_interface(handle, 0) != 0) {
            // Closed directly, since there is no claim to release and m_handleOwner does not own
            // the handle yet.
            libusb_close(handle);
            continue;
        }
        libusb_config_descriptor* rawCfg = nullptr;
        unsigned char in = 0;
        unsigned char out = 0;
        if (libusb_get_active_config_descriptor(dev, &rawCfg) == 0) {
            std::unique_ptr<libusb_config_descriptor, ConfigDeleter> cfg(rawCfg);
            if (cfg->bNumInterfaces > 0 && cfg->interface[0].num_altsetting > 0) {
                const libusb_interface_descriptor& alt = cfg->interface[0].altsetting[0];
                for (int e = 0; e < alt.bNumEndpoints; ++e) {
                    const libusb_endpoint_descriptor& ep = alt.endpoint[e];
                    // The low two bits of bmAttributes hold the transfer type: 2 is bulk, while 3,
                    // interrupt, is skipped.
                    if ((ep.bmAttributes & 0x03) != LIBUSB_TRANSFER_TYPE_BULK) {
                        continue;
                    }
                    // The top bit of the address gives the direction, so 0x82 is IN and 0x02 is
                    // OUT. The first address found for each is kept.
                    if ((ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) != 0) {
                        in = in ? in : ep.bEndpointAddress;
                    } else {
                        out = out ? out : ep.bEndpointAddress;
                    }
                }
            }
        }
        m_handleOwner.reset(handle);
        m_handle = handle;
        // An unreadable configuration or a missing bulk endpoint does not fail the open; these
        // addresses are used instead.
        m_bulkIn = in ? in : 0x82;
        m_bulkOut = out ? out : 0x02;
        return {};
    }
    return Status::fail(ErrorCode::NotFound, "No logger found.");
}

void LibusbLink::close() {
    m_handleOwner.reset();
    m_handle = nullptr;
}

// Closes the link whatever the code, a time-out included, and turns the libusb code into the
// program's own error.
Status LibusbLink::transferFailed(int code) {
    close();
    const ErrorCode ec = code == LIBUSB_ERROR_TIMEOUT     ? ErrorCode::Timeout
                         : code == LIBUSB_ERROR_NO_DEVICE ? ErrorCode::Disconnected
                                                          : ErrorCode::Io;
    return Status::fail(ec, libusb_strerror(code));
}

namespace {

constexpr std::size_t kMaxControlLength = std::numeric_limits<std::uint16_t>::max();

}  // namespace

// One control transfer of either direction; libusb takes a non-const buffer for both, an OUT
// transfer only reads it.
Status LibusbLink::control(std::uint8_t type, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                           unsigned char* data, std::size_t length) {
    if (!isOpen()) {
        return Status::fail(ErrorCode::Disconnected, "The logger is not connected.");
    }
    // The length field of a control transfer has 16 bits: 65,535 passes, while 65,536 would become
    // 0 in the cast below. This refusal leaves the link open.
    if (length > kMaxControlLength) {
        return Status::fail(ErrorCode::OutOfRange, "Control transfer too long.");
    }
    // timeoutMs() is above zero by construction, which matters because libusb takes 0 as no
    // time-out at all.
    const int n =
        libusb_control_transfer(m_handle, type, request, value, index, data,
                                static_cast<std::uint16_t>(length), static_cast<unsigned>(timeoutMs()));
    if (n < 0) {
        return transferFailed(n);
    }
    // An answer of 60 bytes where 64 were asked for ends here as an I/O error and closes the link.
    return static_cast<std::size_t>(n) == length ? Status{} : transferFailed(LIBUSB_ERROR_IO);
}

// One bulk transfer; fewer bytes than asked for is a failure.
Status LibusbLink::bulk(unsigned char endpoint, unsigned char* data, std::size_t length) {
    if (!isOpen()) {
        return Status::fail(ErrorCode::Disconnected, "The logger is not connected.");
    }
    int transferred = 0;
    const int rc = libusb_bulk_transfer(m_handle, endpoint, data, static_cast<int>(length), &transferred,
                                        static_cast<unsigned>(timeoutMs()));
    if (rc != 0) {
        return transferFailed(rc);
    }
    return static_cast<std::size_t>(transferred) == length ? Status{} : transferFailed(LIBUSB_ERROR_IO);
}

Status LibusbLink::controlIn(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                             std::span<std::uint8_t> data) {
    return control(kVendorIn, request, value, index, data.data(), data.size());
}

Status LibusbLink::controlOut(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                              std::span<const std::uint8_t> data) {
    return control(kVendorOut, request, value, index, const_cast<unsigned char*>(data.data()), data.size());
}

Status LibusbLink::bulkRead(std::span<std::uint8_t> buffer) {
    return bulk(m_bulkIn, buffer.data(), buffer.size());
}

Status LibusbLink::bulkWrite(std::span<const std::uint8_t> buffer) {
    return bulk(m_bulkOut, const_cast<unsigned char*>(buffer.data()), buffer.size());
}

}  // namespace platform::usb
