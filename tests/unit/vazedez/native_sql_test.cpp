// The text the server receives: UPSERT for INSERT and UPDATE, SELECT written again (or kept for
// its hint), the rest trimmed, bad SQL passed on as written; query hints found outside string
// literals; the catalog name taken out only where it names the catalog.
#include "../common/CapturingLogger.h"
#include "../common/TestDSIObjects.h"
#include "vazedez/catalog/QNCatalogName.h"
#include "vazedez/engine/QNNativeSql.h"

#include <gtest/gtest.h>

using namespace Orvane;
using namespace Orvane::Vazedez;
using namespace OrvaneTest;

namespace
{
std::string Native(const std::string& sql, bool checkHint = true)
{
    static TestDSITree tree;
    QNConnectionSettings settings;
    settings.CheckSelectStmtHint = checkHint;
    CapturingLogger logger;
    return ToNativeSql(Support::orvane_wstring::FromUTF8(sql), *tree.connection, settings, &logger).GetAsUTF8();
}

TEST(NativeSql, RewritesTrimsRegeneratesOrPassesTheStatement)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"insert into T values (1)", "UPSERT into T values (1)"},
        {"  update T set a = 1 ;", "UPSERT T set a = 1"},
        {"\t\ndelete from T;;\r\n", "delete from T"},
        {"WITH x AS (SELECT 1) SELECT * FROM x ; ", "WITH x AS (SELECT 1) SELECT * FROM x"},
        {" upsert into T values (2);", "upsert into T values (2)"},
        {" ; ;\t", " ; ;\t"},
        {"select a from t;", "SELECT a FROM t"},
        {"SeLeCt a FROM t WHERE b = 'ä€𝄞'", "SELECT a FROM t WHERE b = 'ä€𝄞'"},
        // SELECT run into other letters goes to the parser, which refuses it: the text stays.
        {" selectx a from t;", " selectx a from t;"},
        {"  SELECT FROM WHERE ;", "  SELECT FROM WHERE ;"},
        {"SELECT /*+ INDEX(t i) */ a FROM t;", "SELECT /*+ INDEX(t i) */ a FROM t"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Native(c.in), c.out) << c.in;
    }
    // The catalog name survives native SQL (a bare one stops the parse), for the data engine to take out.
    EXPECT_EQ(StripCatalogName(Support::orvane_wstring::FromUTF8(Native("select a from vazedez#.s.t"))).GetAsUTF8(),
              "select a from  s.t");
    EXPECT_EQ(
        StripCatalogName(Support::orvane_wstring::FromUTF8(Native("select \"a\" from \"VAZEDEZ#\".\"S\".\"T\""))).GetAsUTF8(),
        "SELECT \"a\" FROM  \"S\".\"T\"");
    // Without the hint check a hinted SELECT is regenerated like any other.
    EXPECT_EQ(Native("SELECT /*+ INDEX(t i) */ a FROM t;", false), "SELECT a FROM t");
}

TEST(NativeSql, FindsHintsOnlyInCommentsOutsideLiterals)
{
    const struct
    {
        const char* sql;
        bool hint;
    } cases[] = {
        {"SELECT /*+ INDEX(t idx) */ * FROM t", true},
        {"SELECT /*  \t+ FULL(t) */ * FROM t", true},
        {"SELECT '/*+ no */' FROM t", false},
        {"SELECT /* plain */ a, /*+ HINT */ b FROM t", true},
        {"SELECT /* plain */ a FROM t", false},
        {"SELECT a --+ line\n FROM t", false},
        {"SELECT 'it''s' /*+ after */ FROM t", true},
        {"SELECT /* open /*+ inside */ a FROM t", false},
        {"SELECT a FROM t", false},
    };
    CapturingLogger logger;
    for (const auto& c : cases)
    {
        EXPECT_EQ(HasQueryHint(&logger, Support::orvane_wstring::FromUTF8(c.sql)), c.hint) << c.sql;
    }
}

TEST(CatalogName, IsStrippedOnlyWhereItNamesTheCatalog)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"SELECT * FROM VAZEDEZ#.S.T", "SELECT * FROM  S.T"},
        {"select * from vazedez#.s.t", "select * from  s.t"},
        {"SELECT * FROM \"VAZEDEZ#\".\"S\".\"T\"", "SELECT * FROM  \"S\".\"T\""},
        // The quoted name is exact; the bare one needs its full stop right after "#".
        {"SELECT * FROM \"vazedez#\".S.T", "SELECT * FROM \"vazedez#\".S.T"},
        {"SELECT * FROM VAZEDEZ# .T", "SELECT * FROM VAZEDEZ# .T"},
        // Literals, other quoted names and comments keep their text.
        {"UPSERT INTO T VALUES ('vazedez#.x', 'it''s VAZEDEZ#.y')",
         "UPSERT INTO T VALUES ('vazedez#.x', 'it''s VAZEDEZ#.y')"},
        {"SELECT \"a VAZEDEZ#.b\" FROM VAZEDEZ#.T", "SELECT \"a VAZEDEZ#.b\" FROM  T"},
        {"SELECT a /* VAZEDEZ#.T */ FROM T -- VAZEDEZ#.U\n, VAZEDEZ#.V",
         "SELECT a /* VAZEDEZ#.T */ FROM T -- VAZEDEZ#.U\n,  V"},
        {"SELECT 'open VAZEDEZ#.T", "SELECT 'open VAZEDEZ#.T"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(StripCatalogName(Support::orvane_wstring::FromUTF8(c.in)).GetAsUTF8(), c.out) << c.in;
    }
}
} // namespace
