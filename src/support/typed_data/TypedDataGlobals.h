// The six process-wide typed-data objects that start-up installs from the driver's typed-data
// object factory, and the encodings new SQL type metadata takes.
#pragma once

#include "support/text/EncodingType.h"

namespace Orvane::Support
{
class CTypeUtilities;
class SqlConverterFactory;
class SqlCTypeMetadataFactory;
class SqlDataFactory;
class SqlTypeMetadataFactory;
class SqlTypeUtilities;
class TypedDataObjectFactory;

class TypedDataGlobals
{
public:
    // Creates the six objects in slot order and installs them, deleting the ones an earlier
    // start-up installed. When a creation fails nothing is installed.
    static void Install(TypedDataObjectFactory& factory);
    // Deletes the installed objects.
    static void Uninstall();
    static bool IsInstalled();

    // The installed objects; InvalidOperationException before start-up.
    static SqlConverterFactory& GetConverterFactory();
    static SqlDataFactory& GetSqlDataFactory();
    static SqlTypeUtilities& GetSqlTypeUtilities();
    static SqlTypeMetadataFactory& GetSqlTypeMetadataFactory();
    static CTypeUtilities& GetCTypeUtilities();
    static SqlCTypeMetadataFactory& GetSqlCTypeMetadataFactory();

    // The same, or null before start-up.
    static SqlConverterFactory* FindConverterFactory();
    static SqlTypeUtilities* FindSqlTypeUtilities();
    static SqlTypeMetadataFactory* FindSqlTypeMetadataFactory();
    static CTypeUtilities* FindCTypeUtilities();

    // The encodings of narrow and wide SQL character data (driver properties 14 and 15), read
    // once at start-up; UTF-8 and UTF-16LE until then.
    static void SetSqlTypeEncodings(EncodingType narrow, EncodingType wide);
    static EncodingType GetNarrowSqlEncoding();
    static EncodingType GetWideSqlEncoding();
};
} // namespace Orvane::Support
