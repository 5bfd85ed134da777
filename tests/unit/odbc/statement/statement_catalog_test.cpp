// Catalog functions on a statement: the checks before the data engine is asked, the SQLTables
// list forms, the current catalog for the list of schemas, and the query that holds the result.
#include "../OdbcTestDriver.h"
#include "CatalogEngineDouble.h"
#include "dsi/DSIConnProperties.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/query/QueryManager.h"
#include "odbc/statement/StatementState.h"
#include "support/attributes/AttributeData.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orvane;
using namespace Orvane::ODBC;
using Orvane::Support::orvane_wstring;
using Orvane::Support::Variant;

// Runs the catalog step of the states on its own.
class CatalogProbe final : public StatementStateAllocated
{
public:
    using StatementStateAllocated::StatementStateAllocated;
    void Run(std::int32_t id, const std::vector<Variant>& arguments) { DoExecuteCatalogFunction(id, arguments); }
};

// A default-constructed orvane_wstring stands for a null argument, which is not the same as u"":
// in the cases below the first is sent as NULL, the second as an empty text.
Variant Null()
{
    return Variant(orvane_wstring());
}

// Puts the separator before every part but the first, so empty arguments keep their place: {"%",
// "", "", "NULL"} becomes "%|||NULL".
std::string Joined(const std::vector<std::string>& parts)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        out += (i == 0 ? "" : "|") + parts[i];
    }
    return out;
}

class StatementCatalogTest : public OrvaneTest::OdbcFixture
{
protected:
    // The factory captures a copy of the shared script, so every data engine it makes records into
    // the same object the tests read through m_engine. The limit of 8 makes a nine-letter table
    // name fail, and "my_db" is the catalog expected where the list of schemas is asked for with
    // an empty one.
    void SetUp() override
    {
        OdbcFixture::SetUp();
        m_engine = std::make_shared<OrvaneTest::CatalogEngineScript>();
        Script().makeDataEngine = [engine = m_engine] { return std::make_unique<OrvaneTest::CatalogDataEngine>(engine); };
        ASSERT_EQ(Connect(), SQL_SUCCESS);
        DsiDbc().SetProperty(DSI::kConnMaxTableNameLen, Support::MakeNewUInt16AttributeData(8));
        DsiDbc().SetProperty(DSI::kConnCurrentCatalog, Support::MakeNewWStringAttributeData(orvane_wstring("my_db")));
        m_handle = AllocStatement();
        m_statement = &Stmt(m_handle);
    }
    // Integer attributes travel in the pointer argument itself, hence the cast of the value
    // instead of an address.
    void SetAttribute(SQLINTEGER attribute, SQLULEN value)
    {
        ASSERT_EQ(m_statement->SQLSetStmtAttrW(attribute, reinterpret_cast<SQLPOINTER>(value), 0), SQL_SUCCESS);
    }
    // "ok" or the key of the failure.
    std::string Probe(std::int32_t id, const std::vector<Variant>& arguments)
    {
        // A probe of its own for each call, so the catalog step runs whichever state the statement
        // itself is in. Only an ErrorException becomes a key; any other exception escapes and
        // fails the test.
        CatalogProbe probe(*m_statement);
        try
        {
            probe.Run(id, arguments);
        }
        catch (const Support::ErrorException& e)
        {
            return e.GetMessageKeyOrText().GetAsUTF8();
        }
        return "ok";
    }

    std::shared_ptr<OrvaneTest::CatalogEngineScript> m_engine;
    SQLHSTMT m_handle = nullptr;
    Statement* m_statement = nullptr;
};

