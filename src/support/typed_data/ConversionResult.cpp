/*
 * Holds the shared conversion results and turns a result into a posted diagnostic or a thrown
 * ErrorException. The shared results are built together on first use and handed out by const
 * reference, and the Create methods copy them to the heap for callers that need to own one. Report
 * picks the SQL state from the result code, except for numeric overflow and custom results, which
 * it handles before the table lookup. It then chooses between text that is already built and a
 * message key, and between throwing and posting.
 */
#include "support/typed_data/ConversionResult.h"

#include "support/exceptions/ErrorException.h"
#include "support/numbers/NumberConverter.h"
#include "support/numbers/TypedDataErrors.h"
#include "support/trace/TraceMacros.h"
#include "support/typed_data/IDiagnosticSink.h"

#include <array>

namespace Orvane::Support
{
namespace
{
constexpr const char* kSourceFile = "typed_data/ConversionResult";
constexpr std::int32_t kSupportComponent = SUPPORT_ERROR;

struct CodeState
{
    DiagState state;
    // False only for codes 7 and 9, the two truncation warnings. The array index is the result
    // code, so the entry for code 5 has to stay as a place holder although GetDiagState refuses
    // that code.
    bool isError;
};

// The diagnostic state of each result code; codes 5 and 15 are posted their own way. Code 14, the
// row of a bulk source with a reserved length, is a row error like the code-6 result of its key.
constexpr std::array<CodeState, 15> kCodeStates = {{
    {DIAG_GENERAL_ERROR, true},
    {DIAG_INVALID_DATETIME_FORMAT, true},
    {DIAG_INVALID_DATETIME_FORMAT, true},
    {DIAG_DATETIME_FIELD_OVERFLOW, true},
    {DIAG_GENERAL_ERROR, true},
    {DIAG_NUMERIC_VAL_OUT_OF_RANGE, true},
    {DIAG_RESTRICTED_DATA_TYPE_VIOLATION, true},
    {DIAG_STR_RIGHT_TRUNC_WARNING, false},
    {DIAG_STR_RIGHT_TRUNC_ERROR, true},
    {DIAG_FRACTIONAL_TRUNC, false},
    {DIAG_INTERVAL_FIELD_OVERFLOW, true},
    {DIAG_INVALID_CHAR_VAL_FOR_CAST, true},
    {DIAG_MEM_MGMT_ERROR, true},
    {DIAG_INDICATOR_VAR_REQUIRED, true},
    {DIAG_RESTRICTED_DATA_TYPE_VIOLATION, true},
}};

ConversionResult Make(const char* key, std::int32_t code)
{
    return ConversionResult(orvane_wstring(key), kSupportComponent, code);
}

// The three copies are identical at first, each with info 2 (kInfoNotTold); the Statics
// constructor then gives each one its own index.
std::array<ConversionResult, 3> MakeKinded(const char* key, std::int32_t code)
{
    return {Make(key, code), Make(key, code), Make(key, code)};
}

const ConversionResult& Pick(const std::array<ConversionResult, 3>& results, std::int32_t info,
                             const char* parameter)
{
    // Must come before the cast below, which would turn a negative info into a huge index.
    if (info < 0 || info > 2)
    {
        TypedDataErrors::ThrowInvalidArgParam(parameter, kSourceFile, __LINE__);
    }
    return results[static_cast<std::size_t>(info)];
}

// Position 0 means unknown and gives the text "Unknown"; position 3 gives "3".
orvane_wstring PositionText(std::int32_t position)
{
    return position == 0 ? ConversionResult::UNKNOWN_POSITION_TEXT()
                         : NumberConverter::ConvertInt32ToWString(position);
}
} // namespace

// Nested in ConversionResult so that its constructor can write the private info fields, which the
// public constructors leave at kInfoNotTold. The constructor must not call the shared-result
// accessors: they go through GetStatics, whose object is still being built at that point.
struct ConversionResult::Statics
{
    Statics()
        : convLogicError(Make("ConvLogicError", kConvCodeLogicError)),
          invalidDatetimeFormat(Make("InvalidDatetimeFormat", kConvCodeInvalidDatetimeFormat)),
          invalidDatetimeValue(Make("InvalidDatetimeValue", kConvCodeInvalidDatetimeValue)),
          datetimeFieldOverflow(Make("DatetimeFieldOverflow", kConvCodeDatetimeFieldOverflow)),
          convInvalidData(Make("ConvInvalidData", kConvCodeInvalidData)),
          numericOutOfRange(MakeKinded("NumericValOutOfRange", kConvCodeNumericOutOfRange)),
          invalidMultiFieldIntervalConversion(
              Make("InvalidMultiFieldIntervalConversion", kConvCodeInvalidMultiFieldIntervalConversion)),
          stringRightTruncation(Make("StrRightTrunc", kConvCodeStringRightTruncation)),
          stringRightTruncationError(Make("StrRightTruncErr", kConvCodeStringRightTruncationError)),
          fractionalTruncation(MakeKinded("FractionalTrunc", kConvCodeFractionalTruncation)),
          intervalFieldOverflow(MakeKinded("IntervalFieldOverflow", kConvCodeIntervalFieldOverflow)),
          invalidLeadingPrecision(Make("InvalidLeadingPrecision", kConvCodeIntervalFieldOverflow)),
          invalidCharValForCast(Make("InvalidCharValForCast", kConvCodeInvalidCharValForCast)),
          outOfMemory(Make("OutOfMemoryError", kConvCodeOutOfMemory)),
          nullIndPtrNotSupplied(orvane_wstring("NullIndPtrNotSupplied"), ODBC_ERROR,
                                kConvCodeNullIndPtrNotSupplied, true),
          dsiInvalidMultiFieldIntervalConversion(orvane_wstring("InvalidMultiFieldIntervalConversion"),
                                                 DSI_ERROR, kConvCodeDSIInvalidMultiFieldIntervalConversion),
          numericValOutOfRangeKey("NumericValOutOfRange"), unknownPositionText("Unknown")
    {
        // Makes array index and info agree, which Pick relies on: numericOutOfRange[1] carries
        // overflow info 1, kOverflowTooSmall. For fractional truncation the same index is the
        // sign, 0 for negative and 1 for non-negative.
        for (std::int32_t info = 0; info < 3; ++info)
        {
            numericOutOfRange[static_cast<std::size_t>(info)].m_overflowInfo = info;
            intervalFieldOverflow[static_cast<std::size_t>(info)].m_overflowInfo = info;
            fractionalTruncation[static_cast<std::size_t>(info)].m_fractionalTruncationInfo = info;
        }
    }

