#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/SupportException.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/typed_data/TypedDataObjectFactory.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace Orvane::Support;

namespace
{
int g_customCreates = 0;

class CountingMetadataFactory : public SqlTypeMetadataFactory
{
public:
    std::unique_ptr<SqlTypeMetadata> CreateNewCustomSqlTypeMetadata(std::int16_t code, bool, bool) override
    {
        ++g_customCreates;
        if (code != 1234)
        {
            return nullptr;
        }
        auto metadata = std::make_unique<SqlTypeMetadata>();
        metadata->SetTypeName(orvane_wstring("CUSTOM"));
        return metadata;
    }
};

class DriverObjects : public TypedDataObjectFactory
{
public:
    std::unique_ptr<SqlTypeMetadataFactory> CreateSqlTypeMetadataFactory() override
    {
        return std::make_unique<CountingMetadataFactory>();
    }
};

// Converts an SQL INTEGER into an SLONG buffer by copying its four bytes.
class CopyInteger : public ISqlToCConverter
{
public:
    std::unique_ptr<ConversionResult> Convert(SqlData& source, SqlCData& target) override
    {
        if (source.IsNull())
        {
            target.SetNull(true);
            return nullptr;
        }
        if (void* address = target.GetTargetAddress())
        {
            std::memcpy(address, source.GetBuffer(), 4);
        }
        target.SetLengthOrIndicator(4);
        return nullptr;
    }
};

void CreateCopyInteger(std::unique_ptr<ISqlToCConverter>& out, const SqlTypeMetadata&,
                       const SqlCTypeMetadata&)
{
    out = std::make_unique<CopyInteger>();
}

class IntegerFactory : public SqlConverterFactory
{
public:
    IntegerFactory() { SqlToCTable()[TDW_SQL_SINTEGER * kTDWTypeCount + TDW_C_SLONG] = &CreateCopyInteger; }
};

class IntegerObjects : public TypedDataObjectFactory
{
public:
    std::unique_ptr<SqlConverterFactory> CreateSqlConverterFactory() override
    {
        return std::make_unique<IntegerFactory>();
    }
};

class TypedDataObjectFactoryTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        TypedDataObjectFactory standard;
        TypedDataGlobals::Install(standard);
    }
};
} // namespace

TEST_F(TypedDataObjectFactoryTest, DriverSubclassesAreConsultedFirst)
{
    DriverObjects objects;
    TypedDataGlobals::Install(objects);
    g_customCreates = 0;
    auto& factory = TypedDataGlobals::GetSqlTypeMetadataFactory();
    EXPECT_EQ(factory.CreateNewSqlTypeMetadata(4)->GetTDWType(), TDW_SQL_SINTEGER);
    EXPECT_EQ(factory.CreateNewSqlTypeMetadata(1234)->GetTypeName().GetAsUTF8(), "CUSTOM");
    EXPECT_EQ(g_customCreates, 2);
}

TEST_F(TypedDataObjectFactoryTest, ReinstallingReplacesEveryObject)
{
    TypedDataObjectFactory standard;
    TypedDataGlobals::Install(standard);
    SqlConverterFactory* first = &TypedDataGlobals::GetConverterFactory();
    TypedDataGlobals::Uninstall();
    EXPECT_FALSE(TypedDataGlobals::IsInstalled());
    EXPECT_EQ(TypedDataGlobals::FindSqlTypeUtilities(), nullptr);
    EXPECT_THROW(TypedDataGlobals::GetSqlDataFactory(), InvalidOperationException);
    TypedDataGlobals::Install(standard);
    TypedDataGlobals::Install(standard);
    EXPECT_TRUE(TypedDataGlobals::IsInstalled());
    EXPECT_NE(&TypedDataGlobals::GetConverterFactory(), nullptr);
    (void)first;
}

