// The hooks the library's load unit hands its load-time initializer: each layer's tables are
// built at that layer's stage, and a load and unload over them leaves the platform as it was.
#include "dsi/DSILoadTimeConstants.h"
#include "dsi/collation/DSIBinaryCollation.h"
#include "odbc/diagnostics/SqlStateDialects.h"
#include "odbc/driver/OdbcLoadTimeHook.h"
#include "support/text/Platform.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orvane;
using Support::LoadStage;

TEST(LoadTimeHooks, TheDsiAndOdbcTablesAreBuiltAtTheirStages)
{
    EXPECT_EQ(DSI::kDSILoadTimeHook.stage, LoadStage::kDSI);
    EXPECT_EQ(ODBC::kODBCLoadTimeHook.stage, LoadStage::kODBC);
    const int starts = Support::Platform::GetInitializeCount();
    {
        const Support::LoadTimeInitializer load({ODBC::kODBCLoadTimeHook, DSI::kDSILoadTimeHook});
        EXPECT_EQ(Support::Platform::GetInitializeCount(), starts + 1);
        char id[37];
        DSI::DSIBinaryCollation::GetInstance()->GetCollationId().ToCharBuffer(id, true);
        EXPECT_STREQ(id, "2AD49772-9E07-4671-8B5E-957A00EA36C7");
        EXPECT_EQ(ODBC::TranslateToOdbc2(Support::SqlState("HY001")), Support::SqlState("S1001"));
    }
    EXPECT_EQ(Support::Platform::GetInitializeCount(), starts);
}
} // namespace