    ConversionResult convLogicError;
    ConversionResult invalidDatetimeFormat;
    ConversionResult invalidDatetimeValue;
    ConversionResult datetimeFieldOverflow;
    ConversionResult convInvalidData;
    std::array<ConversionResult, 3> numericOutOfRange;
    ConversionResult invalidMultiFieldIntervalConversion;
    ConversionResult stringRightTruncation;
    ConversionResult stringRightTruncationError;
    std::array<ConversionResult, 3> fractionalTruncation;
    std::array<ConversionResult, 3> intervalFieldOverflow;
    // Has the same code as intervalFieldOverflow and so the same diagnostic state, but its own
    // message key; its overflow info stays at kInfoNotTold.
    ConversionResult invalidLeadingPrecision;
    ConversionResult invalidCharValForCast;
    ConversionResult outOfMemory;
    // Marked as already built, so Report passes its key on as the message text itself and does not
    // use its component.
    ConversionResult nullIndPtrNotSupplied;
    // Uses the same key as the code-6 result, but differs from it in component and code, so the
    // two don't compare equal.
    ConversionResult dsiInvalidMultiFieldIntervalConversion;
    orvane_wstring numericValOutOfRangeKey;
    orvane_wstring unknownPositionText;
};

// The local static is built once, on the first call, and C++ makes that first call thread-safe.
// References handed out from it stay valid until static objects are destroyed at exit, so callers
// must not free them.
const ConversionResult::Statics& ConversionResult::GetStatics()
{
    static const Statics statics;
    return statics;
}

ConversionResult::ConversionResult(const orvane_wstring& messageKey, std::int32_t componentId,
                                   std::int32_t code, bool messageBuilt)
    : m_messageKey(messageKey), m_messageBuilt(messageBuilt), m_componentId(componentId), m_code(code)
{
}

// Fixes the code at 15, which makes Report use the given state instead of the table.
ConversionResult::ConversionResult(const SqlState& customState, const orvane_wstring& messageKey,
                                   std::int32_t componentId, bool messageBuilt)
    : m_messageKey(messageKey), m_messageBuilt(messageBuilt), m_componentId(componentId),
      m_code(kConvCodeCustom), m_customState(customState)
{
}

const ConversionResult& ConversionResult::CONV_LOGIC_ERROR()
{
    return GetStatics().convLogicError;
}

const ConversionResult& ConversionResult::INVALID_DATETIME_FORMAT()
{
    return GetStatics().invalidDatetimeFormat;
}

const ConversionResult& ConversionResult::INVALID_DATETIME_VALUE()
{
    return GetStatics().invalidDatetimeValue;
}

const ConversionResult& ConversionResult::DATETIME_FIELD_OVERFLOW()
{
    return GetStatics().datetimeFieldOverflow;
}

const ConversionResult& ConversionResult::CONV_INVALID_DATA()
{
    return GetStatics().convInvalidData;
}

const ConversionResult& ConversionResult::INVALID_MULTI_FIELD_INTERVAL_CONVERSION()
{
    return GetStatics().invalidMultiFieldIntervalConversion;
}

const ConversionResult& ConversionResult::STRING_RIGHT_TRUNCATION()
{
    return GetStatics().stringRightTruncation;
}

const ConversionResult& ConversionResult::STRING_RIGHT_TRUNCATION_ERROR()
{
    return GetStatics().stringRightTruncationError;
}

const ConversionResult& ConversionResult::INVALID_LEADING_PRECISION()
{
    return GetStatics().invalidLeadingPrecision;
}

const ConversionResult& ConversionResult::INVALID_CHAR_VAL_FOR_CAST()
{
    return GetStatics().invalidCharValForCast;
}

const ConversionResult& ConversionResult::OUT_OF_MEMORY()
{
    return GetStatics().outOfMemory;
}

const ConversionResult& ConversionResult::NULL_IND_PTR_NOT_SUPPLIED()
{
    return GetStatics().nullIndPtrNotSupplied;
}

const ConversionResult& ConversionResult::DSI_INVALID_MULTI_FIELD_INTERVAL_CONVERSION()
{
    return GetStatics().dsiInvalidMultiFieldIntervalConversion;
}

// Info 0 is too large, 1 too small and 2 not told.
const ConversionResult& ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(std::int32_t overflowInfo)
{
    return Pick(GetStatics().numericOutOfRange, overflowInfo, "in_overflowInfo");
}

const ConversionResult& ConversionResult::MAKE_FRACTIONAL_TRUNCATION(std::int32_t fractionalTruncationInfo)
{
    return Pick(GetStatics().fractionalTruncation, fractionalTruncationInfo, "in_fractionalTruncationInfo");
}

const ConversionResult& ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(std::int32_t overflowInfo)
{
    return Pick(GetStatics().intervalFieldOverflow, overflowInfo, "in_overflowInfo");
}

const orvane_wstring& ConversionResult::NUMERIC_VAL_OUT_OF_RANGE_KEY()
{
    return GetStatics().numericValOutOfRangeKey;
}

const orvane_wstring& ConversionResult::UNKNOWN_POSITION_TEXT()
{
    return GetStatics().unknownPositionText;
}

// Like the other Create methods, copies the shared result, info fields included, into an object
// the caller owns.
std::unique_ptr<ConversionResult> ConversionResult::CreateDatetimeFieldOverflow()
{
    return std::make_unique<ConversionResult>(DATETIME_FIELD_OVERFLOW());
}

// An info outside 0 to 2 throws before anything is allocated.
std::unique_ptr<ConversionResult> ConversionResult::CreateNumericOutOfRange(std::int32_t overflowInfo)
{
    return std::make_unique<ConversionResult>(MAKE_NUMERIC_OUT_OF_RANGE(overflowInfo));
}

std::unique_ptr<ConversionResult> ConversionResult::CreateStrRightTrunc()
{
    return std::make_unique<ConversionResult>(STRING_RIGHT_TRUNCATION());
}

std::unique_ptr<ConversionResult>
ConversionResult::CreateFractionalTruncation(std::int32_t fractionalTruncationInfo)
{
    return std::make_unique<ConversionResult>(MAKE_FRACTIONAL_TRUNCATION(fractionalTruncationInfo));
}

std::unique_ptr<ConversionResult> ConversionResult::CreateIntervalFieldOverflow(std::int32_t overflowInfo)
{
    return std::make_unique<ConversionResult>(MAKE_INTERVAL_FIELD_OVERFLOW(overflowInfo));
}

std::unique_ptr<ConversionResult> ConversionResult::CreateInvalidLeadingPrecision()
{
    return std::make_unique<ConversionResult>(INVALID_LEADING_PRECISION());
}

std::unique_ptr<ConversionResult> ConversionResult::CreateInvalidCharValForCast()
{
    return std::make_unique<ConversionResult>(INVALID_CHAR_VAL_FOR_CAST());
}

// Code 7, for example, sets the right-truncation warning state and returns false, while code 10
// sets the interval overflow state and returns true. On a refused code the state argument is left
// as it was.
bool ConversionResult::GetDiagState(std::int32_t code, DiagState& state)
{
    // Codes 5 and 15 have no fixed state here; any other code outside the table is an
    // internal inconsistency, reported as an error rather than ending the host process.
    if (code < 0 || code >= static_cast<std::int32_t>(kCodeStates.size()) ||
        code == kConvCodeNumericOutOfRange)
    {
        TypedDataErrors::ThrowSupport(SI_ERR_DATA_CONV_ALGORITHM_ERROR, {});
    }
    state = kCodeStates[static_cast<std::size_t>(code)].state;
    return kCodeStates[static_cast<std::size_t>(code)].isError;
}

// The order of the cases matters: position results first, then other custom results, then the
// table. Codes 5 and 15 must have returned before GetDiagState is called, because it raises an
// error for both. Apart from the two warning codes, every result that is posted returns true.
bool ConversionResult::Report(IDiagnosticSink& sink, std::int32_t columnNumber, std::int32_t rowNumber,
                              bool throwOnError) const
{
    // A custom result counts as a position result too when it has the numeric overflow key,
    // because the message for that key is given the column and row as parameters. Its own state is
    // still the one reported.
    const bool positionResult = m_code == kConvCodeNumericOutOfRange ||
                                (m_code == kConvCodeCustom && m_messageKey == NUMERIC_VAL_OUT_OF_RANGE_KEY());
    if (positionResult)
    {
        // The message takes the column first and then the row, the reverse of the order in the
        // calls below. A row of 0 appears as "Unknown" in the parameters, but still goes to the
        // sink or exception as 0.
        const MessageParameters parameters{PositionText(columnNumber), PositionText(rowNumber)};
        if (m_code == kConvCodeCustom)
        {
            if (throwOnError)
            {
                ORVANE_THROW(ErrorException(m_customState, m_componentId, m_messageKey, parameters, rowNumber,
                                            columnNumber));
            }
            sink.PostError(m_customState, m_componentId, m_messageKey, parameters, rowNumber, columnNumber);
            return true;
        }
        if (throwOnError)
        {
            ORVANE_THROW(ErrorException(DIAG_NUMERIC_VAL_OUT_OF_RANGE, m_componentId, m_messageKey,
                                        parameters, rowNumber, columnNumber));
        }
        sink.PostError(DIAG_NUMERIC_VAL_OUT_OF_RANGE, m_componentId, m_messageKey, parameters, rowNumber,
                       columnNumber);
        return true;
    }
    // The remaining custom results are all errors; no custom result can be posted as a warning.
    if (m_code == kConvCodeCustom)
    {
        // When the message is built, m_messageKey holds the final text rather than a key to look
        // up. The exception then takes no component, and the sink is given -1 in its place.
        if (m_messageBuilt)
        {
            if (throwOnError)
            {
                ORVANE_THROW(ErrorException(m_customState, m_messageKey, rowNumber, columnNumber));
            }
            sink.PostErrorText(m_customState, -1, m_messageKey, rowNumber, columnNumber);
            return true;
        }
        if (throwOnError)
        {
            ORVANE_THROW(ErrorException(m_customState, m_componentId, m_messageKey, rowNumber, columnNumber));
        }
        sink.PostError(m_customState, m_componentId, m_messageKey, rowNumber, columnNumber);
        return true;
    }
    DiagState state = DIAG_INVALID;
    // Throws for a code outside the table even when throwOnError is false, since that flag covers
    // only the result itself.
    if (!GetDiagState(m_code, state))
    {
        // Warnings are never thrown.
        if (m_messageBuilt)
        {
            sink.PostWarningText(state, -1, m_messageKey, rowNumber, columnNumber);
        }
        else
        {
            sink.PostWarning(state, m_componentId, m_messageKey, rowNumber, columnNumber);
        }
        return false;
    }
    // From here on the result is an error with a fixed state; the choice between built text and
    // key is the same as for custom results.
    if (m_messageBuilt)
    {
        if (throwOnError)
        {
            ORVANE_THROW(ErrorException(state, m_messageKey, rowNumber, columnNumber));
        }
        sink.PostErrorText(state, -1, m_messageKey, rowNumber, columnNumber);
        return true;
    }
    if (throwOnError)
    {
        ORVANE_THROW(ErrorException(state, m_componentId, m_messageKey, rowNumber, columnNumber));
    }
    sink.PostError(state, m_componentId, m_messageKey, rowNumber, columnNumber);
    return true;
}

// Takes the result by value and so owns it: the parameter is destroyed on a normal return and also
// while an exception unwinds.
void ConversionResult::ReportAndRelease(IDiagnosticSink& sink, std::unique_ptr<ConversionResult> result,
                                        std::int16_t columnNumber, std::int32_t rowNumber)
{
    // A null result means there is nothing to report. A warning is posted and the call returns
    // normally; an error leaves as an exception.
    if (result)
    {
        result->Report(sink, columnNumber, rowNumber, true);
    }
}

// Compares the info fields as well, so numeric overflow with info 0 differs from the one with info
// 1 although key and code match. Comparison is by value, so a heap copy equals the shared result
// it was made from.
bool ConversionResult::operator==(const ConversionResult& other) const
{
    return m_messageKey == other.m_messageKey && m_messageBuilt == other.m_messageBuilt &&
           m_componentId == other.m_componentId && m_code == other.m_code &&
           m_overflowInfo == other.m_overflowInfo &&
           m_fractionalTruncationInfo == other.m_fractionalTruncationInfo &&
           m_customState == other.m_customState && m_lastWord == other.m_lastWord;
}
} // namespace Orvane::Support
