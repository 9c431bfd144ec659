#pragma once
// CPipewellModule: the one module object of libPipewell.so.

#include "platform/com/server_module.h"

namespace pipewell {

class CPipewellModule final : public platform::com::ServerModule {
public:
    CPipewellModule();
};

/// The library's module object.
CPipewellModule& pipewellModule();

}  // namespace pipewell
