// A data engine for catalog calls: every metadata result is a table of a VARCHAR and an INTEGER
// column with the rows the test gives, and the engine keeps what it was asked (table, arguments,
// escape, quote, metadata id). Prepares as the describing engine does.
#pragma once

#include "../cursor/TableResult.h"
#include "PreparedQueryDouble.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace OrvaneTest
{
struct CatalogCall
{
    int table = -1;
    // Each argument as UTF-8, "NULL" for a null text.
    std::vector<std::string> arguments;
    std::string escape;
    std::string quote;
    bool metadataId = false;
};

struct CatalogEngineScript
{
    std::vector<std::vector<TableResult::Value>> rows;
    std::optional<CatalogCall> last;
    bool fail = false;
};

class CatalogDataEngine : public DescribingDataEngine
{
public:
    explicit CatalogDataEngine(std::shared_ptr<CatalogEngineScript> script) : m_script(std::move(script)) {}

    std::unique_ptr<Orvane::DSI::IResult> MakeNewMetadataResult(Orvane::DSI::DSIMetadataTableID table,
                                                                 const std::vector<Orvane::Support::Variant>& arguments,
                                                                 const Orvane::Support::orvane_wstring& escape,
                                                                 const Orvane::Support::orvane_wstring& quote,
                                                                 bool metadataId) override
    {
        CatalogCall call{static_cast<int>(table), {}, escape.GetAsUTF8(), quote.GetAsUTF8(), metadataId};
        for (const Orvane::Support::Variant& argument : arguments)
        {
            const Orvane::Support::orvane_wstring& text = argument.GetWStringValue();
            call.arguments.push_back(text.IsNull() ? "NULL" : text.GetAsUTF8());
        }
        m_script->last = call;
        if (m_script->fail)
        {
            throw Orvane::DSI::DSIException(Orvane::Support::orvane_wstring("FuncNotSupported"));
        }
        auto result = std::make_unique<TableResult>(std::vector<std::int16_t>{SQL_VARCHAR, SQL_INTEGER});
        result->rows = m_script->rows;
        return result;
    }

private:
    std::shared_ptr<CatalogEngineScript> m_script;
};
} // namespace OrvaneTest
