// The node family, the kind maps and the constant name tables.
#include "SqlEngineTestSupport.h"
#include "sqlengine/PSFlagParseNode.h"
#include "sqlengine/PSLiteralParseNode.h"
#include "sqlengine/PSNullParseNode.h"
#include "sqlengine/PSScalarOrAggrFnParseNode.h"
#include "support/exceptions/SEExceptions.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
using namespace Orvane::SQLEngine;
using namespace Orvane::SQLEngine::Testing;
using Orvane::Support::orvane_wstring;

// Turns the wide text into a std::string, so that EXPECT_EQ can compare it with a plain literal
// and print both sides readably.
std::string Text(const orvane_wstring& text)
{
    return text.GetAsUTF8();
}

// A non-terminal node is refused when its kind has no entry in the name maps, so the maps are
// filled before a test body makes one. SetUp runs again for each test, which relies on repeated
// filling leaving the maps unchanged.
class ParseNodes : public testing::Test
{
protected:
    void SetUp() override { InitializeNodeNameMaps(); }
};

TEST(NodeKindMaps, HoldEveryNamedKindButTheFlagOwners)
{
    // Two threads that parse first at the same time both find the maps filled once.
    std::thread first(InitializeNodeNameMaps);
    std::thread second(InitializeNodeNameMaps);
    first.join();
    second.join();
    // WHERE_CLAUSE has the value 144, the last one. The values 0 to 144 make 145, and without the
    // two gaps 128 and 136 probed below that leaves 143 entries.
    EXPECT_EQ(143u, GetNodeNameMapSize());
    EXPECT_EQ(143u, GetNodeSqlTextMapSize());
    EXPECT_EQ("PS_NT_OUTER_JOIN", Text(*FindNodeName(PS_NT_OUTER_JOIN)));
    EXPECT_EQ("RIGHT OUTER JOIN", Text(*FindNodeSqlText(PS_NT_OUTER_JOIN)));
    EXPECT_EQ(">=", Text(*FindNodeSqlText(PS_NT_GREATER_THAN_OR_EQUALS_OP)));
    EXPECT_EQ("!=", Text(*FindNodeSqlText(PS_NT_NOT_EQUALS_OP)));
    EXPECT_EQ("+", Text(*FindNodeSqlText(PS_NT_CONCAT_SIGN)));
    // A kind with no SQL spelling of its own answers with its kind name in the text map, so this
    // lookup gives the same string as FindNodeName.
    EXPECT_EQ("PS_NT_SELECT_LIST", Text(*FindNodeSqlText(PS_NT_SELECT_LIST)));
    EXPECT_EQ("PS_NT_SELECT_LIST", Text(*FindNodeName(PS_NT_SELECT_LIST)));
    EXPECT_EQ("PS_NT_WHERE_CLAUSE", Text(*FindNodeName(PS_NT_WHERE_CLAUSE)));
    EXPECT_EQ("WHERE", Text(*FindNodeSqlText(PS_NT_WHERE_CLAUSE)));
    for (const std::int32_t absent : {128, 136, -1, 145})
    {
        // An absent kind gives a null pointer and no exception, so a caller has to test the result
        // before it dereferences it as the lines above do.
        EXPECT_EQ(nullptr, FindNodeName(PSNonTerminalType{absent})) << absent;
        EXPECT_EQ(nullptr, FindNodeSqlText(PSNonTerminalType{absent})) << absent;
    }
    // Pins the numbers themselves. An enumerator inserted in the middle would shift the later
    // ones, and the raw values in the loop above would then stand for other kinds.
    EXPECT_EQ(144, PS_NT_WHERE_CLAUSE);
    EXPECT_EQ(109, PS_NT_SET_QUANTIFIER);
}

