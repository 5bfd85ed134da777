#include "support/attributes/AttributeData.h"
#include "support/attributes/AttributeInteger.h"
#include "support/attributes/Variant.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/ProductException.h"

#include <gtest/gtest.h>
#include <limits>
#include <utility>

using namespace Orvane::Support;

TEST(AttributeData, DefaultIsUnsignedZeroAndNativeValuesKeepTheirWidth)
{
    const AttributeData data;
    EXPECT_EQ(data.GetType(), kAttrUint32);
    EXPECT_EQ(data.GetUInt32Value(), 0u);
    const std::intptr_t big = std::numeric_limits<std::intptr_t>::min() + 5;
    EXPECT_EQ(MakeNewIntNativeAttributeData(big)->GetIntNativeValue(), big);
    const std::uintptr_t pointerWide = std::numeric_limits<std::uintptr_t>::max() - 1;
    EXPECT_EQ(MakeNewUIntNativeAttributeData(pointerWide)->GetUIntNativeValue(), pointerWide);
    int target = 0;
    EXPECT_EQ(MakeNewPointerAttributeData(&target)->GetPointerValue(), &target);
}

TEST(AttributeData, NarrowValuesWidenOnlyThroughTheGettersThatAcceptThem)
{
    EXPECT_EQ(MakeNewInt16AttributeData(-1)->GetInt32Value(), -1);
    EXPECT_EQ(MakeNewUInt16AttributeData(65535)->GetInt32Value(), 65535);
    EXPECT_EQ(MakeNewUInt16AttributeData(65535)->GetUInt32Value(), 65535u);
    EXPECT_EQ(MakeNewInt32AttributeData(-7)->GetIntNativeValue(), -7);
    EXPECT_EQ(MakeNewUInt32AttributeData(7)->GetUIntNativeValue(), 7u);
    EXPECT_THROW(MakeNewUInt16AttributeData(1)->GetUIntNativeValue(), InvalidOperationException);
    EXPECT_THROW(MakeNewInt16AttributeData(1)->GetIntNativeValue(), InvalidOperationException);
    EXPECT_THROW(MakeNewInt32AttributeData(1)->GetUInt32Value(), InvalidOperationException);
}

TEST(AttributeData, IntegerValueReadsEveryIntegerKindWithItsSign)
{
    const std::pair<std::unique_ptr<AttributeData>, std::int64_t> cases[] = {
        {MakeNewInt16AttributeData(-2), -2},
        {MakeNewUInt16AttributeData(65535), 65535},
        {MakeNewInt32AttributeData(-70000), -70000},
        {MakeNewUInt32AttributeData(0xFFFFFFFFu), 0xFFFFFFFFll},
        {MakeNewIntNativeAttributeData(-(std::intptr_t{1} << 40)), -(std::int64_t{1} << 40)},
        {MakeNewUIntNativeAttributeData(std::uintptr_t{1} << 40), std::int64_t{1} << 40},
    };
    for (const auto& [value, expected] : cases)
    {
        EXPECT_EQ(GetIntegerValue(*value), expected) << value->GetType();
    }
    EXPECT_THROW(GetIntegerValue(*MakeNewWStringAttributeData(orvane_wstring("1"))),
                 InvalidOperationException);
    EXPECT_THROW(GetIntegerValue(*MakeNewPointerAttributeData(nullptr)), InvalidOperationException);
}

TEST(AttributeData, WrongGetterNamesItselfAndTheSource)
{
    try
    {
        MakeNewInt32AttributeData(1)->GetWStringValue();
        FAIL();
    }
    catch (const InvalidOperationException& e)
    {
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "InvalidOperation");
        ASSERT_EQ(e.GetMessageParameters().size(), 3u);
        EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), "GetWStringValue");
        EXPECT_EQ(e.GetMessageParameters()[1].GetAsUTF8(), "AttributeData");
    }
}

TEST(AttributeData, CloneCopiesAnOwnedStringDeeply)
{
    auto original = MakeNewWStringAttributeData(orvane_wstring(u"abc"));
    auto copy = original->Clone();
    EXPECT_NE(&copy->GetWStringValue(), &original->GetWStringValue());
    original.reset();
    EXPECT_EQ(copy->GetWStringValue().GetAsWString(), u"abc");
    auto held = std::make_unique<orvane_wstring>(u"moved");
    auto taken = MakeNewWStringAttributeData(std::move(held));
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(taken->Clone()->GetWStringValue().GetAsUTF8(), "moved");
    EXPECT_EQ(MakeNewInt16AttributeData(-3)->Clone()->GetInt16Value(), -3);
}

TEST(Variant, BooleanReadings)
{
    struct Case
    {
        Variant value;
        bool expected;
    };
    const Case cases[] = {
        {Variant(std::string("No")), false},
        {Variant(std::string("FALSE")), false},
        {Variant(std::string("n")), false},
        {Variant(std::string("0")), false},
        {Variant(std::string("")), false},
        {Variant(orvane_wstring()), false},
        {Variant(u"F"), false},
        {Variant(std::string("yes")), true},
        {Variant(std::string("1")), true},
        {Variant(std::string("nope")), true},
        {Variant(static_cast<std::uint16_t>(0)), false},
        {Variant(static_cast<std::uint16_t>(10)), true},
        {Variant::FromUnsigned(0, kVariantUint64), false},
        {Variant(), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.value.GetBoolValue(), c.expected)
            << c.value.GetStringValue() << " tag " << c.value.GetType();
    }
}

TEST(Variant, NumbersAndTheirFailures)
{
    const Variant minusFive(static_cast<std::int16_t>(-5));
    EXPECT_EQ(minusFive.GetType(), kVariantInt16);
    EXPECT_EQ(minusFive.GetStringValue(), "-5");
    EXPECT_EQ(minusFive.GetInt32Value(), -5);
    EXPECT_EQ(Variant(std::string("4294967295")).GetUInt32Value(), 4294967295u);
    EXPECT_THROW(Variant(std::string("2147483648")).GetInt32Value(), NumberConversionOutOfRangeException);
    EXPECT_THROW(Variant(std::string("-1")).GetUInt32Value(), NumberConversionOutOfRangeException);
    EXPECT_THROW(Variant(std::string("12x")).GetInt32Value(), NumberConversionInvalidDataException);
    EXPECT_THROW(Variant(std::string("")).GetInt32Value(), NumberConversionInvalidDataException);
    Variant moved(Variant(std::string("7")));
    EXPECT_EQ(moved.GetType(), kVariantString);
}
