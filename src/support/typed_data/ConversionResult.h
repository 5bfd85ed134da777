// What a conversion reports instead of throwing: a message key with its component, a result code
// and, for overflows and truncations, which way the value went. The fixed results are shared
// constants; listeners keep heap copies.
#pragma once

#include "support/exceptions/DiagState.h"
#include "support/exceptions/SqlState.h"
#include "support/text/orvane_wstring.h"

#include <cstdint>
#include <memory>

namespace Orvane::Support
{
class IDiagnosticSink;

enum ConversionResultCode : std::int32_t
{
    kConvCodeLogicError = 0,
    kConvCodeInvalidDatetimeFormat = 1,
    kConvCodeInvalidDatetimeValue = 2,
    kConvCodeDatetimeFieldOverflow = 3,
    kConvCodeInvalidData = 4,
    kConvCodeNumericOutOfRange = 5,
    kConvCodeInvalidMultiFieldIntervalConversion = 6,
    kConvCodeStringRightTruncation = 7,
    kConvCodeStringRightTruncationError = 8,
    kConvCodeFractionalTruncation = 9,
    kConvCodeIntervalFieldOverflow = 10,
    kConvCodeInvalidCharValForCast = 11,
    kConvCodeOutOfMemory = 12,
    kConvCodeNullIndPtrNotSupplied = 13,
    kConvCodeDSIInvalidMultiFieldIntervalConversion = 14,
    kConvCodeCustom = 15,
};

// Which way an overflowing value went, and the sign of a value whose fraction was dropped.
enum ConversionInfo : std::int32_t
{
    kOverflowTooLarge = 0,
    kOverflowTooSmall = 1,
    kInfoNotTold = 2,
    kFractionOfNegative = 0,
    kFractionOfNonNegative = 1,
};

class ConversionResult
{
public:
    ConversionResult(const orvane_wstring& messageKey, std::int32_t componentId, std::int32_t code,
                     bool messageBuilt = false);
    // A custom result (code 15) with its own SQLSTATE.
    ConversionResult(const SqlState& customState, const orvane_wstring& messageKey, std::int32_t componentId,
                     bool messageBuilt = false);
    ConversionResult(const ConversionResult&) = default;
    ConversionResult& operator=(const ConversionResult&) = default;

    // The shared results.
    static const ConversionResult& CONV_LOGIC_ERROR();
    static const ConversionResult& INVALID_DATETIME_FORMAT();
    static const ConversionResult& INVALID_DATETIME_VALUE();
    static const ConversionResult& DATETIME_FIELD_OVERFLOW();
    static const ConversionResult& CONV_INVALID_DATA();
    static const ConversionResult& INVALID_MULTI_FIELD_INTERVAL_CONVERSION();
    static const ConversionResult& STRING_RIGHT_TRUNCATION();
    static const ConversionResult& STRING_RIGHT_TRUNCATION_ERROR();
    static const ConversionResult& INVALID_LEADING_PRECISION();
    static const ConversionResult& INVALID_CHAR_VAL_FOR_CAST();
    static const ConversionResult& OUT_OF_MEMORY();
    static const ConversionResult& NULL_IND_PTR_NOT_SUPPLIED();
    static const ConversionResult& DSI_INVALID_MULTI_FIELD_INTERVAL_CONVERSION();
    // The kinded results by their info (0, 1 or 2); any other value raises
    // InvalidArgumentException.
    static const ConversionResult& MAKE_NUMERIC_OUT_OF_RANGE(std::int32_t overflowInfo);
    static const ConversionResult& MAKE_FRACTIONAL_TRUNCATION(std::int32_t fractionalTruncationInfo);
    static const ConversionResult& MAKE_INTERVAL_FIELD_OVERFLOW(std::int32_t overflowInfo);

    static const orvane_wstring& NUMERIC_VAL_OUT_OF_RANGE_KEY();
    static const orvane_wstring& UNKNOWN_POSITION_TEXT();

    // Heap copies of the shared results.
    static std::unique_ptr<ConversionResult> CreateDatetimeFieldOverflow();
    static std::unique_ptr<ConversionResult> CreateNumericOutOfRange(std::int32_t overflowInfo);
    static std::unique_ptr<ConversionResult> CreateStrRightTrunc();
    static std::unique_ptr<ConversionResult>
    CreateFractionalTruncation(std::int32_t fractionalTruncationInfo);
    static std::unique_ptr<ConversionResult> CreateIntervalFieldOverflow(std::int32_t overflowInfo);
    static std::unique_ptr<ConversionResult> CreateInvalidLeadingPrecision();
    static std::unique_ptr<ConversionResult> CreateInvalidCharValForCast();

    // The diagnostic state a code is posted under; true for an error, false for a warning.
    static bool GetDiagState(std::int32_t code, DiagState& state);

    // Posts the result to the sink (row and column are 1-based, 0 when unknown), or throws it as
    // an ErrorException when it is an error and throwOnError is set. Returns false for a warning.
    bool Report(IDiagnosticSink& sink, std::int32_t columnNumber, std::int32_t rowNumber,
                bool throwOnError) const;
    // Report with throwOnError; the result is freed whether Report returns or throws.
    static void ReportAndRelease(IDiagnosticSink& sink, std::unique_ptr<ConversionResult> result,
                                 std::int16_t columnNumber, std::int32_t rowNumber);

    const orvane_wstring& GetMessageKey() const { return m_messageKey; }
    bool IsMessageBuilt() const { return m_messageBuilt; }
    std::int32_t GetComponentId() const { return m_componentId; }
    std::int32_t GetResultCode() const { return m_code; }
    std::int32_t GetOverflowInfo() const { return m_overflowInfo; }
    std::int32_t GetFractionalTruncationInfo() const { return m_fractionalTruncationInfo; }
    const SqlState& GetCustomState() const { return m_customState; }

    bool operator==(const ConversionResult& other) const;

private:
    struct Statics;
    static const Statics& GetStatics();

    orvane_wstring m_messageKey;
    bool m_messageBuilt = false;
    std::int32_t m_componentId = 3;
    std::int32_t m_code = 0;
    std::int32_t m_overflowInfo = kInfoNotTold;
    std::int32_t m_fractionalTruncationInfo = kInfoNotTold;
    SqlState m_customState;
    std::uint32_t m_lastWord = 0;
};
} // namespace Orvane::Support
