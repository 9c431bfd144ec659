#pragma once
// CZaqDataSender: the data sender class behind "Pipewell.ZaqDataSender".

#include <string>

#include "pipewell/pipewell_interfaces.h"
#include "platform/com/object.h"
#include "platform/core/file_util.h"

namespace pipewell {

/// Texts the sender leaves in its last error besides the system's socket error texts.
inline constexpr const char* kAlreadyConnected = "Already connected";
inline constexpr const char* kConnectionClosed = "Connection is closed";
inline constexpr const char* kAlreadyDisconnected = "Already disconnected";
inline constexpr const char* kTagTooLong = "Tag is longer than 79 characters";
inline constexpr const char* kDataTooLong = "Data is longer than 4096 bytes";
inline constexpr const char* kDataEmpty = "Data is empty";

class CZaqDataSender final : public platform::com::ObjectBase<IZaqDataSender> {
public:
    explicit CZaqDataSender(platform::com::Module& module) : ObjectBase(module) {}

    HRESULT Connect(std::string_view ipaddress, std::int32_t port, VARIANT_BOOL* retval) override;
    HRESULT get_IsConnected(VARIANT_BOOL* pVal) override;
    HRESULT SendData(std::span<const std::uint8_t> data, std::string_view tag, VARIANT_BOOL* retval) override;
    HRESULT CloseConnection(VARIANT_BOOL* retval) override;
    HRESULT get_LastError(std::string* pVal) override;

private:
    /// Records text as the last error and gives the false result.
    HRESULT fail(VARIANT_BOOL* retval, std::string text);
    /// Records the system text of the socket error just seen, closes the connection, false.
    HRESULT failAndClose(VARIANT_BOOL* retval);

    platform::UniqueFd m_socket;  // the connection; valid exactly while connected
    std::string m_lastError;      // at most 1,023 bytes, like the 1,024-byte text buffer
};

}  // namespace pipewell