TEST(NodeNameTables, FlagsDataTypesAndIntervalLabels)
{
    // This test does not use the fixture, so it builds the tables itself before the first lookup.
    BuildParseTreeConstants();
    EXPECT_EQ("? = ", Text(*FindFlagSqlText(PS_FLAG_RETURN_VALUE)));
    EXPECT_EQ("PRIMARY KEY", Text(*FindFlagSqlText(PS_FLAG_PRIMARY_KEY)));
    // These values have no SQL text, and -1 lies outside the flags altogether. Both cases answer
    // null alike.
    for (const std::int32_t none : {1, 6, 16, 19, 20, 22, 25, 27, -1})
    {
        EXPECT_EQ(nullptr, FindFlagSqlText(PSFlagType{none})) << none;
    }
    EXPECT_EQ("PS_DT_INTERVAL_DATATYPE", Text(GetDataTypeName(PS_DT_INTERVAL_DATATYPE)));
    // This lookup does not return a pointer, so a type without a name shows as an empty string
    // where the flag and label lookups give null.
    EXPECT_EQ("", Text(GetDataTypeName(PS_DT_NONTERMINAL)));
    EXPECT_EQ("Year-Month Interval", Text(*FindIntervalLabel(PS_LT_INTERVAL_YEAR_TO_MONTH)));
    EXPECT_EQ("Second Interval", Text(*FindIntervalLabel(PS_LT_INTERVAL_SECOND)));
    // A literal type that is no interval has no label. PSIntervalLiteralParseNode::ToString then
    // prints nothing after its semicolon, as TerminalTextsForDiagnostics expects.
    EXPECT_EQ(nullptr, FindIntervalLabel(PS_LT_NULL));
}

TEST_F(ParseNodes, TerminalsHaveNoChildren)
{
    PSIdentifierParseNode identifier(orvane_wstring(u"a"), false);
    PSNullParseNode null;
    PSLiteralParseNode literal(orvane_wstring(u"1"), PS_LT_USINT);
    // The element type is spelled out because the three addresses have different pointer types,
    // from which a bare braced list could not deduce one.
    for (PSParseNode* node : std::initializer_list<PSParseNode*>{&identifier, &null, &literal})
    {
        EXPECT_EQ(0u, node->GetChildCount());
        // With no children even index 0 is out of range, so reading reports a bad argument, while
        // the changing calls below report an operation that a terminal does not support.
        EXPECT_THROW(node->GetChild(0), SEInvalidArgumentException);
        // The argument is a valid node, so the exception can come only from the terminal refusing
        // children and not from a null check.
        EXPECT_THROW(node->AddChild(&null), SEInvalidOperationException);
        EXPECT_THROW(node->TakeChild(0), SEInvalidOperationException);
        EXPECT_THROW(node->GetAsNonTerminalParseNode(), SEInvalidOperationException);
        PSNodeIterator children = node->GetChildren();
        EXPECT_FALSE(children.HasMore());
        // A try block takes the place of EXPECT_THROW because the key and the parameters of the
        // exception are checked as well.
        try
        {
            children.GetNext();
            ADD_FAILURE() << "GetNext past the end";
        }
        catch (const SEInvalidOperationException& e)
        {
            EXPECT_EQ("InvalidOperation", Key(e));
            EXPECT_EQ("GetNext", Parameters(e).at(0));
            EXPECT_EQ(3u, Parameters(e).size());
        }
    }
    EXPECT_THROW(identifier.GetNonTerminalType(), SEInvalidOperationException);
    EXPECT_THROW(identifier.GetLiteralType(), SEInvalidOperationException);
    EXPECT_EQ("NULL", Text(null.GetStringValue()));
    EXPECT_THROW(PSNodeIterator(nullptr), SEInvalidArgumentException);
}

