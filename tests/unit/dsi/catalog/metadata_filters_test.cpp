// The catalog filters and their factory: which filter each argument of each catalog function
// becomes, how identifiers, patterns, ordinary arguments, value lists and small integers match,
// and what a NULL value does.
#include "../ThrownError.h"
#include "CatalogTestSupport.h"
#include "dsi/catalog/DSIMetadataFilterFactory.h"
#include "dsi/catalog/IDMetadataFilter.h"
#include "dsi/catalog/OAMetadataFilter.h"
#include "dsi/catalog/PVMetadataFilter.h"
#include "dsi/catalog/SmallIntMetadataFilter.h"
#include "dsi/catalog/VLMetadataFilter.h"
#include "dsi/results/DSITypeUtilities.h"
#include "support/OdbcTypes.h"
#include "support/typed_data/SqlData.h"

#include <gtest/gtest.h>

using namespace Orvane;
using OrvaneTest::ThrownError;
using Support::orvane_wstring;
using Support::Variant;

namespace
{
using MetadataFiltersTest = OrvaneTest::CatalogTest;

// Whether the filter passes a row whose value is the text (null: a NULL value).
bool Passes(DSI::DSIMetadataFilter& filter, const orvane_wstring& value)
{
    // The filter owns the holder that Matches reads, so the value has to be written there first.
    // Each call overwrites what the call before left, which lets a test ask one filter about
    // several values in a row. The arguments 0 and -1 copy the whole text from its start.
    DSI::DSITypeUtilities::CopyWideStringToSqlData(value, filter.GetSqlData(), 0, -1);
    return filter.Matches();
}

// The empty optional stands for NULL, because every std::int16_t is a possible value of its own.
bool Passes(DSI::SmallIntMetadataFilter& filter, std::optional<std::int16_t> value)
{
    if (value)
    {
        DSI::DSITypeUtilities::CopyFixedToSqlData(*value, filter.GetSqlData());
    }
    else
    {
        filter.GetSqlData().SetNull(true);
    }
    return filter.Matches();
}

// "kind:tag,kind:tag": the filters the factory makes.
std::string Filters(std::int32_t table, const std::vector<Variant>& arguments, bool identifiers, bool odbc3 = true)
{
    DSI::DSIMetadataFilters filters;
    // The table number is cast unchecked, so a test can hand the factory an id that its
    // enumeration does not define. The escape is a backslash and the quote a double quote for
    // every table.
    DSI::DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(static_cast<DSI::DSIMetadataTableID>(table), arguments,
                                                                 u"\\", u"\"", identifiers, odbc3, filters);
    std::string text;
    for (const auto& filter : filters)
    {
        // The first cast that succeeds names the kind. A filter of some other class shows as "?",
        // which no expected text contains, so it fails the comparison.
        const char* kind = dynamic_cast<DSI::IDMetadataFilter*>(filter.get())         ? "ID"
                           : dynamic_cast<DSI::PVMetadataFilter*>(filter.get())       ? "PV"
                           : dynamic_cast<DSI::OAMetadataFilter*>(filter.get())       ? "OA"
                           : dynamic_cast<DSI::VLMetadataFilter*>(filter.get())       ? "VL"
                           : dynamic_cast<DSI::SmallIntMetadataFilter*>(filter.get()) ? "SI"
                                                                                      : "?";
        // An empty list gives "", and two filters give a text such as "ID:0,ID:1"; the order is
        // the one in which the factory added them.
        text += (text.empty() ? "" : ",") + std::string(kind) + ":" + std::to_string(filter->GetColumnTag());
    }
    return text;
}

// The same text serves for each argument, since only the kind and the column tag of a filter are
// compared, not what it matches.
std::vector<Variant> Names(int count)
{
    return std::vector<Variant>(static_cast<std::size_t>(count), Variant(orvane_wstring(u"X")));
}
} // namespace

