// The logger's replies over USB as the download program reads them: the input is every byte
// the logger answers (control requests device to host and bulk reads), in the order the
// session asks for them; when it runs out, the next transfer fails as a pulled cable does.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "logpull/fuzz/logger_session.h"
#include "tools/fuzzing/scratch_folder.h"

namespace {

class ReplayLink final : public platform::usb::UsbLink {
public:
    explicit ReplayLink(std::span<const std::uint8_t> replies) : m_replies(replies) {}

    platform::Status open() override {
        m_open = true;
        return {};
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    platform::Status controlIn(std::uint8_t, std::uint16_t, std::uint16_t,
                               std::span<std::uint8_t> data) override {
        return take(data);
    }
    platform::Status controlOut(std::uint8_t, std::uint16_t, std::uint16_t,
                                std::span<const std::uint8_t>) override {
        return answered();
    }
    platform::Status bulkRead(std::span<std::uint8_t> buffer) override { return take(buffer); }
    platform::Status bulkWrite(std::span<const std::uint8_t>) override { return answered(); }

private:
    platform::Status answered() const {
        if (!m_open || m_replies.empty())
            return platform::Status::fail(platform::ErrorCode::Io, "The device is not connected.");
        return {};
    }
    platform::Status take(std::span<std::uint8_t> into) {
        if (!m_open || m_replies.size() < into.size())
            return platform::Status::fail(platform::ErrorCode::Io, "The device is not connected.");
        std::copy_n(m_replies.begin(), into.size(), into.begin());
        m_replies = m_replies.subspan(into.size());
        return {};
    }

    std::span<const std::uint8_t> m_replies;
    bool m_open = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::unique_ptr<platform::SettingsStore> store =
        logpull_fuzz::openSessionStore(fuzzing::scratchFolder());
    if (!store) __builtin_trap();
    logpull_fuzz::runSession(std::make_unique<ReplayLink>(std::span(data, size)), *store,
                             fuzzing::scratchFolder());
    return 0;
}
