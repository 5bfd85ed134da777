// The statement base: its defaults, the attribute and limit tables, and which values the limits
// accept or replace.
#include "../common/TestDSIObjects.h"
#include "PropertyText.h"
#include "dsi/DSIException.h"
#include "support/OdbcTypes.h"

#include <gtest/gtest.h>
#include <functional>
#include <optional>

using namespace Orvane;
using namespace Orvane::Support;
using OrvaneTest::ExpectedProperty;
using OrvaneTest::PropertyText;

namespace
{
// Makes a new object for each use, because SetProperty takes over the pointer it is given.
std::unique_ptr<AttributeData> Native(std::uintptr_t value)
{
    return MakeNewUIntNativeAttributeData(value);
}

// The statement is created from the tree's connection, so tree is declared first: it is built
// before the statement and destroyed after it.
struct StatementFixture : testing::Test
{
    OrvaneTest::TestDSITree tree;
    std::unique_ptr<DSI::IStatement> statement = tree.connection->CreateStatement();
};

// Passes only if the call throws a DSIException with this key and the property's id as its first
// parameter; an exception of another type escapes and fails the test.
void ExpectLimitNotFound(const std::function<void()>& call, std::int32_t id)
{
    try
    {
        call();
        ADD_FAILURE() << id;
    }
    catch (const DSI::DSIException& e)
    {
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "DSIStmtPropLimitNotFound");
        EXPECT_EQ(e.GetMessageParameters().at(0).GetAsUTF8(), std::to_string(id));
    }
}
} // namespace

using DSIStatementTest = StatementFixture;

TEST_F(DSIStatementTest, DefaultsAndTables)
{
    const ExpectedProperty expected[] = {
        {1, kAttrUintNative, "0"},   {2, kAttrUintNative, "0"},          {3, kAttrUintNative, "0"},
        {4, kAttrUint16, "0"},        {5, kAttrUintNative, "1"},          {6, kAttrUintNative, "1"},
        {100, kAttrUintNative, "4294967295"}, {101, kAttrUintNative, "0"}, {102, kAttrUintNative, "0"},
        {103, kAttrUintNative, "0"}, {104, kAttrUintNative, "0"},        {105, kAttrUintNative, "0"},
    };
    for (const ExpectedProperty& property : expected)
    {
        EXPECT_EQ(statement->GetProperty(property.id)->GetType(), property.kind) << property.id;
        EXPECT_EQ(PropertyText(*statement->GetProperty(property.id)), property.value) << property.id;
    }
    DSI::DSIPropertyMap all;
    statement->CloneProperties(all);
    // The size check rules out properties beyond the twelve listed, which the loop above could not
    // notice.
    EXPECT_EQ(all.size(), std::size(expected));
    // 106 and 107 have no default, although the limit table below names them as the limits of
    // property 6.
    for (const std::int32_t id : {7, 106, 107})
    {
        EXPECT_THROW(statement->GetProperty(id), DSI::DSIException) << id;
    }
    // Built with false, the statement lacks even property 1.
    EXPECT_THROW(OrvaneTest::TestDSIStatement(tree.connection.get(), false).GetProperty(1), DSI::DSIException);

    const std::map<std::int32_t, std::int32_t> attributes = {
        {SQL_ATTR_QUERY_TIMEOUT, 3}, {SQL_ATTR_MAX_ROWS, 2}, {SQL_ATTR_MAX_LENGTH, 1}, {SQL_ATTR_RETRIEVE_DATA, 5}};
    EXPECT_EQ(DSI::GetStatementAttributeTable(), attributes);
    // Each pair names the properties that hold the maximum and the minimum, in this order: the
    // value of property 1 is bounded above by property 100 and below by 101.
    const std::map<std::int32_t, DSI::StatementPropertyLimits> limits = {
        {1, {100, 101}}, {2, {102, 103}}, {3, {104, 105}}, {6, {106, 107}}};
    EXPECT_EQ(DSI::GetStatementPropertyLimitTable(), limits);
    // Starts at a value that is no property id, so the 2 checked below must come from the lookup.
    std::int32_t id = -1;
    EXPECT_TRUE(DSI::LookupIntMap(DSI::GetStatementAttributeTable(), SQL_ATTR_MAX_ROWS, id));
    EXPECT_EQ(id, 2);
    EXPECT_FALSE(DSI::LookupIntMap(DSI::GetStatementAttributeTable(), SQL_ATTR_CONCURRENCY, id));
}