// Each row is run twice over the same arguments, with the identifier flag on and then off, so one
// row shows how the flag changes the kinds while the tags stay the same.
TEST_F(MetadataFiltersTest, WhichFilterEachArgumentBecomes)
{
    // Table 9 mixes small integers with names. Its six arguments give four filters: the three
    // texts become tags 0, 1 and 2, and only one of the three small integers becomes a filter, tag
    // 65.
    const std::vector<Variant> special = {Variant(std::int16_t{1}), Variant(orvane_wstring(u"C")),
                                          Variant(orvane_wstring(u"S")), Variant(orvane_wstring(u"T")),
                                          Variant(std::int16_t{1}), Variant(std::int16_t{1})};
    // An empty expected text means that the arguments make no filter, as for tables 2 and 3. Table
    // 10 takes five arguments and filters on three. Table 13 filters on type 12, but SQL_ALL_TYPES
    // sets no restriction.
    const struct
    {
        std::int32_t table;
        std::vector<Variant> arguments;
        const char* identifiers;
        const char* patterns;
    } cases[] = {
        {0, Names(4), "ID:0,ID:1,ID:2,VL:3", "PV:0,PV:1,PV:2,VL:3"},
        {1, Names(1), "ID:0", "PV:0"},
        {2, Names(1), "", ""},
        {3, Names(1), "", ""},
        {4, Names(3), "ID:0,ID:1,ID:2", "OA:0,PV:1,PV:2"},
        {5, Names(4), "ID:0,ID:1,ID:2,ID:10", "OA:0,PV:1,PV:2,PV:10"},
        {17, Names(4), "ID:0,ID:1,ID:2,ID:10", "OA:0,PV:1,PV:2,PV:10"},
        {6, Names(4), "ID:0,ID:1,ID:2,ID:10", "OA:0,OA:1,OA:2,PV:10"},
        {7, Names(6), "ID:29,ID:30,ID:31,ID:34,ID:35,ID:36", "OA:29,OA:30,OA:31,OA:34,OA:35,OA:36"},
        {8, Names(3), "ID:29,ID:30,ID:31", "OA:29,OA:30,OA:31"},
        {9, special, "ID:0,ID:1,ID:2,SI:65", "OA:0,OA:1,OA:2,SI:65"},
        {10, Names(5), "ID:0,ID:1,ID:2", "OA:0,OA:1,OA:2"},
        {11, Names(3), "ID:0,ID:1,ID:5", "OA:0,PV:1,PV:5"},
        {15, Names(3), "ID:0,ID:1,ID:5", "OA:0,PV:1,PV:5"},
        {12, Names(4), "ID:0,ID:1,ID:5,ID:10", "OA:0,PV:1,PV:5,PV:10"},
        {16, Names(4), "ID:0,ID:1,ID:5,ID:10", "OA:0,PV:1,PV:5,PV:10"},
        {13, {Variant(std::int16_t{12})}, "SI:15", "SI:15"},
        {13, {Variant(std::int16_t{SQL_ALL_TYPES})}, "", ""},
        {14, Names(2), "ID:0,ID:1", "PV:0,PV:1"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Filters(c.table, c.arguments, true), c.identifiers) << c.table;
        EXPECT_EQ(Filters(c.table, c.arguments, false), c.patterns) << c.table;
    }
    // SQLTables' catalog is an ordinary argument for an ODBC 2 application.
    EXPECT_EQ(Filters(0, Names(4), false, false), "OA:0,PV:1,PV:2,VL:3");
    // The ids used above run from 0 to 17, so 18 is the first one past them and -3 lies below. The
    // error carries the refused number.
    EXPECT_EQ(ThrownError([] { Filters(18, {}, false); }), "InvalidMetadataTableID:18");
    EXPECT_EQ(ThrownError([] { Filters(-3, {}, false); }), "InvalidMetadataTableID:-3");
    // Text stands here in the first and fifth places, where the valid arguments above have small
    // integers. ThrownError gives an empty text when nothing is thrown, so this asks for some
    // error and leaves open which one.
    EXPECT_FALSE(ThrownError([] { Filters(9, {Variant(orvane_wstring(u"1")), {}, {}, {}, Variant(orvane_wstring(u"x"))}, false); })
                     .empty());
}

