// One fuzz input as a text parameter of every SQL type, narrow and wide: the first byte chooses
// the parameter's precision (0 to 9) and leading precision or column size (1 to 9), the rest is
// the text. Shared by the libFuzzer target and the unit test that replays the conversion-text
// corpus, so both check the same properties:
//   - no text makes a conversion throw, and no value's length goes past its room;
//   - wide text of the same characters (every byte a character up to U+00FF) converts to exactly
//     the value and the result the narrow text converts to.
// The caller has installed the typed-data objects and set UTF-8 and UTF-16LE as the ANSI and the
// driver manager's encodings.
#pragma once

#include "ConversionTextFuzzInput.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlDataFactory.h"
#include "support/typed_data/SqlTypeMetadataFactory.h"
#include "support/typed_data/TypeFacts.h"
#include "support/typed_data/TypedDataGlobals.h"

#include <memory>
#include <string>

namespace Orvane::Support::Fuzzing
{
struct CToSqlOutcome
{
    std::string bytes;
    std::int32_t code = -1;
    std::int32_t info = -1;
};

inline CToSqlOutcome ConvertText(SqlConverterFactory& factory, TDWType sql, std::uint8_t settings,
                                 const std::string& bytes, bool wide)
{
    auto metadata = TypedDataGlobals::GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(
        TypeFacts::OdbcCode(sql), TypeFacts::IsUnsigned(sql));
    const std::uint32_t leading = 1 + (settings >> 4) % 9;
    if (TypeFacts::IsCharacterOrBinary(sql) || TypeFacts::IsInterval(sql))
    {
        metadata->SetLengthOrIntervalPrecision(leading);
    }
    if (sql == TDW_SQL_TYPE_TIME || sql == TDW_SQL_TYPE_TIMESTAMP || TypeFacts::IsIntervalWithSeconds(sql))
    {
        metadata->SetPrecision(static_cast<std::int16_t>(settings % 10));
    }
    auto value = TypedDataGlobals::GetSqlDataFactory().CreateNewSqlData(metadata.get());
    SqlCData source(wide ? SQL_C_WCHAR : SQL_C_CHAR);
    source.GetMetadata().SetEncoding(wide ? kEncUtf16Le : kEncIso8859_1);
    source.SetBaseAddress(const_cast<char*>(bytes.data()));
    source.SetLengthOrIndicator(static_cast<SQLLEN>(bytes.size()));
    auto converter = factory.CreateNewCToSqlConverter(source, *value);
    CToSqlOutcome outcome;
    const std::string what = std::string(TypeFacts::Enumerator(sql)) + (wide ? " wide" : " narrow");
    std::unique_ptr<ConversionResult> result;
    try
    {
        result = converter->Convert(source, *value);
    }
    catch (const ErrorException& e)
    {
        Check(false, "a text conversion threw " + e.GetMessageKeyOrText().GetAsUTF8() + ": " + what);
    }
    const std::int32_t fixed = TypeFacts::ValueSize(sql);
    const std::int32_t length = value->GetLength();
    Check(length >= 0 && (fixed == 0 || length == fixed), "a value length beyond its room: " + what);
    if (fixed == 0)
    {
        Check(static_cast<std::uint32_t>(length) <= dynamic_cast<SqlVarLengthOwnedType&>(*value).GetCapacity(),
              "a value length beyond its buffer: " + what);
    }
    outcome.bytes.assign(static_cast<const char*>(value->GetBuffer()), static_cast<std::size_t>(length));
    if (result)
    {
        outcome.code = result->GetResultCode();
        outcome.info = result->GetOverflowInfo();
    }
    return outcome;
}

inline void FuzzCToSqlTextOnce(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return;
    }
    static SqlConverterFactory factory;
    const std::string narrow(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string wide;
    for (const char c : narrow)
    {
        wide += c;
        wide += '\0';
    }
    for (std::int32_t sql = TDW_SQL_CHAR; sql <= TDW_SQL_GUID; ++sql)
    {
        const auto index = static_cast<TDWType>(sql);
        const CToSqlOutcome fromNarrow = ConvertText(factory, index, data[0], narrow, false);
        const CToSqlOutcome fromWide = ConvertText(factory, index, data[0], wide, true);
        // Text into text keeps its own encoding; every other type reads the characters.
        if (!TypeFacts::IsCharacter(index))
        {
            const std::string what = std::string(TypeFacts::Enumerator(index));
            Check(fromNarrow.bytes == fromWide.bytes, "wide text converts to another value: " + what);
            Check(fromNarrow.code == fromWide.code && fromNarrow.info == fromWide.info,
                  "wide text converts with another result: " + what);
        }
    }
}
} // namespace Orvane::Support::Fuzzing
