// The type tables behind QNTypeMapping, as data: name -> Vazedez code, Vazedez code -> rep name,
// rep name -> protobuf rep, Vazedez code -> ODBC SQL type, ODBC SQL type -> Vazedez name.
#pragma once

#include "orvane/vazedez/common.pb.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace Orvane::Vazedez
{
struct TypeNameEntry
{
    std::string_view name;
    std::int16_t code;
};

struct RepNameEntry
{
    std::int16_t code;
    std::string_view repName;
};

struct ProtobufRepEntry
{
    std::string_view repName;
    Protobuf::Rep rep;
};

struct OdbcTypeEntry
{
    std::int16_t code;
    std::int16_t odbcType;
};

struct VazedezNameEntry
{
    std::int16_t odbcType;
    std::string_view signedName;
    std::string_view unsignedName;
};

std::span<const TypeNameEntry> TypeNameTable();
std::span<const RepNameEntry> RepNameTable();
std::span<const ProtobufRepEntry> ProtobufRepTable();
std::span<const OdbcTypeEntry> OdbcTypeTable();
std::span<const VazedezNameEntry> VazedezNameTable();
} // namespace Orvane::Vazedez
