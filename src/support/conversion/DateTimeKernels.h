// DATE, TIME and TIMESTAMP values, binary data and GUIDs as text (narrow or wide), binary copies,
// and a time of day as a TIME record, a TIMESTAMP or ten binary bytes. The texts are the ISO
// forms the text kernels read back.
#pragma once

#include "support/OdbcTypes.h"
#include "support/conversion/IWarningListener.h"
#include "support/text/EncodingType.h"
#include "support/typed_data/TDWDate.h"
#include "support/typed_data/TDWGuid.h"
#include "support/typed_data/TDWTime.h"
#include "support/typed_data/TDWTimestamp.h"

#include <cstdint>

namespace Orvane::Support::ConversionKernels
{
// [-]YYYY-MM-DD. An invalid date posts 22008 and its text is still written; a field without that
// many digits (a year beyond 9999) has no text: 22008, nothing written, the length left as it
// came. A capacity below the text and its terminator posts 22003 (info 2). The length is the
// text's length (10, 11 with a sign).
void ConvertDateToChar(const TDWDate& date, char* target, SQLLEN& length, IWarningListener& listener);
void ConvertDateToWChar(const TDWDate& date, void* target, SQLLEN& length, EncodingType encoding,
                        IWarningListener& listener);

// hh:mm:ss and [-]YYYY-MM-DD hh:mm:ss, then "." and 'precision' fraction digits when the fraction
// is not zero or the time (timestamp) fraction flag is on. A capacity that cannot hold the whole
// part, its terminator and the point posts 22003 (info 2); fraction digits that do not fit are
// cut, and non-zero digits cut or beyond the precision post 01004. The length is the whole text's.
// A field too wide for its digits (an hour of 100, a year of 10000) posts 22008 and writes nothing.
void ConvertTimeToChar(const TDWTime& time, std::int16_t precision, char* target, SQLLEN& length,
                       IWarningListener& listener);
void ConvertTimeToWChar(const TDWTime& time, std::int16_t precision, void* target, SQLLEN& length,
                        EncodingType encoding, IWarningListener& listener);
void ConvertTimestampToChar(const TDWTimestamp& timestamp, std::int16_t precision, char* target, SQLLEN& length,
                            IWarningListener& listener);
// A wide timestamp is delivered whole or not at all (22003 info 2).
void ConvertTimestampToWChar(const TDWTimestamp& timestamp, std::int16_t precision, void* target, SQLLEN& length,
                             EncodingType encoding, IWarningListener& listener);

// Two upper-case hexadecimal digits per byte; a short target gets the whole bytes that fit with
// the terminator and 01004. The length is twice the source length (times the code-unit width).
void ConvertBinaryToChar(const void* bytes, SQLLEN sourceLength, char* target, SQLLEN& length,
                         IWarningListener& listener);
void ConvertBinaryToWChar(const void* bytes, SQLLEN sourceLength, void* target, SQLLEN& length,
                          EncodingType encoding, IWarningListener& listener);
// The bytes as they are: a cut posts 01004, and so does a negative source length (a piece of a
// longer value, its magnitude the piece's length). The length is the source's.
void ConvertBinaryToBinary(const void* bytes, SQLLEN sourceLength, void* target, SQLLEN& length,
                           IWarningListener& listener);

// The 36 characters 8-4-4-4-12 and a zero code unit, whole or 22003 (info 2).
void ConvertGuidToWChar(const TDWGuid& guid, void* target, SQLLEN& length, EncodingType encoding,
                        IWarningListener& listener);

// A time of day as a TIME record (length 6): a field out of range posts 22008 and stores
// nothing; a dropped fraction 01S07.
void ConvertTimeToTimeStruct(const TDWTime& time, SQL_TIME_STRUCT* target, SQLLEN& length,
                             IWarningListener& listener);
// Today's local date at that time (length 16), the fraction cut to the precision with 01S07.
void ConvertTimeToTimestamp(const TDWTime& time, SQL_TIMESTAMP_STRUCT* target, SQLLEN& length,
                            std::int16_t precision, IWarningListener& listener);
// Hour, minute, second (2 bytes each) and fraction (4 bytes), little-endian, into ten bytes; a
// capacity below 10 posts 22003 (info 2) and leaves the length as it was.
void ConvertTimeToBinary(const TDWTime& time, void* target, SQLLEN& length, IWarningListener& listener);
} // namespace Orvane::Support::ConversionKernels