TEST_F(ParseNodes, NonTerminalChildrenAreLinkedNotOwned)
{
    PSNonTerminalParseNode list(PS_NT_SELECT_LIST);
    PSNonTerminalParseNode source(PS_NT_PARAMETER_LIST);
    // The nodes of this test are local variables. A parent that deleted its children would destroy
    // objects on the stack, so the test also depends on the links not owning anything.
    PSNullParseNode null1;
    PSNullParseNode null2;
    PSIdentifierParseNode a(orvane_wstring(u"a"), false);
    PSIdentifierParseNode b(orvane_wstring(u"b"), true);
    // AddChild returns the node it was called on, not the child, which is what lets the calls
    // chain on source.
    source.AddChild(&null1)->AddChild(&a)->AddChild(&null2);
    // AddChildren leaves out null placeholders: of null1, a and null2 only a arrives in list. The
    // source keeps its three children, so nothing is moved.
    EXPECT_EQ(&list, list.AddChildren(&source));
    ASSERT_EQ(1u, list.GetChildCount());
    EXPECT_EQ(&a, list.GetChild(0));
    EXPECT_EQ(3u, source.GetChildCount());
    // SetChild replaces an existing child and does not append. With one child, index 1 is already
    // out of range.
    EXPECT_THROW(list.SetChild(1, &b), SEInvalidArgumentException);
    list.SetChild(0, &b);
    EXPECT_EQ(&b, list.GetChild(0));
    EXPECT_THROW(list.AddChild(nullptr), SEInvalidArgumentException);
    EXPECT_THROW(list.AddChildren(nullptr), SEInvalidArgumentException);
    // Index 0 is valid here, yet the call is refused: this node only links its children and has no
    // ownership to hand over.
    EXPECT_THROW(list.TakeChild(0), SEInvalidOperationException);
    EXPECT_EQ("PS_NT_SELECT_LIST", Text(list.ToString()));
    EXPECT_EQ(&list, list.GetAsNonTerminalParseNode());
    // An iterator sees children appended while it walks.
    PSNodeIterator children = list.GetChildren();
    EXPECT_EQ(&b, children.GetNext());
    list.AddChild(&a);
    ASSERT_TRUE(children.HasMore());
    EXPECT_EQ(&a, children.GetNext());
}

TEST_F(ParseNodes, KindsOutsideTheMapsCannotBeMade)
{
    // The first kind is a number without a name, the second has a name but no map entry. The
    // constructor refuses both in the same way.
    for (const PSNonTerminalType kind : {PSNonTerminalType{128}, PS_NT_UPDATE_SOURCE})
    {
        // The braces matter: PSNonTerminalParseNode(kind) as a statement would declare a new
        // variable called kind instead of making a node from the loop's value.
        EXPECT_THROW(PSNonTerminalParseNode{kind}, SEInvalidArgumentException) << kind;
    }
}

TEST_F(ParseNodes, TerminalTextsForDiagnostics)
{
    EXPECT_EQ("PS_DT_PARAMETER: 1", Text(PSParameterParseNode(1, false).ToString()));
    // The position is printed as an unsigned 16-bit number, so -1 wraps round to 65536 - 1 =
    // 65535.
    EXPECT_EQ("PS_DT_PARAMETER: 65535", Text(PSParameterParseNode(-1, true).ToString()));
    EXPECT_EQ("?", Text(PSParameterParseNode(2, false).GetStringValue()));
    EXPECT_EQ("PS_DT_IDENTIFIER: a", Text(PSIdentifierParseNode(orvane_wstring(u"a"), true).ToString()));
    EXPECT_EQ("PS_DT_NULL", Text(PSNullParseNode().ToString()));
    EXPECT_EQ("PS_DT_LITERAL: 'x'",
              Text(PSLiteralParseNode(orvane_wstring(u"'x'"), PS_LT_CHARSTR).ToString()));
    EXPECT_EQ("PS_DT_SCALARORAGGRFN: f", Text(PSScalarOrAggrFnParseNode(orvane_wstring(u"f")).ToString()));
    EXPECT_EQ("PS_DT_FLAG: DISTINCT",
              Text(PSFlagParseNode(PS_NT_SET_QUANTIFIER, PS_FLAG_DISTINCT).ToString()));
    EXPECT_EQ("PS_DT_INTERVAL_LITERAL: -3; Day Interval",
              Text(PSIntervalLiteralParseNode(PS_LT_INTERVAL_DAY, orvane_wstring(u"-3"), 2, 9).ToString()));
    // PS_LT_NULL has no interval label, so the text ends after the separator. The precisions 2 and
    // 9 do not show in either interval literal.
    EXPECT_EQ("PS_DT_INTERVAL_LITERAL: 1; ",
              Text(PSIntervalLiteralParseNode(PS_LT_NULL, orvane_wstring(u"1"), 2, 9).ToString()));
    EXPECT_EQ("PS_DT_INTERVAL_DATATYPE: INTERVAL DAY(2) TO SECOND(6); ",
              Text(PSIntervalDataTypeParseNode(PS_INTERVAL_DAY_TO_SECOND, 2, 6).ToString()));
}

