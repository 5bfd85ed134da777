// The data engine and query executor against the local query server: a DSI tree with one
// statement, a connected protobuf client, and parameters that push their value in pieces.
#pragma once

#include "../dsi/catalog/CatalogTestSupport.h"
#include "ClientTestSupport.h"
#include "VazedezTestSupport.h"
#include "dsi/DSIEnvironment.h"
#include "dsi/IQueryExecutor.h"
#include "dsi/results/IResults.h"
#include "vazedez/engine/QNDataEngine.h"
#include "vazedez/engine/QNQueryExecutor.h"

namespace OrvaneTest
{
// A data-at-execution parameter: each SetPiece is what the next PushParamData reads.
class PushedParameter : public TestParameter
{
public:
    PushedParameter(std::uint16_t number, std::int16_t sqlType) : TestParameter(number, nullptr), m_type(sqlType) {}
    std::int16_t GetSqlType() override { return m_type; }
    bool IsInputDefaultValue() override { return isDefault; }
    const void* GetInputData(std::uint32_t& length) override
    {
        length = static_cast<std::uint32_t>(piece.size());
        return isNull ? nullptr : piece.data();
    }

    std::string piece;
    bool isNull = false;
    bool isDefault = false;

private:
    std::int16_t m_type;
};

class DataEngineFixture : public ProtobufClientFixture
{
protected:
    DataEngineFixture() : ProtobufClientFixture({"--dialects", "protobuf"})
    {
        m_tree.environment->SetProperty(Orvane::DSI::kEnvClientKind, Orvane::Support::MakeNewInt32AttributeData(0));
        m_statement = m_tree.connection->CreateStatement();
        Connect();
        m_engine = std::make_unique<Orvane::Vazedez::QNDataEngine>(m_statement.get(), *m_client, m_settings);
    }

    std::unique_ptr<Orvane::Vazedez::QNQueryExecutor> Prepare(const std::string& sql)
    {
        std::unique_ptr<Orvane::DSI::IQueryExecutor> executor =
            m_engine->Prepare(Orvane::Support::orvane_wstring::FromUTF8(sql));
        return std::unique_ptr<Orvane::Vazedez::QNQueryExecutor>(
            static_cast<Orvane::Vazedez::QNQueryExecutor*>(executor.release()));
    }

    // The rows of the executor's first result.
    static std::vector<std::string> FirstResultRows(Orvane::DSI::IQueryExecutor& executor)
    {
        Orvane::DSI::IResults& results = *executor.GetResults();
        results.Reset();
        return ReadRows(*results.GetCurrentResult());
    }

    std::vector<std::string> Query(const std::string& sql)
    {
        auto executor = Prepare(sql);
        executor->Execute(nullptr, nullptr, nullptr, nullptr);
        return FirstResultRows(*executor);
    }

    // A catalog function through the DSI's catalog machinery.
    std::unique_ptr<Orvane::DSI::IResult> Catalog(Orvane::DSI::DSIMetadataTableID table,
                                                  std::vector<Orvane::Support::Variant> arguments)
    {
        return m_engine->MakeNewMetadataResult(table, arguments, u"\\", u"\"", false);
    }

    TypedDataScope m_typed;
    TestDSITree m_tree;
    std::unique_ptr<Orvane::DSI::IStatement> m_statement;
    std::unique_ptr<Orvane::Vazedez::QNDataEngine> m_engine;
};
} // namespace OrvaneTest