TEST_F(MetadataFiltersTest, IdentifiersMatchIgnoringCase)
{
    // A closed pair of quotes yields only what lies between them, even with text around it:
    // lead"in"x becomes in. Without such a pair the text is kept, a lone opening quote included,
    // and trailing blanks and tabs go. Brackets mean nothing when the quote is empty.
    const struct
    {
        orvane_wstring argument;
        orvane_wstring quote;
        const char* identifier;
    } processed[] = {
        {u"\"My Table\"", u"\"", "My Table"},
        {u"abc ", u"\"", "abc"},
        {u"abc\t \t", u"", "abc"},
        {u"  lead\"in\"x", u"\"", "in"},
        {u"\"open", u"\"", "\"open"},
        {u"[a b]", u"", "[a b]"},
    };
    for (const auto& p : processed)
    {
        DSI::IDMetadataFilter filter(DSI::DSI_TABLE_NAME_COLUMN_TAG, p.argument, p.quote);
        EXPECT_EQ(filter.GetIdentifier().GetAsUTF8(), p.identifier);
    }
    // GetIdentifier keeps the case of the argument, and the comparison ignores it even though the
    // argument was quoted.
    DSI::IDMetadataFilter quoted(DSI::DSI_TABLE_NAME_COLUMN_TAG, u"\"My Table\"", u"\"");
    EXPECT_TRUE(Passes(quoted, u"MY TABLE"));
    EXPECT_TRUE(Passes(quoted, u"my table"));
    EXPECT_FALSE(Passes(quoted, u"My Table2"));
    EXPECT_FALSE(Passes(quoted, orvane_wstring()));
    // The argument has six characters and the value seven, so comparing character by character or
    // checking lengths first would wrongly refuse the match.
    DSI::IDMetadataFilter german(DSI::DSI_TABLE_NAME_COLUMN_TAG, u"stra\u00DFe", u"\"");
    EXPECT_TRUE(Passes(german, u"STRASSE")); // Unicode case folding
    // A null argument is no restriction, so even a NULL value passes, unlike with the filter
    // above.
    DSI::IDMetadataFilter all(DSI::DSI_TABLE_NAME_COLUMN_TAG, orvane_wstring(), u"\"");
    EXPECT_TRUE(Passes(all, u"anything"));
    EXPECT_TRUE(Passes(all, orvane_wstring()));
    // The original last held a NULL value; the clone must carry the identifier and still judge the
    // next value on its own.
    auto clone = quoted.Clone();
    EXPECT_TRUE(Passes(*clone, u"my TABLE"));
}

TEST_F(MetadataFiltersTest, PatternsAndOrdinaryArguments)
{
    // The constructor takes the pattern and the escape before the tag, whereas the identifier
    // filter takes its tag first. Matching respects case, so EMP% passes EMPLOYEE but not
    // employee.
    DSI::PVMetadataFilter emp(u"EMP%", u"\\", DSI::DSI_TABLE_NAME_COLUMN_TAG);
    EXPECT_TRUE(Passes(emp, u"EMPLOYEE"));
    EXPECT_FALSE(Passes(emp, u"DEPT"));
    EXPECT_FALSE(Passes(emp, u"employee"));
    // A NULL value is like no pattern, whatever the value before it left in the holder.
    EXPECT_TRUE(Passes(emp, u"EMP"));
    EXPECT_FALSE(Passes(emp, orvane_wstring()));
    // The pattern is A\_B once the compiler has read the literal. The escaped underscore matches
    // only an underscore, so AXB fails.
    DSI::PVMetadataFilter escaped(u"A\\_B", u"\\", DSI::DSI_TABLE_NAME_COLUMN_TAG);
    EXPECT_TRUE(Passes(escaped, u"A_B"));
    EXPECT_FALSE(Passes(escaped, u"AXB"));
    // The answer is true although the only underscore is escaped, so HasWildcard does not promise
    // that the pattern can match more than one text.
    EXPECT_TRUE(escaped.HasWildcard());
    EXPECT_TRUE(emp.HasWildcard());
    EXPECT_FALSE(DSI::PVMetadataFilter(u"EMP", u"\\", DSI::DSI_TABLE_NAME_COLUMN_TAG).HasWildcard());
    // An empty escape is accepted and means that the pattern has no escape character.
    EXPECT_FALSE(DSI::PVMetadataFilter(u"EMP", u"", DSI::DSI_TABLE_NAME_COLUMN_TAG).HasWildcard());
    DSI::PVMetadataFilter all(orvane_wstring(), u"\\", DSI::DSI_TABLE_NAME_COLUMN_TAG);
    EXPECT_TRUE(Passes(all, orvane_wstring()));
    EXPECT_FALSE(all.HasWildcard());
    // An escape character at the end has nothing to escape, and the constructor refuses it rather
    // than the first match. A wildcard is refused as the escape, since it could not have both
    // meanings.
    EXPECT_EQ(ThrownError([] { DSI::PVMetadataFilter(u"A\\", u"\\", DSI::DSI_TABLE_NAME_COLUMN_TAG); }),
              "InvalidEscapeSequence");
    EXPECT_EQ(ThrownError([] { DSI::PVMetadataFilter(u"A", u"%", DSI::DSI_TABLE_NAME_COLUMN_TAG); }),
              "InvalidEscapeChar:%");
    auto clone = emp.Clone();
    EXPECT_TRUE(Passes(*clone, u"EMPTY"));

    // An ordinary argument must equal the value exactly, case and length included. The repeated
    // abc shows that a failed match leaves nothing behind that spoils the next one.
    DSI::OAMetadataFilter abc(u"abc", DSI::DSI_CATALOG_NAME_COLUMN_TAG);
    EXPECT_TRUE(Passes(abc, u"abc"));
    EXPECT_FALSE(Passes(abc, u"ABC"));
    EXPECT_FALSE(Passes(abc, u"abcd"));
    EXPECT_TRUE(Passes(abc, u"abc"));
    EXPECT_FALSE(Passes(abc, orvane_wstring()));
    // The percent sign is plain text here, so it matches itself and not every catalog.
    DSI::OAMetadataFilter percent(u"%", DSI::DSI_CATALOG_NAME_COLUMN_TAG);
    EXPECT_TRUE(Passes(percent, u"%"));
    EXPECT_FALSE(Passes(percent, u"main"));
    EXPECT_TRUE(Passes(*abc.Clone(), u"abc"));
}