TEST_F(ParseNodes, FlagsWithoutTextAnswerOnlyByValue)
{
    PSFlagParseNode cascade(PS_NT_DROP_BEHAVIOR, PS_FLAG_CASCADE);
    EXPECT_EQ(PS_FLAG_CASCADE, cascade.GetFlagValue());
    EXPECT_EQ(PS_NT_DROP_BEHAVIOR, cascade.GetNonTerminalType());
    // A flag without SQL text throws here instead of giving an empty string, and ToString, which
    // prints that text, fails likewise. Callers must use GetFlagValue for such flags.
    EXPECT_THROW(cascade.GetStringValue(), SEInvalidArgumentException);
    EXPECT_THROW(cascade.ToString(), SEInvalidArgumentException);
}

struct IntervalTypeCase
{
    PSIntervalType type;
    std::uint32_t leading;
    // Rows whose text has no seconds field pass 9 to show that it is ignored: YEAR with 4 and 9
    // gives INTERVAL YEAR(4). A precision of 0 is still printed, as in SECOND(0).
    std::uint32_t fractional;
    const char* text;
};

TEST_F(ParseNodes, IntervalDataTypeTexts)
{
    const IntervalTypeCase cases[] = {
        {PS_INTERVAL_YEAR, 4, 9, "INTERVAL YEAR(4)"},
        {PS_INTERVAL_YEAR_TO_MONTH, 4, 9, "INTERVAL YEAR(4) TO MONTH"},
        {PS_INTERVAL_MONTH, 2, 9, "INTERVAL MONTH(2)"},
        {PS_INTERVAL_DAY, 3, 9, "INTERVAL DAY(3)"},
        {PS_INTERVAL_DAY_TO_HOUR, 3, 9, "INTERVAL DAY(3) TO HOUR"},
        {PS_INTERVAL_DAY_TO_MINUTE, 3, 9, "INTERVAL DAY(3) TO MINUTE"},
        {PS_INTERVAL_DAY_TO_SECOND, 2, 6, "INTERVAL DAY(2) TO SECOND(6)"},
        {PS_INTERVAL_HOUR, 1, 9, "INTERVAL HOUR(1)"},
        {PS_INTERVAL_HOUR_TO_MINUTE, 1, 9, "INTERVAL HOUR(1) TO MINUTE"},
        {PS_INTERVAL_HOUR_TO_SECOND, 1, 0, "INTERVAL HOUR(1) TO SECOND(0)"},
        {PS_INTERVAL_MINUTE, 5, 9, "INTERVAL MINUTE(5)"},
        {PS_INTERVAL_MINUTE_TO_SECOND, 5, 3, "INTERVAL MINUTE(5) TO SECOND(3)"},
        // The single SECOND field carries the fractional-seconds precision.
        {PS_INTERVAL_SECOND, 2, 6, "INTERVAL SECOND(6)"},
    };
    for (const IntervalTypeCase& c : cases)
    {
        PSIntervalDataTypeParseNode node(c.type, c.leading, c.fractional);
        EXPECT_EQ(c.text, Text(node.GetStringValue()));
        EXPECT_EQ(c.type, node.GetIntervalDataType());
        // The store receives the clone, so it has to live until the text of the clone has been
        // read.
        PSNodeStore store;
        EXPECT_EQ(c.text, Text(node.CloneNode(store)->GetStringValue()));
    }
}

