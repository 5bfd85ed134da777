/*
 * Converts one bound input value into the SQL value of its parameter. ConvertInputParamValue
 * settles NULL and the default marker first, then finds the source length, through InputLength for
 * text and binary, and only then runs the converter, which relies on the source's length and NULL
 * flag being set. Afterwards the converted text is checked against the declared size, because an
 * input that does not fit must fail and not be stored cut. Errors carry the 1-based row, saturated
 * to 32 bits, and the parameter number.
 */
#include "odbc/parameters/ParamValueConverter.h"

#include "odbc/ApplicationLength.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "odbc/parameters/ParameterSources.h"

#include "support/exceptions/ErrorException.h"
#include "support/text/EncodingUtils.h"
#include "support/text/orvane_wstring.h"
#include "support/typed_data/ConversionResult.h"
#include "support/typed_data/ISqlToCConverter.h"
#include "support/typed_data/SqlCData.h"
#include "support/typed_data/SqlConverterFactory.h"
#include "support/typed_data/SqlData.h"
#include "support/typed_data/SqlTypeMetadata.h"
#include "support/typed_data/TypeConversionInfo.h"
#include "support/typed_data/TypedDataGlobals.h"
#include "support/utilities/SaturateToInt32.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace Orvane::ODBC
{
using Support::ErrorException;
using Support::orvane_wstring;

namespace
{
[[noreturn]] void ThrowLengthError(std::int64_t row, std::uint16_t parameter)
{
    throw ErrorException(Support::DIAG_INVALID_STR_OR_BUFFER_LENGTH, Support::ODBC_ERROR,
                         orvane_wstring("InvalidStrOrBuffLen"), Support::SaturateToInt32(row), parameter);
}

// Characters of a text in an encoding: UTF-8 and UTF-16 count their lead units only.
std::int64_t CountCharacters(const void* text, std::int64_t bytes, Support::EncodingType encoding)
{
    const auto* p = static_cast<const unsigned char*>(text);
    std::int64_t count = 0;
    switch (encoding)
    {
    case Support::kEncUtf8:
        for (std::int64_t i = 0; i < bytes; ++i)
        {
            // Continuation bytes have the form 10xxxxxx and are skipped: the three bytes E2 82 AC
            // count as one character.
            count += (p[i] & 0xC0u) != 0x80u ? 1 : 0;
        }
        return count;
    case Support::kEncUtf16Le:
    case Support::kEncUtf16Be:
        // The i + 1 bound keeps an odd last byte from being read as half a unit.
        for (std::int64_t i = 0; i + 1 < bytes; i += 2)
        {
            // The high byte tells a low surrogate (DC to DF), which is not counted: the pair D83D
            // DE00 is one character.
            const unsigned high = encoding == Support::kEncUtf16Le ? p[i + 1] : p[i];
            count += (high & 0xFCu) == 0xDCu ? 0 : 1;
        }
        return count;
    default:
        // Other encodings are taken as one unit per character; the floor of 1 rules out a division
        // by zero.
        return bytes / std::max<std::int32_t>(1, Support::EncodingUtils::GetCodeUnitSize(encoding));
    }
}

bool IsTextOrBinaryC(std::int16_t cType)
{
    // SQL_C_DEFAULT is left out on purpose: the caller decides for it from the SQL type.
    return cType == SQL_C_CHAR || cType == SQL_C_WCHAR || cType == SQL_C_BINARY;
}
} // namespace

SQLLEN ParamValueConverter::InputLength(const SQLLEN* octetLengthPtr, const void* data, std::int64_t row,
                                        std::uint16_t parameter)
{
    const std::optional<SQLLEN> given = ReadApplicationLength(octetLengthPtr);
    // No length given means the same as SQL_NTS, and finding a terminator needs data to read.
    if (!given || *given == SQL_NTS)
    {
        if (data == nullptr)
        {
            ThrowLengthError(row, parameter);
        }
        return SQL_NTS;
    }
    const SQLLEN length = *given;
    // Tested before the data pointer, so length 0 is accepted even without a buffer.
    if (length == 0)
    {
        return 0;
    }
    // Typed values hold 32-bit lengths: a longer input is refused before anything narrows it.
    if (length < 0 || data == nullptr || length > std::numeric_limits<std::int32_t>::max())
    {
        ThrowLengthError(row, parameter);
    }
    return length;
}

void ParamValueConverter::ConvertInputParamValue(SQLLEN* octetLengthPtr, SQLLEN* indicatorPtr,
                                                 Support::SqlCData& source, std::int64_t row, std::uint16_t parameter,
                                                 DataParamSource& item, DiagManager& diagnostics,
                                                 std::unique_ptr<Support::ICToSqlConverter>& converter)
{
    Support::SqlData& value = item.GetValue();
    const Support::SqlTypeMetadata& sqlMetadata = *value.GetMetadata();
    void* data = source.GetTargetAddress();
    const std::optional<SQLLEN> indicator = ReadApplicationLength(indicatorPtr);
    const std::optional<SQLLEN> octetLength = ReadApplicationLength(octetLengthPtr);
    // A missing buffer means NULL, except under SQL_DEFAULT_PARAM. When length and indicator share
    // one address, a default without a buffer therefore reaches the default branch below.
    const bool isNull = indicator == SQL_NULL_DATA || (data == nullptr && indicator != SQL_DEFAULT_PARAM);
    const std::int16_t boundCType = source.GetMetadata().GetCType();
    std::int16_t cType = boundCType;
    // The default is resolved to a concrete C type for the measuring and text checks; boundCType
    // keeps what was really bound.
    if (cType == SQL_C_DEFAULT)
    {
        cType = Support::TypeConversionInfo::GetODBCTypeCode(
            Support::TypeConversionInfo::GetCDefaultType(sqlMetadata.GetTDWType()));
    }
    if (!isNull)
    {
        if (octetLength == SQL_DEFAULT_PARAM)
        {
            // Returns before the source, the value or the converter is touched: a default has
            // nothing to convert.
            item.SetDefaultValue(true);
            return;
        }
        SQLLEN length = 0;
        // Decides whether the application's length counts. It does for text and binary bindings,
        // and for a default binding whose SQL type is character or binary or whose resolved C type
        // is character; for the rest the length pointer does not set the size.
        const bool measured = IsTextOrBinaryC(boundCType) ||
                              (boundCType == SQL_C_DEFAULT &&
                               (sqlMetadata.IsCharacterOrBinaryType() || cType == SQL_C_CHAR || cType == SQL_C_WCHAR));
        if (measured)
        {
            length = InputLength(octetLengthPtr, data, row, parameter);
        }
        else
        {
            length = source.GetMetadata().IsFixedLength() ? source.GetMetadata().GetFixedSize() : value.GetLength();
        }
        if (length == SQL_NTS)
        {
            switch (cType)
            {
            case SQL_C_CHAR:
            case SQL_C_BINARY:
                // Counts bytes up to the first zero byte, so "abc" gives 3; binary data sent as
                // SQL_NTS ends there too.
                length = static_cast<SQLLEN>(std::strlen(static_cast<const char*>(data)));
                break;
            case SQL_C_WCHAR:
                length = Support::EncodingUtils::GetNulTerminatedLength(
                    data, Support::orvane_wstring::GetDriverManagerEncoding());
                break;
            default:
                // Reached when a default binding resolves to a C type that has no terminator to
                // look for.
                throw ODBCInternalException(orvane_wstring("DataConvError"));
            }
        }
        source.SetLengthOrIndicator(length);
    }
    // For NULL the length steps were skipped, so the source keeps its earlier length and this flag
    // alone marks it.
    source.SetNull(isNull);
    value.SetNull(false);
    // Chosen from the types of the first set that gets this far and then reused, so those types
    // must stay the same while the caller keeps the converter.
    if (converter == nullptr)
    {
        converter = Support::TypedDataGlobals::GetConverterFactory().CreateNewCToSqlConverter(source, value);
    }
    std::unique_ptr<Support::ConversionResult> result = converter->Convert(source, value);
    // Character input longer than the parameter holds, or cut to its size, would send another
    // value: an error.
    const bool textToText = (cType == SQL_C_CHAR || cType == SQL_C_WCHAR) && sqlMetadata.IsCharacterType();
    // Having no result is normal; -1 stands in for it in the comparison below.
    const std::int32_t code = result == nullptr ? -1 : result->GetResultCode();
    const std::uint32_t declared = sqlMetadata.GetLengthOrIntervalPrecision();
    // The size is checked even when the converter reports nothing. It counts characters, not
    // bytes: with 3 declared, three characters of 3 bytes each pass at 9 bytes, and a fourth
    // fails. A declared size of 0 turns the count off.
    if (textToText && !isNull &&
        (code == Support::kConvCodeStringRightTruncation || code == Support::kConvCodeStringRightTruncationError ||
         (declared > 0 && CountCharacters(value.GetBuffer(), value.GetLength(), sqlMetadata.GetEncoding()) > declared)))
    {
        throw ErrorException(Support::DIAG_STR_RIGHT_TRUNC_ERROR, Support::ODBC_ERROR, orvane_wstring("StrRightTruncErr"),
                             Support::SaturateToInt32(row), parameter);
    }
    if (result == nullptr)
    {
        return;
    }
    // What remains, such as a truncation where one side is not text, is left to the diagnostics.
    Support::ConversionResult::ReportAndRelease(diagnostics, std::move(result), static_cast<std::int16_t>(parameter),
                                                Support::SaturateToInt32(row));
}
} // namespace Orvane::ODBC
