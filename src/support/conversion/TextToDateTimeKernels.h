// Character data into DATE, TIME, TIMESTAMP and GUID values: the ISO forms and the ODBC escapes
// {d '...'}, {t '...'}, {ts '...'} and {guid '...'}, around blanks. The strict flag (C-to-SQL and
// SQL-to-SQL work) turns the dropped-part warnings into errors.
#pragma once

#include "support/OdbcTypes.h"
#include "support/conversion/IWarningListener.h"
#include "support/text/EncodingType.h"
#include "support/typed_data/TDWGuid.h"

#include <cstddef>
#include <cstdint>

namespace Orvane::Support::ConversionKernels
{
// A date; a time part that is not zero posts 01S07 (strict: 22008) with the date stored; empty
// text or a malformed escape 22003 info 2 (strict: 22018); other bad text 22018.
void ConvertCharToDate(const char* text, std::size_t length, bool strict, std::int16_t* year, std::uint16_t* month,
                       std::uint16_t* day, IWarningListener& listener);
// A time (a date in front is dropped); fraction digits beyond the precision that are not zero
// are cut with 01S07 (strict: 22008, the fraction kept).
void ConvertCharToTime(const char* text, std::size_t length, bool strict, std::int16_t precision,
                       std::uint16_t* hour, std::uint16_t* minute, std::uint16_t* second, std::uint32_t* fraction,
                       IWarningListener& listener);
// A timestamp; a time alone gets today's date, a date alone midnight.
void ConvertCharToTimestamp(const char* text, std::size_t length, bool strict, std::int16_t precision,
                            SQL_TIMESTAMP_STRUCT* target, IWarningListener& listener);
// A GUID, braced or not; an invalid one posts 22003 info 2. Length 20 (16 for the ODBC record).
void ConvertCharToGuid(const char* text, std::size_t length, TDWGuid* target, SQLLEN& producedLength,
                       IWarningListener& listener);
void ConvertCharToGuidStruct(const char* text, std::size_t length, SQLGUID* target, SQLLEN& producedLength,
                             IWarningListener& listener);

// Wide text, narrowed to one byte per code unit first (a code unit above 255 posts 22018), never
// strict. A null DATE, TIME or TIMESTAMP target still posts the results. The wide TIME keeps no
// fraction: any non-zero fraction digit posts 01S07.
void ConvertWCharToDate(const void* text, std::size_t byteLength, EncodingType encoding, SQL_DATE_STRUCT* target,
                        SQLLEN& producedLength, IWarningListener& listener);
void ConvertWCharToTime(const void* text, std::size_t byteLength, EncodingType encoding, SQL_TIME_STRUCT* target,
                        SQLLEN& producedLength, IWarningListener& listener);
void ConvertWCharToTimestamp(const void* text, std::size_t byteLength, EncodingType encoding,
                             SQL_TIMESTAMP_STRUCT* target, SQLLEN& producedLength, std::int16_t precision,
                             IWarningListener& listener);
void ConvertWCharToGuidStruct(const void* text, std::size_t byteLength, EncodingType encoding, SQLGUID* target,
                              SQLLEN& producedLength, IWarningListener& listener);
} // namespace Orvane::Support::ConversionKernels
