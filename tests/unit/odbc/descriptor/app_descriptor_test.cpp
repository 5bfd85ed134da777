// Application descriptors through the handle-level calls: the bookmark record, the unbound and
// missing records, the read-only and driver fields, full-width values, re-typing, copying, the
// listeners of an allocated descriptor and the scan for data-at-execution parameters.
#include "DescriptorTestSupport.h"
#include "odbc/descriptor/AppDescriptor.h"

#include <cstring>
#include <thread>
#include <vector>

namespace
{
using namespace Orvane::ODBC;
using OrvaneTest::Carried;
using OrvaneTest::FilledBuffer;
using OrvaneTest::FirstMessage;
using OrvaneTest::FirstState;

// gtest builds a new fixture for every test, so records, header values and diagnostics never carry
// over from one test to the next. A test drives the handle-level calls on these members and reads
// the outcome from the return code, the header or the descriptor's own DiagManager.
class AppDescriptorTest : public OrvaneTest::DescriptorTest
{
protected:
    // The two descriptors differ in the fourth argument. With true, record 0 can be read from the
    // start; with false, as on m_apd, reading it fails with 07009.
    AppDescriptor m_ard{10, m_source, nullptr, true, nullptr};
    AppDescriptor m_apd{11, m_source, nullptr, false, nullptr};

