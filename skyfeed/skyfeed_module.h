#pragma once
// The component module of libSkyfeed.so.

#include "platform/com/server_module.h"

namespace skyfeed {

/// The module object: lock count, object map and registration.
platform::com::ServerModule& TelemModule();

}  // namespace skyfeed
