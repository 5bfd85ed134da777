/*
 * Checks the value holders on the SQL side and the descriptors of application buffers on the C
 * side. SQL values are made by passing type metadata to a factory, and the tests then look at
 * their size, initial bytes and resizing, and at which of them accept an outside buffer.
 * Descriptors are tested alone for address, length and reset behaviour, then through a pool that
 * hands them out again, also from several threads. The metadata behind each SQL value is owned by
 * the fixture and outlives the values made in a test.
 */
#include "TypedDataTestSupport.h"
#include "support/exceptions/InvalidArgumentException.h"
#include "support/exceptions/SupportException.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlCDataPool.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWGuid.h"
#include "support/typed_data/TDWTimestamp.h"

#include <cstring>
#include <thread>
#include <vector>

using namespace Orvane::Support;

namespace
{
class SqlDataTest : public TypedDataTest
{
protected:
    // Means "leave the metadata's length as created". Zero cannot serve for this because a test
    // asks for a length of zero.
    static constexpr std::uint32_t kDefaultLength = 0xFFFFFFFF;

    // The factory receives only a raw pointer, so the metadata is stored in m_metadata first.
    // Later calls may reallocate the vector, but that moves the owning pointers and not the
    // objects they point to.
    std::unique_ptr<SqlData> Make(std::int16_t code, std::uint32_t length = kDefaultLength,
                                  bool attached = false, bool isUnsigned = false)
    {
        m_metadata.push_back(TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(
            code, isUnsigned, attached));
        if (length != kDefaultLength)
        {
            m_metadata.back()->SetLengthOrIntervalPrecision(length);
        }
        return TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(m_metadata.back().get());
    }

    std::vector<std::unique_ptr<SqlTypeMetadata>> m_metadata;
};

using SqlCDataTest = TypedDataTest;
} // namespace

TEST_F(SqlDataTest, HoldsEachTypeInItsOwnSize)
{
    struct Case
    {
        std::int16_t code;
        bool isUnsigned;
        std::int32_t length;
    };
    for (const Case& c :
         {Case{-7, false, 1}, Case{-6, false, 1}, Case{-6, true, 1}, Case{5, false, 2}, Case{4, true, 4},
          Case{7, false, 4}, Case{-5, false, 8}, Case{8, false, 8}, Case{6, false, 8}, Case{2, false, 68},
          Case{91, false, 6}, Case{92, false, 12}, Case{93, false, 16}, Case{103, false, 8},
          Case{106, false, 12}, Case{109, false, 16}, Case{112, false, 20}, Case{110, false, 24},
          Case{-11, false, 20}})
    {
        const auto value = Make(c.code, kDefaultLength, false, c.isUnsigned);
        EXPECT_EQ(value->GetLength(), c.length) << c.code;
        EXPECT_FALSE(value->IsNull());
        // Every byte of a fresh value is defined: zero, or the documented initial value.
        const auto* bytes = static_cast<const std::uint8_t*>(value->GetBuffer());
        // These two types start at 1900 rather than at all zeros, so their fields are checked
        // separately below.
        if (c.code != 91 && c.code != 93)
        {
            for (std::int32_t i = 0; i < c.length; ++i)
            {
                ASSERT_EQ(bytes[i], c.code == 2 && i == 64 ? 1 : 0) << c.code << " byte " << i;
            }
        }
        // Fixed-size values ignore a new length without throwing, whereas attaching a buffer to
        // them is an error.
        value->SetLength(1000);
        EXPECT_EQ(value->GetLength(), c.length);
        EXPECT_THROW(value->AttachBuffer(nullptr, 0), InvalidOperationException);
    }
    const auto date = Make(91);
    const auto* d = static_cast<const TDWDate*>(date->GetBuffer());
    EXPECT_EQ(d->Year, 1900);
    EXPECT_EQ(d->Month, 1);
    EXPECT_EQ(d->Day, 1);
    const auto timestamp = Make(93);
    const auto* t = static_cast<const TDWTimestamp*>(timestamp->GetBuffer());
    EXPECT_EQ(t->Year, 1900);
    EXPECT_EQ(t->Hour, 0);
    EXPECT_EQ(t->Fraction, 0u);

    SqlTypeMetadata none;
    try
    {
        // Default-constructed metadata names no type the factory supports, so creation must throw
        // and not return an empty pointer.
        TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(&none);
        FAIL();
    }
    catch (const SupportException& e)
    {
        EXPECT_EQ(e.GetMessageKeyOrText().GetAsUTF8(), "SQLTDWTypeNotSupported");
        EXPECT_EQ(e.GetMessageParameters()[0].GetAsUTF8(), "79");
    }
}

