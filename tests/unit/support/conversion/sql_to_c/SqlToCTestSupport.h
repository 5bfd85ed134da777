// What the SQL-to-C converter tests share: the typed-data objects and the encodings a converter is
// made under, type descriptions by their TDW names, text in an encoding, results as SQLSTATEs.
#pragma once

#include "../KernelTestSupport.h"
#include "support/text/orvane_wstring.h"
#include "support/typed_data/ConversionResult.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypeFacts.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/typed_data/TypedDataObjectFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Orvane::Support::Testing
{
// The typed-data objects once per suite; UTF-16LE wide buffers and UTF-8 narrow ones per test.
class SqlToCTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TypedDataObjectFactory factory;
        TypedDataGlobals::Install(factory);
    }

    void SetUp() override
    {
        m_driverManager = orvane_wstring::GetDriverManagerEncoding();
        m_ansi = orvane_wstring::GetAnsiEncoding();
        orvane_wstring::SetDriverManagerEncoding(kEncUtf16Le);
        orvane_wstring::InitializeAnsiEncoding(kEncUtf8);
    }

    void TearDown() override
    {
        orvane_wstring::SetDriverManagerEncoding(m_driverManager);
        orvane_wstring::InitializeAnsiEncoding(m_ansi);
        FormattingFlags::Set(FormattingFlags{});
    }

private:
    EncodingType m_driverManager = kEncUtf16Le;
    EncodingType m_ansi = kEncUtf8;
};

// The index whose enumerator is the prefix and the name (TDW_SQL_ + SINTEGER, TDW_C_ + SLONG).
inline TDWType IndexNamed(std::string_view prefix, std::string_view name)
{
    for (std::int32_t index = 0; index < kTDWTypeCount; ++index)
    {
        const std::string_view enumerator = TypeFacts::Enumerator(index);
        if (enumerator.size() == prefix.size() + name.size() && enumerator.starts_with(prefix) &&
            enumerator.ends_with(name))
        {
            return static_cast<TDWType>(index);
        }
    }
    throw std::invalid_argument("no type " + std::string(prefix) + std::string(name));
}
inline TDWType SqlIndexNamed(std::string_view name)
{
    return IndexNamed("TDW_SQL_", name);
}
inline TDWType CIndexNamed(std::string_view name)
{
    return IndexNamed("TDW_C_", name);
}

// The standard description of an SQL type index, in its own signedness.
inline std::unique_ptr<SqlTypeMetadata> MakeSqlMetadata(TDWType index)
{
    auto metadata = TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(
        TypeFacts::OdbcCode(index), TypeFacts::IsUnsigned(index));
    EXPECT_EQ(metadata->GetTDWType(), index);
    return metadata;
}

// A target of a C index; the plain SQL_C_TINYINT, SQL_C_SHORT and SQL_C_LONG keep their own index,
// and an index without an ODBC code (SQL_C_XML) is a character buffer of that index.
inline std::unique_ptr<SqlCData> MakeTarget(TDWType index)
{
    const std::int16_t code = TypeFacts::OdbcCode(index);
    auto target = std::make_unique<SqlCData>(code != 0 ? code : std::int16_t{SQL_C_CHAR});
    target->GetMetadata().SetTDWType(index);
    return target;
}

// A value holder of the metadata's type.
inline std::unique_ptr<SqlData> MakeValue(const SqlTypeMetadata& metadata)
{
    return TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(&metadata);
}

// Code points in UTF-8, UTF-16, UTF-32 (little- or big-endian) or ISO-8859-1.
inline std::string Encode(std::u32string_view text, EncodingType encoding)
{
    std::string out;
    const auto unit = [&](std::uint32_t value, int bytes, bool big)
    {
        for (int i = 0; i < bytes; ++i)
        {
            const int shift = 8 * (big ? bytes - 1 - i : i);
            out.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    };
    for (const char32_t c : text)
    {
        switch (encoding)
        {
        case kEncUtf16Le:
        case kEncUtf16Be:
            if (c >= 0x10000)
            {
                unit(0xD800 + ((c - 0x10000) >> 10), 2, encoding == kEncUtf16Be);
                unit(0xDC00 + ((c - 0x10000) & 0x3FF), 2, encoding == kEncUtf16Be);
            }
            else
            {
                unit(c, 2, encoding == kEncUtf16Be);
            }
            break;
        case kEncUtf32Le:
        case kEncUtf32Be:
            unit(c, 4, encoding == kEncUtf32Be);
            break;
        case kEncIso8859_1:
            unit(c, 1, false);
            break;
        default:
            if (c < 0x80)
            {
                out.push_back(static_cast<char>(c));
            }
            else if (c < 0x800)
            {
                out.push_back(static_cast<char>(0xC0 | (c >> 6)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
            else if (c < 0x10000)
            {
                out.push_back(static_cast<char>(0xE0 | (c >> 12)));
                out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
            else
            {
                out.push_back(static_cast<char>(0xF0 | (c >> 18)));
                out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
            break;
        }
    }
    return out;
}

// A returned result as the golden rows write it: "ok" for none.
inline std::string DescribeResult(const ConversionResult* result)
{
    if (result == nullptr)
    {
        return "ok";
    }
    if (result->GetResultCode() == kConvCodeNullIndPtrNotSupplied)
    {
        return "22002";
    }
    return Describe(*result);
}
} // namespace Orvane::Support::Testing
