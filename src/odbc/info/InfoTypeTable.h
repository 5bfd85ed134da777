// The facts about every SQLGetInfo information type, from one table (InfoTypes.inc): its name for
// logging, the tagged type of its answer, and which object answers it under which property key.
#pragma once

#include "support/OdbcTypes.h"
#include "support/attributes/AttributeData.h"

#include <cstdint>
#include <span>

namespace Orvane::ODBC
{
enum class InfoOwner
{
    kNone,          // nobody answers (the driver manager's own types)
    kDriver,        // a DSI driver property
    kEnvironment,   // a DSI environment property
    kConnection,    // a DSI connection property
    kConnectionOwn, // the connection's own values
};

struct InfoTypeEntry
{
    SQLUSMALLINT m_type;
    const char* m_name;
    Support::AttributeType m_valueType;
    InfoOwner m_owner;
    std::int32_t m_propertyKey;
};

std::span<const InfoTypeEntry> GetInfoTypeTable() noexcept;
// The entry of a type, or null for a number outside the table.
const InfoTypeEntry* FindInfoType(SQLUSMALLINT type) noexcept;
// "Unknown InfoType" for a number outside the table.
const char* GetInfoTypeName(SQLUSMALLINT type) noexcept;

struct CInterfaceUtilities
{
    // The tagged type of a known type's answer; a number outside the table throws HY000
    // "InvalidGetInfoField".
    static Support::AttributeType GetInfoSqlType(SQLUSMALLINT type);
};
} // namespace Orvane::ODBC