TEST_F(SqlDataTest, OwnedCharacterDataGrows)
{
    auto value = Make(12, 1000);
    auto* owned = dynamic_cast<SqlVarLengthOwnedType*>(value.get());
    ASSERT_NE(owned, nullptr);
    // The first allocation stays at 256 bytes although the declared length is 1000; the buffer
    // grows when a longer length is set.
    EXPECT_EQ(owned->GetCapacity(), 256u);
    owned->SetLength(300);
    EXPECT_EQ(owned->GetCapacity(), 512u);
    EXPECT_EQ(owned->GetLength(), 300);
    std::memset(owned->GetBuffer(), 'x', 300);
    // Shrinking changes only the length and keeps the 512 bytes.
    owned->SetLength(100);
    EXPECT_EQ(owned->GetCapacity(), 512u);
    EXPECT_EQ(owned->GetLength(), 100);
    owned->SetLength(70000);
    // A large request gets exactly its own size: 70000, not the next power of two.
    EXPECT_EQ(owned->GetCapacity(), 70000u);
    EXPECT_THROW(owned->SetLength(-1), InvalidArgumentException);
    // The rejected length must leave the previous one in place.
    EXPECT_EQ(owned->GetLength(), 70000);
    EXPECT_THROW(owned->AttachBuffer(nullptr, 0), InvalidOperationException);

    auto empty = Make(-3, 0);
    auto* small = dynamic_cast<SqlVarLengthOwnedType*>(empty.get());
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetCapacity(), 0u);
    small->SetLength(3);
    EXPECT_EQ(small->GetCapacity(), 4u);
    EXPECT_NE(small->GetBuffer(), nullptr);

    auto attached = Make(-9, 10, true);
    char16_t text[] = u"abc";
    ASSERT_NE(dynamic_cast<SqlVarLengthAttachedType*>(attached.get()), nullptr);
    // The length is in bytes: three char16_t units make 6, without the terminator. The value
    // returns the caller's own pointer, and SetLength is refused, the reverse of the owned case.
    attached->AttachBuffer(text, 6);
    EXPECT_EQ(attached->GetBuffer(), text);
    EXPECT_EQ(attached->GetLength(), 6);
    EXPECT_THROW(attached->SetLength(3), InvalidOperationException);
}

TEST_F(SqlCDataTest, DescribesTheApplicationBuffer)
{
    SqlCData data(SQL_C_SLONG);
    EXPECT_EQ(data.GetMetadata().GetTDWType(), TDW_C_SLONG);
    EXPECT_TRUE(data.HasBuffer());
    // With no base address the target is null, even though the descriptor says it has a buffer.
    EXPECT_EQ(data.GetTargetAddress(), nullptr);
    char buffer[64];
    data.SetBaseAddress(buffer);
    data.SetOffset(16);
    EXPECT_EQ(data.GetTargetAddress(), buffer + 16);
    // Clearing the flag hides the target address while base and offset are still set.
    data.SetHasBuffer(false);
    EXPECT_EQ(data.GetTargetAddress(), nullptr);

    // Lengths keep their 64-bit width; the 32-bit octet length of the metadata is capped.
    data.SetBufferLength(SQLLEN{5} << 32);
    EXPECT_EQ(data.GetBufferLength(), SQLLEN{5} << 32);
    EXPECT_EQ(data.GetMetadata().GetOctetLength(), INT32_MAX);
    data.SetLengthOrIndicator(SQLLEN{3} << 40);
    EXPECT_EQ(data.GetLengthOrIndicator(), SQLLEN{3} << 40);
    data.SetBufferLength(-4);
    EXPECT_EQ(data.GetMetadata().GetOctetLength(), 0);

    data.SetNull(true);
    data.SetBufferLength(40);
    SqlCTypeMetadata* before = &data.GetMetadata();
    // Resetting to the same C type reuses the metadata object. It clears the null flag and the
    // offset and turns the buffer flag back on, but the buffer length of 40 survives.
    data.Reset(SQL_C_SLONG);
    EXPECT_EQ(&data.GetMetadata(), before);
    EXPECT_FALSE(data.IsNull());
    EXPECT_TRUE(data.HasBuffer());
    EXPECT_EQ(data.GetOffset(), 0);
    EXPECT_EQ(data.GetBufferLength(), 40);
    data.Reset(SQL_C_CHAR);
    EXPECT_EQ(data.GetMetadata().GetTDWType(), TDW_C_CHAR);
}

TEST_F(SqlCDataTest, PoolRecyclesDescriptors)
{
    {
        SqlCDataPool pool;
        EXPECT_EQ(SqlCDataPool::GetInstance(), &pool);
        auto first = pool.Acquire(SQL_C_SLONG);
        EXPECT_EQ(first->GetMetadata().GetCType(), SQL_C_SLONG);
        // The raw address is taken before ownership moves into the pool, so that the next Acquire
        // can be recognised as returning the same object.
        SqlCData* address = first.get();
        first->SetNull(true);
        pool.Release(std::move(first));
        EXPECT_EQ(pool.GetIdleCount(), 1u);
        auto again = pool.Acquire(SQL_C_DOUBLE);
        EXPECT_EQ(again.get(), address);
        EXPECT_EQ(again->GetMetadata().GetTDWType(), TDW_C_DOUBLE);
        // A recycled descriptor must carry no state from its last user, here the null flag set
        // before the release.
        EXPECT_FALSE(again->IsNull());
        EXPECT_EQ(pool.GetIdleCount(), 0u);
        pool.Release(std::move(again));

        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
        {
            threads.emplace_back(
                [&pool]
                {
                    for (int i = 0; i < 200; ++i)
                    {
                        // Each thread holds at most one descriptor at a time. With the one already
                        // idle, that bounds the pool at five afterwards.
                        pool.Release(pool.Acquire(i % 2 ? SQL_C_CHAR : SQL_C_SSHORT));
                    }
                });
        }
        for (auto& thread : threads)
        {
            // The threads use the pool by reference, so they must finish before it is counted and
            // destroyed.
            thread.join();
        }
        EXPECT_GE(pool.GetIdleCount(), 1u);
        EXPECT_LE(pool.GetIdleCount(), 5u);
    }
    // The pool registers itself as the instance only while it lives, so this check has to stand
    // outside its scope.
    EXPECT_EQ(SqlCDataPool::GetInstance(), nullptr);
}