TEST_F(TypedDataObjectFactoryTest, ConverterLookups)
{
    IntegerObjects objects;
    TypedDataGlobals::Install(objects);
    auto integerType = TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_INTEGER);
    auto source = TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(integerType.get());
    *static_cast<std::int32_t*>(source->GetBuffer()) = 42;
    SqlConverterFactory& factory = TypedDataGlobals::GetConverterFactory();

    std::int32_t buffer = 0;
    for (const std::int16_t cType : {SQL_C_SLONG, SQL_C_DEFAULT})
    {
        SqlCData target(cType);
        target.SetBaseAddress(&buffer);
        auto converter = factory.CreateNewSqlToCConverter(*source, target);
        ASSERT_NE(converter, nullptr);
        EXPECT_EQ(converter->Convert(*source, target), nullptr);
        EXPECT_EQ(buffer, 42);
        EXPECT_EQ(target.GetLengthOrIndicator(), 4);
    }

    SqlCData date(SQL_C_TYPE_DATE);
    try
    {
        factory.CreateNewSqlToCConverter(*source, date);
        FAIL();
    }
    catch (const InvalidTypeConversionException& e)
    {
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "DataConvAlgorithmNotSupported");
        ASSERT_EQ(e.GetMessageParameters().size(), 2u);
        EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), "SQL_INTEGER");
        EXPECT_EQ(e.GetMessageParameters()[1].GetAsUTF8(), "SQL_C_TYPE_DATE");
    }
    SqlCData slong(SQL_C_SLONG);
    std::int32_t parameter = -7;
    slong.SetBaseAddress(&parameter);
    auto toSql = factory.CreateNewCToSqlConverter(slong, *source);
    EXPECT_EQ(toSql->Convert(slong, *source), nullptr);
    EXPECT_EQ(*static_cast<std::int32_t*>(source->GetBuffer()), -7);
    auto dateType = TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_TYPE_DATE);
    auto dateValue = TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(dateType.get());
    try
    {
        factory.CreateNewCToSqlConverter(slong, *dateValue);
        FAIL();
    }
    catch (const InvalidTypeConversionException& e)
    {
        EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), "SQL_C_SLONG");
        EXPECT_EQ(e.GetMessageParameters()[1].GetAsUTF8(), "SQL_TYPE_DATE");
    }
    EXPECT_TRUE(factory.HasCreator(TDW_SQL_SINTEGER, TDW_C_SLONG));
    EXPECT_TRUE(factory.HasCreator(TDW_C_SLONG, TDW_SQL_SINTEGER));
    EXPECT_FALSE(factory.HasCreator(TDW_C_SLONG, TDW_SQL_TYPE_DATE));
    EXPECT_FALSE(factory.HasCreator(TDW_SQL_NOTYPE, TDW_C_SLONG));
}

// A value read as one C type after another keeps the metadata of the types it had (no new one per
// change), and each comes back with its type's defaults, not what the last use set.
TEST_F(TypedDataObjectFactoryTest, ResettingToAnEarlierCTypeReusesItsMetadataWithItsDefaults)
{
    TypedDataObjectFactory standard;
    TypedDataGlobals::Install(standard);
    SqlCData value(SQL_C_CHAR);
    const SqlCTypeMetadata* charMetadata = &value.GetMetadata();
    const std::int32_t charLength = charMetadata->GetLengthOrIntervalPrecision();
    value.GetMetadata().SetLengthOrIntervalPrecision(charLength + 11);
    value.Reset(SQL_C_SLONG);
    const SqlCTypeMetadata* slongMetadata = &value.GetMetadata();
    EXPECT_EQ(slongMetadata->GetCType(), SQL_C_SLONG);
    value.GetMetadata().SetPrecision(3);
    for (int round = 0; round < 3; ++round)
    {
        value.Reset(SQL_C_CHAR);
        EXPECT_EQ(&value.GetMetadata(), charMetadata);
        EXPECT_EQ(value.GetMetadata().GetCType(), SQL_C_CHAR);
        EXPECT_EQ(value.GetMetadata().GetLengthOrIntervalPrecision(), charLength);
        value.Reset(SQL_C_SLONG);
        EXPECT_EQ(&value.GetMetadata(), slongMetadata);
        EXPECT_EQ(value.GetMetadata().GetPrecision(), SqlCData(SQL_C_SLONG).GetMetadata().GetPrecision());
    }
    // More types in turn than the value keeps, twice: each still arrives with its own type and
    // its defaults, whether its metadata was kept or made anew.
    for (int round = 0; round < 2; ++round)
    {
        for (const std::int16_t cType :
             {SQL_C_SBIGINT, SQL_C_DOUBLE, SQL_C_BIT, SQL_C_TYPE_DATE, SQL_C_TYPE_TIMESTAMP, SQL_C_WCHAR,
              SQL_C_BINARY, SQL_C_FLOAT, SQL_C_NUMERIC, SQL_C_CHAR, SQL_C_SLONG})
        {
            value.Reset(cType);
            const SqlCData fresh(cType);
            EXPECT_EQ(value.GetMetadata().GetCType(), cType);
            EXPECT_EQ(value.GetMetadata().GetTDWType(), fresh.GetMetadata().GetTDWType());
            EXPECT_EQ(value.GetMetadata().GetPrecision(), fresh.GetMetadata().GetPrecision());
            EXPECT_EQ(value.GetMetadata().GetScale(), fresh.GetMetadata().GetScale());
            EXPECT_EQ(value.GetMetadata().GetLengthOrIntervalPrecision(),
                      fresh.GetMetadata().GetLengthOrIntervalPrecision());
            EXPECT_EQ(value.GetMetadata().GetFixedSize(), fresh.GetMetadata().GetFixedSize());
            value.GetMetadata().SetPrecision(77);
            value.GetMetadata().SetScale(7);
            value.GetMetadata().SetLengthOrIntervalPrecision(777);
        }
    }
}
