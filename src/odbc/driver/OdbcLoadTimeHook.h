// What the library's load unit hands its load-time initializer for the ODBC layer: the tables
// that are built once, before the first ODBC call and before any thread looks into them.
#pragma once

#include "support/platform/LoadTimeInitializer.h"

namespace Orvane::ODBC
{
void BuildOdbcLoadTimeTables();

inline constexpr Support::LoadTimeHook kODBCLoadTimeHook{Support::LoadStage::kODBC, &BuildOdbcLoadTimeTables};
} // namespace Orvane::ODBC