TEST_F(StatementCatalogTest, TheDataEngineIsAskedForTheTableOfTheCallWithItsArguments)
{
    struct Case
    {
        const char* name;
        std::int32_t id;
        std::vector<Variant> arguments;
        bool metadataId;
        // For a list form this is 1 to 3 instead of the call's own id; in the other cases it
        // equals the id.
        int table;
        std::string sent;
    };
    const Case cases[] = {
        {"tables", 0, {u"c", u"s", u"t", u"TABLE"}, false, 0, "c|s|t|TABLE"},
        {"all catalogs", 0, {u"%", u"", u"", Null()}, false, 1, "%|||NULL"},
        {"all schemas of the current catalog", 0, {u"", u"%", u"", Null()}, false, 2, "my_db|%||NULL"},
        {"all table types", 0, {u"", u"", u"", u"%"}, false, 3, "|||%"},
        {"no list form with metadata id", 0, {u"%", u"", u"", Null()}, true, 0, "%|||NULL"},
        {"a null catalog is no list form", 0, {Null(), u"%", u"", Null()}, false, 0, "NULL|%||NULL"},
        {"columns of every table", 5, {Null(), Null(), Null(), Null()}, false, 5, "NULL|NULL|NULL|NULL"},
        {"type info", 13, {Variant(std::int16_t{4})}, false, 13, "4"},
    };
    for (const Case& c : cases)
    {
        // Set for every case, since the attribute stays on the shared statement and would
        // otherwise carry over from the case before.
        SetAttribute(SQL_ATTR_METADATA_ID, c.metadataId ? SQL_TRUE : SQL_FALSE);
        // Emptied first, so that a value found below can only come from this call and not from the
        // previous case.
        m_engine->last.reset();
        ASSERT_EQ(Probe(c.id, c.arguments), "ok") << c.name;
        ASSERT_TRUE(m_engine->last.has_value()) << c.name;
        EXPECT_EQ(m_engine->last->table, c.table) << c.name;
        EXPECT_EQ(Joined(m_engine->last->arguments), c.sent) << c.name;
        EXPECT_EQ(m_engine->last->escape, "\\") << c.name;
        EXPECT_EQ(m_engine->last->quote, "\"") << c.name;
        EXPECT_EQ(m_engine->last->metadataId, c.metadataId) << c.name;
    }
}

TEST_F(StatementCatalogTest, ArgumentsTheCallCannotTakeFailBeforeTheDataEngineIsAsked)
{
    struct Case
    {
        const char* name;
        std::int32_t id;
        std::vector<Variant> arguments;
        bool metadataId;
        std::string key;
    };
    const Case cases[] = {
        {"columns, null table, metadata id", 5, {u"c", u"s", Null(), u"x"}, true, "InvalidNullTableName"},
        {"primary keys, null table", 8, {Null(), Null(), Null()}, false, "InvalidNullTableName"},
        {"table name over the limit", 0, {Null(), Null(), u"ninechars", Null()}, false, "TableNameTooLong"},
        {"unknown call", 14, {}, false, "InvalidCatalogFuncID"},
    };
    for (const Case& c : cases)
    {
        SetAttribute(SQL_ATTR_METADATA_ID, c.metadataId ? SQL_TRUE : SQL_FALSE);
        m_engine->last.reset();
        EXPECT_EQ(Probe(c.id, c.arguments), c.key) << c.name;
        // The key alone does not show where the call failed; an empty record shows that the data
        // engine was not reached.
        EXPECT_FALSE(m_engine->last.has_value()) << c.name;
    }
    // A name as long as the limit passes.
    EXPECT_EQ(Probe(0, {Null(), Null(), u"eightchr", Null()}), "ok");
}

// Prepares a query first, so the test can see the catalog result replace it: the statement stops
// being prepared, its query has no parameters and no executor, and the IRD describes the two
// columns of the result.
TEST_F(StatementCatalogTest, TheResultBecomesTheStatementsQueryInPlaceOfThePreparedOne)
{
    char16_t select[] = u"SELECT a";
    ASSERT_EQ(m_statement->SQLPrepareW(reinterpret_cast<SQLWCHAR*>(select), SQL_NTS), SQL_SUCCESS);
    ASSERT_TRUE(m_statement->IsPrepared());
    ASSERT_EQ(Probe(5, {Null(), Null(), u"t", Null()}), "ok");
    QueryManager* query = m_statement->GetQueryManager();
    ASSERT_NE(query, nullptr);
    ASSERT_NE(query->GetCurrentResult(), nullptr);
    EXPECT_EQ(query->GetCurrentResult()->GetSelectColumns()->GetColumnCount(), 2u);
    EXPECT_FALSE(m_statement->IsPrepared());
    EXPECT_EQ(query->GetNumParams(), 0);
    SQLSMALLINT columns = 0;
    m_statement->GetIRD().GetHeaderField(SQL_DESC_COUNT, &columns, nullptr);
    EXPECT_EQ(columns, 2);
    try
    {
        // Has to throw: reaching the next line is reported as a failure, and the catch then checks
        // that the call failed for the expected reason.
        query->GetQueryExecutor();
        ADD_FAILURE() << "a catalog query has no executor";
    }
    catch (const Support::ErrorException& e)
    {
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "NoQueryExecutor");
    }
    // A failing data engine leaves no query behind.
    m_engine->fail = true;
    EXPECT_EQ(Probe(5, {Null(), Null(), u"t", Null()}), "FuncNotSupported");
    // The query of the successful call above was still there, so null also shows that a failed
    // call drops the earlier result.
    EXPECT_EQ(m_statement->GetQueryManager(), nullptr);
}
} // namespace
