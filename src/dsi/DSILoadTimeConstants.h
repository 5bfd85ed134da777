// Values of the data store interface built once at load (through the library's load-time hooks,
// or on first use), so that no global depends on the order of static initialisers.
#pragma once

#include "support/platform/LoadTimeInitializer.h"
#include "support/typed_data/TDWGuid.h"

namespace Orvane::DSI
{
class DSILoadTimeConstants
{
public:
    // The identifier of the binary collation, 2AD49772-9E07-4671-8B5E-957A00EA36C7.
    static const Support::TDWGuid& BinaryCollationId();

    // Builds every value above, and the process-wide binary collation.
    static void Build();
};

// What the library's load unit hands its load-time initializer for this layer.
inline constexpr Support::LoadTimeHook kDSILoadTimeHook{Support::LoadStage::kDSI, &DSILoadTimeConstants::Build};
} // namespace Orvane::DSI
