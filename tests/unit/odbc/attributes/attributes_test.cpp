// The attribute container base: values made from set-attribute arguments, values written back at
// their own width (8 bytes for pointers and native-width integers on this platform), and
// listeners that see every set, also while other threads register and remove theirs.
#include "../OdbcTestSupport.h"
#include "odbc/attributes/Attributes.h"
#include "odbc/diagnostics/DiagManager.h"
#include "support/exceptions/ErrorException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using namespace Orvane::ODBC;
using namespace Orvane::Support;
using OrvaneTest::FilledBuffer;

// Shared by all the test containers, so a listener's callback must not take its own container lock
// while the source holds one of the same rank.
constexpr LockRank kTestAttributes{1, "test attributes lock"};

// Keeps every value it is given and records what it heard from the containers it listens to.
class TestAttributes : public Attributes
{
public:
    explicit TestAttributes(IDiagnosticListener* diagnostics) : Attributes(diagnostics, kTestAttributes) {}
    // Runs on the thread that calls the source's SetAttribute, and records without taking a lock
    // of its own. A test may read heard directly once no other thread is setting.
    void OnAttributeSet(std::int32_t attribute, SQLPOINTER, SQLINTEGER) override
    {
        heard.push_back(attribute);
    }
    // An attribute that was never set makes at() throw std::out_of_range, so set it first.
    void GetAttributeValue(std::int32_t attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                           SQLINTEGER* stringLength) override
    {
        // Held across the copy, because a concurrent SetAttribute replaces the stored value and
        // drops the old one.
        CriticalSectionLock lock(m_lock);
        ExtractAttrData(m_diagnostics, *m_attributes.at(attribute), bufferLength, value, stringLength);
    }
    // Every value is stored as 32-bit unsigned, whatever the attribute. The store comes before the
    // notification, under one lock, so listeners hear of a value that is already in the map.
    void SetAttribute(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length) override
    {
        CriticalSectionLock lock(m_lock);
        ReplaceAttrData(m_attributes, attribute, MakeNewAttrData(value, kAttrUint32, length));
        NotifyListeners(attribute, value, length);
    }
    std::vector<std::int32_t> heard;
};

// ODBC passes integer attributes inside the pointer argument itself. Going through uintptr_t keeps
// all 64 bits on a 64-bit platform.
SQLPOINTER Bits(std::uint64_t value)
{
    return reinterpret_cast<SQLPOINTER>(static_cast<std::uintptr_t>(value));
}

TEST(Attributes, EachTypeIsWrittenAtItsOwnWidthWithItsLength)
{
    // width is the number of bytes that may be touched; written is their content zero-extended, so
    // the negative 16-bit value 0xFFFF8001 is expected as 0x8001, without its sign spread.
    struct Case
    {
        AttributeType type;
        std::uint64_t bits;
        std::size_t width;
        std::uint64_t written;
    };
    const Case cases[] = {
        {kAttrInt16, 0xFFFF8001, 2, 0x8001},
        {kAttrUint16, 0x1234, 2, 0x1234},
        {kAttrInt32, 0xFFFFFFFF, 4, 0xFFFFFFFF},
        {kAttrUint32, 0x1FFFFFFFF, 4, 0xFFFFFFFF}, // a 32-bit attribute takes the low bits
        {kAttrIntNative, 0xFFFFFFFF00000001, 8, 0xFFFFFFFF00000001},
        {kAttrUintNative, 0x8000000000000001, 8, 0x8000000000000001},
        {kAttrPointer, 0x00007F0012345678, 8, 0x00007F0012345678},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // The same length argument goes with each type, so the width has to come from the type.
        const auto value = Attributes::MakeNewAttrData(Bits(c.bits), c.type, SQL_IS_POINTER);
        FilledBuffer buffer;
        SQLINTEGER length = 0;
        // A buffer length of 0 does not limit a fixed-width value, and no diagnostics listener is
        // needed since nothing is truncated.
        Attributes::ExtractAttrData(nullptr, *value, 0, buffer.data(), &length);
        EXPECT_EQ(buffer.WrittenPrefix(), c.width);
        EXPECT_EQ(length, static_cast<SQLINTEGER>(c.width));
        // Zeroed first because the copy fills just the low c.width bytes; the rest must not
        // disturb the comparison.
        std::uint64_t written = 0;
        std::memcpy(&written, buffer.bytes.data(), c.width);
        EXPECT_EQ(written, c.written);

        // A null value pointer still receives the length.
        length = 0;
        Attributes::ExtractAttrData(nullptr, *value, 0, nullptr, &length);
        EXPECT_EQ(length, static_cast<SQLINTEGER>(c.width));
    }
}