TEST_F(ParseNodes, CloneCopiesTheWholeSubtreeIntoTheGivenList)
{
    // The statement mixes many node kinds in one tree: names, a unary minus, a date escape, a
    // parameter marker, numbers and an interval literal.
    auto tree =
        Parse("SELECT a, -b, {d '2020-01-01'} FROM t WHERE c IN (?, 2) AND x BETWEEN 1 AND INTERVAL '1' DAY");
    PSNodeStore copies;
    PSParseNode* copy = tree->GetRoot()->Clone(copies);
    EXPECT_EQ(Dump(tree->GetRoot()), Dump(copy));
    // The root is copied before its descendants, so it stands first in the list of the new store.
    EXPECT_EQ(copy, copies.GetNodes().front());
    for (PSParseNode* node : copies.GetNodes())
    {
        EXPECT_NE(node, tree->GetRoot());
    }
}

TEST_F(ParseNodes, AStoreSharesOnePlaceholderThatOutlivesDeletes)
{
    PSNodeStore store;
    PSParseNode* null = store.GetNullNode();
    EXPECT_EQ(null, store.GetNullNode());
    // Many elements may point to the one placeholder, so Delete must leave it alive. The next line
    // reads it again to prove that.
    store.Delete(null);
    EXPECT_EQ("NULL", Text(null->GetStringValue()));
    auto tree = Parse("SELECT a FROM t");
    PSNodeStore copies;
    PSParseNode* copy = tree->GetRoot()->Clone(copies);
    // Every absent element of the copy is the placeholder of the store it was copied into.
    EXPECT_EQ(copies.GetNullNode(), copy->GetChild(0));
    EXPECT_EQ(copies.GetNullNode(), copy->GetChild(1));
    // A copy that still pointed to the placeholder of the source tree would be left with a
    // dangling pointer once that tree is destroyed.
    EXPECT_NE(tree->GetRoot()->GetChild(0), copy->GetChild(0));
    std::size_t placeholders = 0;
    for (PSParseNode* node : copies.GetNodes())
    {
        placeholders += node->GetDataType() == PS_DT_NULL ? 1 : 0;
    }
    // Two absent elements were seen above, yet one node of this type is stored, so they share it.
    EXPECT_EQ(1u, placeholders);
}

TEST_F(ParseNodes, NamesAndLiteralsKeptInTheStoreAnswerLikeWideStrings)
{
    PSNodeStore store;
    struct Case
    {
        PSParseNode* node;
        const char* text;
    };
    // Each text is first copied into the store and the node is made from that copy. The store is
    // therefore declared first and outlives the loop that reads the nodes.
    const Case cases[] = {
        {store.Make<PSIdentifierParseNode>(store.CopyText(u"name"), true), "name"},
        {store.Make<PSLiteralParseNode>(store.CopyText(u"'it''s'"), PS_LT_CHARSTR), "'it''s'"},
        {store.Make<PSLiteralParseNode>(store.CopyText(u""), PS_LT_CHARSTR), ""},
    };
    PSNodeStore copies;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.text, Text(orvane_wstring(std::u16string(c.node->GetStringView()))));
        EXPECT_EQ(c.text, Text(c.node->GetStringValue()));
        // An empty text stays an empty text, never a null one.
        EXPECT_FALSE(c.node->GetStringValue().IsNull());
        EXPECT_EQ(c.text, Text(c.node->CloneNode(copies)->GetStringValue()));
        // A value stored later replaces the one kept in the store, in copies too.
        c.node->SetStringValue(orvane_wstring(u"other"));
        EXPECT_EQ(u"other", c.node->GetStringView());
        EXPECT_EQ("other", Text(c.node->GetStringValue()));
        EXPECT_EQ("other", Text(c.node->CloneNode(copies)->GetStringValue()));
    }
}

TEST_F(ParseNodes, ParseTreeDeletesUnlinkedNodesToo)
{
    // A LIMIT replaces the select limit or wraps the set operation, and drops the nodes it no
    // longer needs; the tree still frees every node made (the sanitizer build checks nothing leaks).
    auto tree = Parse("SELECT a FROM t LIMIT 1 UNION SELECT b FROM u LIMIT 3");
    ASSERT_NE(nullptr, tree);
    // The second LIMIT applies to the whole UNION and wraps it, so the root is the limit node and
    // not the set operation. The first one stays inside its own SELECT.
    EXPECT_EQ(PS_NT_LIMIT, tree->GetRoot()->GetNonTerminalType());
}
} // namespace