TEST_F(MetadataFiltersTest, ValueLists)
{
    const orvane_wstring quote(u"\"");
    const struct
    {
        orvane_wstring list;
        const char* items;
        // Tells an empty list, which lets nothing through, from no restriction. A null list and %
        // have no items either, but they are not empty lists.
        bool emptyList;
    } parsed[] = {
        {u"'TABLE', 'VIEW',", "TABLE|VIEW|", false},
        {u"TABLE,VIEW", "TABLE|VIEW|", false},
        {u" \"SYSTEM TABLE\" , VIEW ", "SYSTEM TABLE|VIEW|", false},
        {u"%", "", false},
        {orvane_wstring(), "", false},
        {u"   ", "", true},
        {u"", "", true},
        {u"TABLE,,VIEW", "TABLE||VIEW|", false},
    };
    for (const auto& p : parsed)
    {
        DSI::VLMetadataFilter filter(DSI::DSI_TABLE_TYPE_COLUMN_TAG, p.list, quote);
        std::string items;
        for (const orvane_wstring& item : filter.GetItems())
        {
            // The mark follows each item, so an empty item stays visible: TABLE,,VIEW gives
            // "TABLE||VIEW|". The comma that ends the first list adds no item.
            items += item.GetAsUTF8() + "|";
        }
        EXPECT_EQ(items, p.items) << p.list.GetAsUTF8();
        EXPECT_EQ(filter.IsEmptyList(), p.emptyList) << p.list.GetAsUTF8();
    }
    DSI::VLMetadataFilter tables(DSI::DSI_TABLE_TYPE_COLUMN_TAG, u"TABLE", quote);
    EXPECT_TRUE(Passes(tables, u"table"));
    EXPECT_FALSE(Passes(tables, u"VIEW"));
    EXPECT_FALSE(Passes(tables, orvane_wstring()));
    DSI::VLMetadataFilter every(DSI::DSI_TABLE_TYPE_COLUMN_TAG, u"%", quote);
    EXPECT_TRUE(Passes(every, u"VIEW"));
    // An empty text is a list without types and refuses TABLE, while % above accepts VIEW.
    DSI::VLMetadataFilter none(DSI::DSI_TABLE_TYPE_COLUMN_TAG, u"", quote);
    EXPECT_FALSE(Passes(none, u"TABLE"));
    auto clone = tables.Clone();
    EXPECT_TRUE(Passes(*clone, u"Table"));
}

TEST_F(MetadataFiltersTest, SmallIntegers)
{
    // For the scope column the argument is a minimum: with 1, the value 0 fails while 1 and 2
    // pass. A NULL scope passes too.
    DSI::SmallIntMetadataFilter scope(DSI::DSI_SCOPE_COLUMN_TAG, 1);
    EXPECT_FALSE(Passes(scope, std::int16_t{0}));
    EXPECT_TRUE(Passes(scope, std::int16_t{1}));
    EXPECT_TRUE(Passes(scope, std::int16_t{2}));
    EXPECT_TRUE(Passes(scope, std::nullopt));
    // The same class compares for equality on the data type column, and there NULL fails. The tag
    // therefore selects the rule as well as the column.
    DSI::SmallIntMetadataFilter type(DSI::DSI_DATA_TYPE_COLUMN_TAG, 12);
    EXPECT_TRUE(Passes(type, std::int16_t{12}));
    EXPECT_FALSE(Passes(type, std::int16_t{13}));
    EXPECT_FALSE(Passes(type, std::nullopt));
    auto clone = type.Clone();
    EXPECT_EQ(static_cast<DSI::SmallIntMetadataFilter&>(*clone).GetValue(), 12);
}