TEST(Attributes, StringValuesAreReadInBytesAndWrittenWithTheirFullLength)
{
    DiagManager diag(std::make_shared<OrvaneTest::RecordingMessageSource>(), orvane_wstring(""), orvane_wstring(""));
    char16_t input[] = u"catalog";
    const auto whole = Attributes::MakeNewAttrData(input, kAttrWstring, SQL_NTS);
    EXPECT_EQ(whole->GetWStringValue().GetAsUTF8(), "catalog");
    // The length counts bytes: 6 bytes are three UTF-16 units, "cat". Below, length 0 gives an
    // empty string while a null pointer gives a null one, and a negative length other than SQL_NTS
    // is refused.
    EXPECT_EQ(Attributes::MakeNewAttrData(input, kAttrWstring, 6)->GetWStringValue().GetAsUTF8(), "cat");
    EXPECT_TRUE(Attributes::MakeNewAttrData(input, kAttrWstring, 0)->GetWStringValue().IsEmpty());
    EXPECT_TRUE(Attributes::MakeNewAttrData(nullptr, kAttrWstring, SQL_NTS)->GetWStringValue().IsNull());
    EXPECT_THROW(Attributes::MakeNewAttrData(input, kAttrWstring, -1), ErrorException);
    EXPECT_THROW(Attributes::MakeNewAttrData(input, static_cast<AttributeType>(1), 0), ErrorException);

    char16_t out[5];
    SQLINTEGER length = 0;
    // The size is 10 bytes, room for four characters and the terminator, so "catalog" is cut to
    // "cata". The length still reports the whole value, 7 * 2 = 14 bytes without the terminator.
    Attributes::ExtractAttrData(&diag, *whole, sizeof out, out, &length);
    EXPECT_EQ(std::u16string(out), u"cata");
    EXPECT_EQ(length, 14);
    EXPECT_TRUE(diag.HasWarning());
    SQLWCHAR state[6];
    ASSERT_EQ(diag.GetDiagRec(1, state, nullptr, nullptr, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(state)), u"01004");
}

TEST(Attributes, ReplaceHandsBackTheOldValue)
{
    AttributeMap map;
    EXPECT_EQ(Attributes::ReplaceAttrData(map, 7, MakeNewUInt32AttributeData(1)), nullptr);
    // Ownership of the replaced value passes to the caller, so it stays readable after the map
    // holds the new one.
    const auto old = Attributes::ReplaceAttrData(map, 7, MakeNewUInt32AttributeData(2));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetUInt32Value(), 1u);
    EXPECT_EQ(map.at(7)->GetUInt32Value(), 2u);
}

TEST(Attributes, ListenersHearEverySetOnceInRegistrationOrder)
{
    TestAttributes source(nullptr);
    TestAttributes first(nullptr);
    TestAttributes second(nullptr);
    source.RegisterListener(&first);
    source.RegisterListener(&second);
    source.RegisterListener(&first); // already there
    source.SetAttribute(0, Bits(5), 0);
    EXPECT_EQ(first.heard, std::vector<std::int32_t>{0});
    EXPECT_EQ(second.heard, std::vector<std::int32_t>{0});
    source.UnregisterListener(&first);
    source.UnregisterListener(&first); // absent: nothing happens
    source.SetAttribute(1, Bits(6), 0);
    // One unregistration was enough although first was registered twice: the repeated registration
    // added no second entry.
    EXPECT_EQ(first.heard.size(), 1u);
    EXPECT_EQ(second.heard, (std::vector<std::int32_t>{0, 1}));
}

// Statement containers register and unregister themselves while the connection's container
// notifies; the list must never change under the walk.
TEST(AttributesThreads, ListenersComeAndGoWhileSetsNotify)
{
    TestAttributes connection(nullptr);
    std::atomic<bool> stop{false};
    std::thread setter([&] {
        for (int i = 0; i < 2000; ++i)
        {
            // Attribute 3 is last set at i = 1999, since 1999 % 4 is 3; the final check relies on
            // this.
            connection.SetAttribute(i % 4, Bits(i), 0);
        }
        // Set after the last notification, so the other threads keep registering for the whole
        // run.
        stop = true;
    });
    std::vector<std::thread> statements;
    for (int t = 0; t < 3; ++t)
    {
        statements.emplace_back([&] {
            while (!stop)
            {
                // Destroyed at the end of each round, so once UnregisterListener returns, the
                // setter must no longer call into it.
                TestAttributes statement(nullptr);
                connection.RegisterListener(&statement);
                connection.UnregisterListener(&statement);
            }
        });
    }
    setter.join();
    for (std::thread& t : statements)
    {
        t.join();
    }
    FilledBuffer value;
    connection.GetAttributeValue(3, value.data(), 0, nullptr);
    EXPECT_EQ(value.As<std::uint32_t>(), 1999u);
}
} // namespace
