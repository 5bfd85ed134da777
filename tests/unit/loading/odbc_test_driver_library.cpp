// The in-memory test driver of the ODBC-layer tests as a driver library, so that tests load the
// ODBC layer's exports through unixODBC before a real driver stands behind them. Its load unit
// builds the layers' load-time globals and starts the platform, as the real driver library does.
// Its data engine answers "SELECT t" with named columns and rows, and every catalog call with one
// row of the standard columns of that call.
#include "../odbc/OdbcTestDriver.h"
#include "../odbc/statement/ExecutionDouble.h"
#include "dsi/DSILoadTimeConstants.h"
#include "odbc/driver/OdbcLoadTimeHook.h"
#include "support/platform/LoadTimeInitializer.h"

namespace
{
using OrvaneTest::TableResult;

class LibraryDataEngine final : public OrvaneTest::PlannedDataEngine
{
public:
    LibraryDataEngine()
    {
        OrvaneTest::ExecutionPlan::Get().queries["SELECT t"] = {OrvaneTest::PlannedResult{
            {SQL_INTEGER, SQL_VARCHAR},
            {{TableResult::Int(1), std::string("alpha")}, {TableResult::Int(2), std::nullopt}},
            0,
            {"ID", "NAME"}}};
    }
    std::unique_ptr<Orvane::DSI::IResult> MakeNewMetadataResult(Orvane::DSI::DSIMetadataTableID table,
                                                                 const std::vector<Orvane::Support::Variant>&,
                                                                 const Orvane::Support::orvane_wstring&,
                                                                 const Orvane::Support::orvane_wstring&, bool) override
    {
        std::vector<std::string> names{"TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME"};
        std::vector<TableResult::Value> row{std::string("db"), std::nullopt, std::string("orders")};
        if (table == Orvane::DSI::DSI_COLUMNS_METADATA)
        {
            names.insert(names.end(), {"COLUMN_NAME", "TYPE_NAME"});
            row.insert(row.end(), {std::string("amount"), std::string("DECIMAL")});
        }
        else
        {
            names.insert(names.end(), {"TABLE_TYPE", "REMARKS"});
            row.insert(row.end(), {std::string("TABLE"), std::nullopt});
        }
        auto result = std::make_unique<TableResult>(std::vector<std::int16_t>(names.size(), SQL_VARCHAR), names);
        result->rows = {row};
        return result;
    }
};

const Orvane::Support::LoadTimeInitializer s_load({
    Orvane::DSI::kDSILoadTimeHook,
    Orvane::ODBC::kODBCLoadTimeHook,
});

// Only stores a function pointer, so the order of the other initialisers does not matter.
[[gnu::constructor]] void InstallTestDriverFactory()
{
    Orvane::DSI::SharedSingletonManager::SetDriverFactory(&OrvaneTest::OdbcTestDriver::Create);
    OrvaneTest::OdbcTestScript::Get().makeDataEngine = [] { return std::make_unique<LibraryDataEngine>(); };
}
} // namespace