TEST_F(DSIStatementTest, LimitsDecideWhatIsSupportedAndWhatIsOfferedInstead)
{
    struct Case
    {
        std::vector<std::pair<std::int32_t, std::uintptr_t>> limits; // set before the question
        std::int32_t id;
        std::uintptr_t value;
        bool supported;
        std::optional<std::uintptr_t> similar; // none: no value to offer
    };
    // A stored limit of 0 sets no bound, so property 2 takes UINTPTR_MAX by default. A value
    // outside the limits is answered with the nearer one: with 60 and 10 stored, 61 gives 60, and
    // with a minimum of 10 alone, 3 gives 10. Where both limits are 5, other values are refused
    // with nothing to offer.
    const Case cases[] = {
        {{}, 1, 4294967295u, true, std::nullopt},
        {{}, 1, 4294967296u, false, 4294967295u},
        {{}, 2, UINTPTR_MAX, true, std::nullopt},
        {{}, 3, 123456, true, std::nullopt},
        {{}, 6, 999, true, std::nullopt}, // no stored limits
        {{{102, 10000}}, 2, 20000, false, 10000},
        {{{102, 10000}}, 2, 10000, true, std::nullopt},
        {{{102, 5}, {103, 5}}, 2, 5, true, std::nullopt},
        {{{102, 5}, {103, 5}}, 2, 6, false, std::nullopt},
        {{{102, 5}, {103, 5}}, 2, 4, false, std::nullopt},
        {{{105, 10}}, 3, 3, false, 10},
        {{{104, 60}, {105, 10}}, 3, 61, false, 60},
        {{{106, 100}, {107, 2}}, 6, 1, false, 2},
        {{{106, 100}, {107, 2}}, 6, 50, true, std::nullopt},
    };
    for (const Case& c : cases)
    {
        // Stored limits stay with their statement, so each case gets a new one that starts from
        // the defaults.
        const auto fresh = tree.connection->CreateStatement();
        for (const auto& [limitId, limit] : c.limits)
        {
            fresh->SetProperty(limitId, Native(limit));
        }
        const std::string label = std::to_string(c.id) + " " + std::to_string(c.value);
        EXPECT_EQ(fresh->IsValueSupported(c.id, *Native(c.value)), c.supported) << label;
        const auto similar = fresh->GetNewSimilarValue(c.id, *Native(c.value));
        // A null result means there is nothing to offer. The assertion stops the test on a
        // mismatch, so c.similar is read below only when it holds a value.
        ASSERT_EQ(similar != nullptr, c.similar.has_value()) << label;
        if (similar != nullptr)
        {
            EXPECT_EQ(similar->GetUIntNativeValue(), *c.similar) << label;
        }
    }
    // The retrieve-data property has no row in the limit table, yet asking whether a value is
    // supported gives true and does not throw.
    for (const std::uintptr_t value : {std::uintptr_t{0}, std::uintptr_t{7}, UINTPTR_MAX})
    {
        EXPECT_TRUE(statement->IsValueSupported(DSI::kStmtRetrieveData, *Native(value)));
    }
    ExpectLimitNotFound([&] { statement->IsValueSupported(4, *Native(1)); }, 4);
    ExpectLimitNotFound([&] { statement->GetNewSimilarValue(4, *Native(1)); }, 4);
    // For property 5 it is the request for a similar value that needs limits and throws; property
    // 4 throws for both questions.
    ExpectLimitNotFound([&] { statement->GetNewSimilarValue(5, *Native(1)); }, 5);
}

TEST_F(DSIStatementTest, CustomPropertiesAreRefusedAndParentsForwarded)
{
    // Id 1 is a standard property, which does not make it a custom one: the three custom calls
    // throw for it.
    EXPECT_FALSE(statement->IsCustomProperty(1));
    EXPECT_THROW(statement->GetCustomProperty(1), DSI::DSIException);
    EXPECT_THROW(statement->GetCustomPropertyType(1), DSI::DSIException);
    EXPECT_THROW(statement->SetCustomProperty(1, Native(1)), DSI::DSIException);
    EXPECT_EQ(statement->GetParentConnection(), tree.connection.get());
    // The statement has no message source or log of its own here: both pointers equal those of the
    // driver at the top of the tree.
    EXPECT_EQ(statement->GetMessageSource(), tree.driver.GetMessageSource());
    EXPECT_EQ(statement->GetLog(), tree.driver.GetDriverLog());
}