    // Fits 16-bit fields only, since the call writes at the field's own width and a wider one
    // would run past value. A failed read is reported but does not stop the test; the caller then
    // gets -1, which matches none of the values expected here.
    SQLSMALLINT ReadSmall(AppDescriptor& descriptor, SQLSMALLINT record, SQLSMALLINT field)
    {
        SQLSMALLINT value = -1;
        EXPECT_EQ(descriptor.SQLGetDescFieldW(record, field, &value, 0, nullptr), SQL_SUCCESS);
        return value;
    }
};

TEST_F(AppDescriptorTest, BookmarkRecordAndMissingRecords)
{
    SQLSMALLINT type = 0;
    EXPECT_EQ(m_apd.SQLGetDescFieldW(0, SQL_DESC_TYPE, &type, 0, nullptr), SQL_ERROR);
    EXPECT_EQ(FirstState(m_apd.GetDiagManager()), "07009");
    EXPECT_EQ(FirstMessage(m_apd.GetDiagManager()), "[Test] BookmarkColumnNotSupported");
    EXPECT_EQ(ReadSmall(m_ard, 0, SQL_DESC_TYPE), SQL_C_DEFAULT);

    // Record 0 of a descriptor without one takes the set and keeps nothing.
    EXPECT_EQ(m_apd.SQLSetDescFieldW(0, SQL_DESC_TYPE, Carried(SQL_C_LONG), 0), SQL_SUCCESS);
    // The set reported success, so only the unchanged count shows that no record came of it.
    EXPECT_EQ(m_apd.GetHeader().GetCount(), 0);

    // Writing to record 2 raises the count to 2 although record 1 was never set. Record 1 then
    // reads as a default record instead of failing.
    EXPECT_EQ(m_ard.SQLSetDescFieldW(2, SQL_DESC_CONCISE_TYPE, Carried(SQL_C_LONG), 0), SQL_SUCCESS);
    EXPECT_EQ(ReadSmall(m_ard, 0, SQL_DESC_COUNT), 2);
    EXPECT_EQ(ReadSmall(m_ard, 1, SQL_DESC_TYPE), SQL_C_DEFAULT); // unbound: the default record
    // A number above the count is the end of the data, not an error: 7 against a count of 2 gives
    // SQL_NO_DATA, while a negative number gives SQL_ERROR.
    EXPECT_EQ(m_ard.SQLGetDescFieldW(7, SQL_DESC_TYPE, &type, 0, nullptr), SQL_NO_DATA);
    EXPECT_EQ(m_ard.SQLGetDescFieldW(-1, SQL_DESC_TYPE, &type, 0, nullptr), SQL_ERROR);
    EXPECT_EQ(FirstState(m_ard.GetDiagManager()), "07009");
    // A negative count would name no record list.
    EXPECT_EQ(m_ard.SQLSetDescFieldW(0, SQL_DESC_COUNT, Carried(-3), 0), SQL_ERROR);
    EXPECT_EQ(FirstState(m_ard.GetDiagManager()), "07009");
    // The refused count leaves the header as it was, so records 1 and 2 are still in range.
    EXPECT_EQ(m_ard.GetHeader().GetCount(), 2);
}

TEST_F(AppDescriptorTest, FieldErrors)
{
    // Several rows share a SQLSTATE, so the message key is what tells the reasons apart: HY091
    // covers both a read-only field and an unknown one. The SQL_DATETIME row fails because record
    // 1 has no interval code yet; TypesAndBindings sets the code first and the same write
    // succeeds. In the 64-bit row the low 32 bits of 1 << 40 are all zero, so a cut value would
    // pass for a plain 0.
    const OrvaneTest::FieldErrorCase rows[] = {
        {SQL_DESC_NUM_PREC_RADIX, Carried(10), "HY091", "[Test] ReadOnlyDescField"},
        {SQL_DESC_ALLOC_TYPE, Carried(1), "HY091", "[Test] ReadOnlyDescField"},
        {SQL_DESC_MAXIMUM_SCALE, Carried(1), "HY091", "[Test] InvalidDescFieldIdent"},
        {SQL_DESC_NAME, nullptr, "HY091", "[Test] InvalidDescFieldIdent"},
        {kDescEncodingField, Carried(119), "HY000", "[Test] InvalidEncodingType"},
        {SQL_DESC_CONCISE_TYPE, Carried(SQL_INTEGER + 1000), "HY021", "[Test] IllegalDescConciseType"},
        {SQL_DESC_TYPE, Carried(SQL_DATETIME), "HY021", "[Test] InvalidDatetimeCodeIdent"},
        // A 32-bit field refuses a value it cannot hold instead of cutting it.
        {SQL_DESC_DATETIME_INTERVAL_PRECISION, Carried(std::int64_t{1} << 40), "HY024",
         "[Test] InvalidAttrVal"},
        {SQL_DESC_OCTET_LENGTH, Carried(-5), "HY090", "[Test] InvalidStrOrBuffLen"},
    };
    // All rows write to record 1 of the same descriptor, and the helpers read only the first
    // diagnostic. A row whose state differs from the one before therefore passes only if the
    // failing call replaced the older records.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(m_ard.SQLSetDescFieldW(1, row.field, row.value, 0), SQL_ERROR);
        EXPECT_EQ(FirstState(m_ard.GetDiagManager()), row.state);
        EXPECT_EQ(FirstMessage(m_ard.GetDiagManager()), row.message);
    }
    // The earlier refusals do not block record 1: a valid encoding is still accepted and reads
    // back as a 32-bit value.
    EXPECT_EQ(m_ard.SQLSetDescFieldW(1, kDescEncodingField, Carried(118), 0), SQL_SUCCESS);
    SQLINTEGER encoding = 0;
    EXPECT_EQ(m_ard.SQLGetDescFieldW(1, kDescEncodingField, &encoding, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(encoding, 118);
}

// A SQL_C_NUMERIC record's precision is checked when its data pointer is set: SQL_NUMERIC_STRUCT
// holds 1 to 38 digits.
TEST_F(AppDescriptorTest, NumericPrecisionAboveItsStructIsRefused)
{
    SQL_NUMERIC_STRUCT value{};
    // 38 is the largest precision accepted, 39 is one past it and -1 lies below the range. The
    // accepted case runs first, so the refused ones meet a record that is already bound.
    for (const auto& [precision, state] : {std::pair<SQLSMALLINT, const char*>{38, ""}, {39, "HY104"}, {-1, "HY104"}})
    {
        SCOPED_TRACE(precision);
        const SQLRETURN rc = m_apd.SQLSetDescRec(1, SQL_C_NUMERIC, 0, sizeof value, precision, 0, &value, nullptr,
                                                 nullptr);
        // The diagnostic is looked at only for the refused precisions, as success has no state to
        // compare.
        EXPECT_EQ(rc, *state == '\0' ? SQL_SUCCESS : SQL_ERROR);
        if (*state != '\0')
        {
            EXPECT_EQ(FirstState(m_apd.GetDiagManager()), state);
        }
    }
}

// SQLLEN and SQLULEN fields and pointers keep all 64 bits both ways; BIND_TYPE is the
// SQLINTEGER the application reads.
TEST_F(AppDescriptorTest, FullWidthValues)
{
    // The value is 8589934597, which needs 34 bits. Its low 32 bits are just 5, so a narrowing
    // anywhere on the way in or out would show up as 5.
    const SQLLEN big = (SQLLEN{1} << 33) + 5;
    ASSERT_EQ(m_ard.SQLSetDescFieldW(1, SQL_DESC_CONCISE_TYPE, Carried(SQL_C_CHAR), 0), SQL_SUCCESS);
    ASSERT_EQ(m_ard.SQLSetDescFieldW(1, SQL_DESC_OCTET_LENGTH, Carried(big), 0), SQL_SUCCESS);
    ASSERT_EQ(m_ard.SQLSetDescFieldW(0, SQL_DESC_ARRAY_SIZE, Carried(big), 0), SQL_SUCCESS);
    SQLLEN indicator = 0;
    ASSERT_EQ(m_ard.SQLSetDescFieldW(1, SQL_DESC_INDICATOR_PTR, &indicator, SQL_IS_POINTER), SQL_SUCCESS);
    struct Row
    {
        SQLSMALLINT record, field;
        std::uint64_t expected;
    };
    const Row rows[] = {
        {1, SQL_DESC_OCTET_LENGTH, static_cast<std::uint64_t>(big)},
        {0, SQL_DESC_ARRAY_SIZE, static_cast<std::uint64_t>(big)},
        {1, SQL_DESC_INDICATOR_PTR, reinterpret_cast<std::uint64_t>(&indicator)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.field);
        FilledBuffer out;
        SQLINTEGER length = 0;
        // The buffer length passed is 0, yet eight bytes come back: these fields are written at
        // their fixed width whatever the caller states, and the width is reported through length.
        EXPECT_EQ(m_ard.SQLGetDescFieldW(row.record, row.field, out.data(), 0, &length), SQL_SUCCESS);
        EXPECT_EQ(out.As<std::uint64_t>(), row.expected);
        EXPECT_EQ(length, 8);
    }
    ASSERT_EQ(m_ard.SQLSetDescFieldW(0, SQL_DESC_BIND_TYPE, Carried(24), 0), SQL_SUCCESS);
    FilledBuffer bindType;
    SQLINTEGER length = 0;
    EXPECT_EQ(m_ard.SQLGetDescFieldW(0, SQL_DESC_BIND_TYPE, bindType.data(), 0, &length), SQL_SUCCESS);
    // The value alone could not prove the width, because on a little-endian machine an eight-byte
    // write of 24 also reads as 24 through a SQLINTEGER. Counting the bytes written catches a
    // write that would overrun the application's four-byte variable.
    EXPECT_EQ(bindType.WrittenPrefix(), 4u);
    EXPECT_EQ(bindType.As<SQLINTEGER>(), 24);
    EXPECT_EQ(length, 4);
    // The statement attributes read the header at SQLULEN width.
    FilledBuffer attribute;
    // The same stored bind type has two widths on the way out: 4 bytes through SQLGetDescFieldW
    // above, 8 bytes through this call. A change to one path must not alter the other.
    m_ard.GetHeaderField(SQL_DESC_BIND_TYPE, attribute.data(), nullptr);
    EXPECT_EQ(attribute.As<SQLULEN>(), 24u);
}

TEST_F(AppDescriptorTest, TypesAndBindings)
{
    char buffer[8];
    ASSERT_EQ(m_ard.SQLSetDescFieldW(3, SQL_DESC_CONCISE_TYPE, Carried(SQL_C_LONG), 0), SQL_SUCCESS);
    ASSERT_EQ(m_ard.SQLSetDescFieldW(3, SQL_DESC_DATA_PTR, buffer, SQL_IS_POINTER), SQL_SUCCESS);
    EXPECT_EQ(m_ard.GetPointerField(3, SQL_DESC_DATA_PTR), buffer);
    EXPECT_EQ(m_ard.GetHeader().GetCount(), 3);
    // Re-typing a record unbinds its data pointer.
    ASSERT_EQ(m_ard.SQLSetDescFieldW(3, SQL_DESC_CONCISE_TYPE, Carried(SQL_C_SHORT), 0), SQL_SUCCESS);
    // The old address was bound for a SQL_C_LONG; keeping it would let data of the new type go to
    // a buffer the application never offered for it.
    EXPECT_EQ(m_ard.GetPointerField(3, SQL_DESC_DATA_PTR), nullptr);
    // DATETIME takes its concise type from the interval code set first.
    ASSERT_EQ(m_ard.SQLSetDescFieldW(2, SQL_DESC_DATETIME_INTERVAL_CODE, Carried(3), 0), SQL_SUCCESS);
    ASSERT_EQ(m_ard.SQLSetDescFieldW(2, SQL_DESC_TYPE, Carried(SQL_DATETIME), 0), SQL_SUCCESS);
    // Interval code 3 with the verbose type SQL_DATETIME yields the timestamp type. The verbose
    // type stays SQL_DATETIME, so the two fields read differently.
    EXPECT_EQ(ReadSmall(m_ard, 2, SQL_DESC_CONCISE_TYPE), SQL_TYPE_TIMESTAMP);
    EXPECT_EQ(ReadSmall(m_ard, 2, SQL_DESC_TYPE), SQL_DATETIME);

    // The count follows the highest record still set. Dropping 3 leaves 2, and dropping 2 leaves 0
    // rather than 1, because record 1 was never set. The bookmark record is outside the count and
    // survives both drops.
    m_ard.DropRecord(3);
    EXPECT_EQ(m_ard.GetHeader().GetCount(), 2);
    m_ard.DropRecord(2);
    EXPECT_EQ(m_ard.GetHeader().GetCount(), 0);
    EXPECT_TRUE(m_ard.HasRecord(0));

    ASSERT_EQ(m_ard.SQLSetDescRec(1, SQL_C_CHAR, 0, 16, 0, 0, buffer, nullptr, nullptr), SQL_SUCCESS);
    SQLSMALLINT type = 0;
    SQLLEN length = 0;
    // Output arguments the caller does not want may be null; only the type and the length are
    // filled here.
    EXPECT_EQ(m_ard.SQLGetDescRecW(1, nullptr, 0, nullptr, &type, nullptr, &length, nullptr, nullptr, nullptr),
              SQL_SUCCESS);
    EXPECT_EQ(type, SQL_C_CHAR);
    EXPECT_EQ(length, 16);
    // The count is 1 at this point, so record 4 lies past the end.
    EXPECT_EQ(m_ard.SQLGetDescRecW(4, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr, nullptr, nullptr),
              SQL_NO_DATA);
}

TEST_F(AppDescriptorTest, CopyDescCopiesHeaderAndBindings)
{
    char data[4];
    SQLLEN indicator = 0;
    // Only record 2 is bound, which leaves a gap at record 1 for the copy to reproduce.
    ASSERT_EQ(m_ard.SQLSetDescRec(2, SQL_C_SLONG, 0, 4, 0, 0, data, &indicator, &indicator), SQL_SUCCESS);
    ASSERT_EQ(m_ard.SQLSetDescFieldW(0, SQL_DESC_ARRAY_SIZE, Carried(5), 0), SQL_SUCCESS);
    ExplicitAppDescriptor target(12, m_source, nullptr, nullptr);
    // The target starts with more records than the source, so a copy that merely merged would
    // leave the count at 4 instead of 2.
    ASSERT_EQ(target.SQLSetDescFieldW(4, SQL_DESC_CONCISE_TYPE, Carried(SQL_C_CHAR), 0), SQL_SUCCESS);
    ASSERT_EQ(target.SQLCopyDesc(m_ard), SQL_SUCCESS);
    EXPECT_EQ(target.GetHeader().GetCount(), 2);
    EXPECT_EQ(target.GetHeader().GetArraySize(), 5u);
    // The gap is copied as a gap: record 1 counts as in range but is not created in the target.
    EXPECT_FALSE(target.HasRecord(1));
    EXPECT_EQ(target.GetIntegerField(2, SQL_DESC_CONCISE_TYPE), SQL_C_SLONG);
    // The copy takes the addresses, not what they point to. Both descriptors now refer to the same
    // application buffers, which must outlive the use of either.
    EXPECT_EQ(target.GetPointerField(2, SQL_DESC_DATA_PTR), data);
    EXPECT_EQ(target.GetPointerField(2, SQL_DESC_INDICATOR_PTR), &indicator);
    // A copy onto itself leaves the descriptor as it was.
    ASSERT_EQ(m_ard.SQLCopyDesc(m_ard), SQL_SUCCESS);
    // Source and target are one object here, so a copy that cleared its target before reading
    // would lose this binding.
    EXPECT_EQ(m_ard.GetPointerField(2, SQL_DESC_DATA_PTR), data);
}

TEST_F(AppDescriptorTest, AllocatedDescriptorTellsItsStatementsWhenFreed)
{
    // The statements are declared before the descriptor because freeing it calls DropDescriptor on
    // each registered one, so they have to be alive at that moment.
    OrvaneTest::FakeDescriptorStatement first;
    OrvaneTest::FakeDescriptorStatement second;
    auto allocated = std::make_unique<ExplicitAppDescriptor>(13, m_source, nullptr, nullptr);
    EXPECT_TRUE(allocated->IsUserAllocated());
    EXPECT_TRUE(allocated->IsExplicit());
    EXPECT_FALSE(m_ard.IsExplicit());
    EXPECT_EQ(allocated->GetHeader().GetAllocType(), SQL_DESC_ALLOC_USER);
    allocated->RegisterListener(first);
    allocated->RegisterListener(second);
    // Registering the same statement again is absorbed: the listener count stays at 2 and the
    // statement is told once.
    allocated->RegisterListener(second);
    EXPECT_EQ(allocated->GetListenerCount(), 2u);
    // Taken before the reset, since the pointer is only compared afterwards and never followed.
    Descriptor* address = allocated.get();
    allocated.reset();
    ASSERT_EQ(first.dropped.size(), 1u);
    EXPECT_EQ(first.dropped[0], address);
    EXPECT_EQ(second.dropped.size(), 1u);
    // Only an explicitly allocated descriptor keeps listeners; this one reports IsExplicit() as
    // false and throws instead.
    EXPECT_THROW(m_ard.RegisterListener(first), Orvane::Support::ErrorException);
}

// Parameters sent at execution: skipped rows, NULL before data-at-execution, and column-wise
// indicators one SQLLEN apart in buffers that end at their last byte.
TEST_F(AppDescriptorTest, DataAtExecutionScan)
{
    auto lengths = std::make_unique<SQLLEN[]>(3);
    auto values = std::make_unique<SQLINTEGER[]>(3);
    for (int i = 0; i < 3; ++i)
    {
        lengths[i] = SQL_DATA_AT_EXEC;
    }
    // Parameter 1 is NULL in the first row, has a plain length of 4 in the second and is sent at
    // execution in the third. SQL_LEN_DATA_AT_EXEC(10) is -110, so the scan has to recognise the
    // whole range of such lengths and not just SQL_DATA_AT_EXEC, which is -2.
    auto nullFirst = std::make_unique<SQLLEN[]>(3);
    nullFirst[0] = SQL_NULL_DATA;
    nullFirst[1] = 4;
    nullFirst[2] = SQL_LEN_DATA_AT_EXEC(10);
    SQLUSMALLINT operations[3] = {SQL_PARAM_PROCEED, SQL_PARAM_IGNORE, SQL_PARAM_PROCEED};
    ASSERT_EQ(m_apd.SQLSetDescRec(1, SQL_C_SLONG, 0, 4, 0, 0, values.get(), nullFirst.get(), nullFirst.get()),
              SQL_SUCCESS);
    // Parameter 2 is marked for execution in every row and has no indicator pointer, so its length
    // array alone must be enough.
    ASSERT_EQ(m_apd.SQLSetDescRec(2, SQL_C_SLONG, 0, 4, 0, 0, values.get(), lengths.get(), nullptr), SQL_SUCCESS);
    ASSERT_EQ(m_apd.SQLSetDescFieldW(0, SQL_DESC_ARRAY_SIZE, Carried(3), 0), SQL_SUCCESS);
    ASSERT_EQ(m_apd.SQLSetDescFieldW(0, SQL_DESC_ARRAY_STATUS_PTR, operations, SQL_IS_POINTER), SQL_SUCCESS);
    m_apd.CaptureBindOffset();

    struct Found
    {
        SQLULEN row, processed;
        SQLUSMALLINT parameter;
    };
    // In row 1 parameter 1 is NULL, so parameter 2 is the first hit. Row 2 is ignored although
    // parameter 2 is marked there. Row 3 yields both parameters in order. The processed number
    // counts only rows that are not ignored, hence 2 at row 3.
    const Found expected[] = {{1, 1, 2}, {3, 2, 1}, {3, 2, 2}};
    SQLUSMALLINT parameter = 0;
    SQLULEN row = 0;
    SQLULEN processed = 0;
    bool first = true;
    for (const Found& want : expected)
    {
        // The first call passes true to start the scan; later ones pass false with the same three
        // variables to go on from the last hit.
        ASSERT_TRUE(m_apd.FindNextDataAtExecParam(first, parameter, row, processed));
        first = false;
        EXPECT_EQ(row, want.row);
        EXPECT_EQ(processed, want.processed);
        EXPECT_EQ(parameter, want.parameter);
    }
    EXPECT_FALSE(m_apd.FindNextDataAtExecParam(false, parameter, row, processed));
    // Running out of parameters leaves row at the last row of the array, not one past it.
    EXPECT_EQ(row, 3u);
}

// Row-wise binding with a bind offset: both pointers and the data move by the row size.
TEST_F(AppDescriptorTest, RowWisePositionWithBindOffset)
{
    struct Row
    {
        SQLINTEGER value;
        SQLLEN length;
    };
    // Four elements for an array of three: the bind offset moves the start to rows[1], so logical
    // rows 1 to 3 are rows[1] to rows[3]. The array is zero-initialised, so rows[3] holds the only
    // marked length.
    auto rows = std::make_unique<Row[]>(4);
    rows[3].length = SQL_DATA_AT_EXEC;
    SQLLEN offset = static_cast<SQLLEN>(sizeof(Row));
    ASSERT_EQ(m_apd.SQLSetDescRec(1, SQL_C_SLONG, 0, 4, 0, 0, &rows[0].value, &rows[0].length, &rows[0].length),
              SQL_SUCCESS);
    // A non-zero bind type is the distance between rows in bytes and selects row-wise binding.
    // Without it the lengths would be sought one SQLLEN apart, as in the column-wise scan.
    ASSERT_EQ(m_apd.SQLSetDescFieldW(0, SQL_DESC_BIND_TYPE, Carried(sizeof(Row)), 0), SQL_SUCCESS);
    ASSERT_EQ(m_apd.SQLSetDescFieldW(0, SQL_DESC_ARRAY_SIZE, Carried(3), 0), SQL_SUCCESS);
    ASSERT_EQ(m_apd.SQLSetDescFieldW(0, SQL_DESC_BIND_OFFSET_PTR, &offset, SQL_IS_POINTER), SQL_SUCCESS);
    // Called after the offset pointer is set and before the scan, so that the offset is in effect
    // when the addresses are worked out.
    m_apd.CaptureBindOffset();
    EXPECT_EQ(m_apd.GetBindOffsetInEffect(), offset);
    SQLUSMALLINT parameter = 0;
    SQLULEN row = 0;
    SQLULEN processed = 0;
    ASSERT_TRUE(m_apd.FindNextDataAtExecParam(true, parameter, row, processed));
    EXPECT_EQ(row, 3u);
    AppDescriptorRecord* record = m_apd.FindRecord(1);
    ASSERT_NE(record, nullptr);
    // The scan leaves the record positioned on the hit. With a 16-byte Row, both addresses lie 16
    // + 2 * 16 = 48 bytes past the bound ones, which is rows[3].
    EXPECT_EQ(record->GetCurrentOctetLength(), &rows[3].length);
    EXPECT_EQ(record->GetCData().GetTargetAddress(), &rows[3].value);
}

// Rows of a packed layout leave the lengths unaligned (a client laying out a parameter array by
// described sizes): they are read where they are.
TEST_F(AppDescriptorTest, DataAtExecutionScanReadsUnalignedRowWiseLengths)
{
    constexpr std::size_t kRowSize = 21; // 5 bytes of text, then its indicator and its length
    std::vector<unsigned char> rows(3 * kRowSize + 8, 0);
    // Each pair is an indicator and a length, bound through separate pointers. In the third row
    // the indicator is a plain 5 and only the length carries the mark, so a scan that looked at
    // the indicator alone would find nothing.
    const SQLLEN lengths[3][2] = {{SQL_NULL_DATA, SQL_NULL_DATA}, {5, 5}, {5, SQL_LEN_DATA_AT_EXEC(5)}};
    for (std::size_t r = 0; r < 3; ++r)
    {
        // Copied bytewise because storing through a misaligned SQLLEN pointer is undefined. The
        // third length starts at byte 2 * 21 + 13 = 55, which is the bound address base + 12 moved
        // on by two rows.
        std::memcpy(&rows[r * kRowSize + 5], &lengths[r][0], sizeof(SQLLEN));
        std::memcpy(&rows[r * kRowSize + 13], &lengths[r][1], sizeof(SQLLEN));
    }
    auto* base = rows.data() + 1; // odd, whatever the vector's alignment
    ASSERT_EQ(m_apd.SQLSetDescRec(1, SQL_C_CHAR, 0, 5, 0, 0, base, reinterpret_cast<SQLLEN*>(base + 12),
                                  reinterpret_cast<SQLLEN*>(base + 4)),
              SQL_SUCCESS);
    ASSERT_EQ(m_apd.SQLSetDescFieldW(0, SQL_DESC_BIND_TYPE, Carried(kRowSize), 0), SQL_SUCCESS);
    ASSERT_EQ(m_apd.SQLSetDescFieldW(0, SQL_DESC_ARRAY_SIZE, Carried(3), 0), SQL_SUCCESS);
    m_apd.CaptureBindOffset();
    SQLUSMALLINT parameter = 0;
    SQLULEN row = 0;
    SQLULEN processed = 0;
    ASSERT_TRUE(m_apd.FindNextDataAtExecParam(true, parameter, row, processed));
    EXPECT_EQ(row, 3u);
    EXPECT_EQ(parameter, 1u);
    // The only parameter was found in the last row, so the next call ends the scan.
    EXPECT_FALSE(m_apd.FindNextDataAtExecParam(false, parameter, row, processed));
}

// Two descriptors are always locked in one order, whichever way round the pair is named.
TEST_F(AppDescriptorTest, PairLockTakesOneOrder)
{
    AppDescriptor other(20, m_source, nullptr, true, nullptr);
    // The lock is released at the end of each pass, and the many passes give the two threads
    // repeated chances to meet halfway through taking the pair. Without a fixed order each could
    // hold one descriptor and wait for the other.
    auto loop = [&](Descriptor& a, Descriptor& b) {
        for (int i = 0; i < 2000; ++i)
        {
            DescriptorPairLock lock(a, b);
        }
    };
    // std::thread copies its arguments, so std::ref is needed to hand the loop the descriptors
    // themselves.
    std::thread one(loop, std::ref<Descriptor>(m_ard), std::ref<Descriptor>(other));
    std::thread two(loop, std::ref<Descriptor>(other), std::ref<Descriptor>(m_ard));
    // There is no expectation to fail: a deadlock shows as a join that never returns. Both joins
    // must also come before other goes out of scope.
    one.join();
    two.join();
}
} // namespace
