#include "support/typed_data/SqlDataFactory.h"

#include "support/numbers/NumberConverter.h"
#include "support/numbers/TypedDataErrors.h"
#include "support/typed_data/TypeFacts.h"

#include <type_traits>

namespace Orvane::Support
{
namespace
{
// The holder of a value of that type: the bytes of character and binary data in the caller's
// buffer or in one of its own, any other value inside the object; none for no type.
template <typename Value> std::unique_ptr<SqlData> Create(const SqlTypeMetadata* metadata)
{
    if constexpr (std::is_void_v<Value>)
    {
        return nullptr;
    }
    else if constexpr (std::is_same_v<Value, VarLengthBytes>)
    {
        if (metadata->IsBufferAttached())
        {
            return std::make_unique<SqlVarLengthAttachedType>(metadata);
        }
        return std::make_unique<SqlVarLengthOwnedType>(metadata);
    }
    else
    {
        return std::make_unique<SqlFixedLengthType<Value>>(metadata);
    }
}
} // namespace

std::unique_ptr<SqlData> SqlDataFactory::CreateNewCustomSqlData(const SqlTypeMetadata*)
{
    return nullptr;
}

std::unique_ptr<SqlData> SqlDataFactory::CreateNewSqlData(const SqlTypeMetadata* metadata)
{
    if (auto custom = CreateNewCustomSqlData(metadata))
    {
        return custom;
    }
    const TDWType type = metadata->GetTDWType();
    std::unique_ptr<SqlData> data;
    switch (type)
    {
#define ORVANE_SQL_TYPE(index, ...)                                                                          \
    case index:                                                                                              \
        data = Create<TDWValueType<index>::Type>(metadata);                                                  \
        break;
#include "support/typed_data/TypeFacts.inc"
    default:
        break;
    }
    if (!data)
    {
        TypedDataErrors::ThrowSupport(SI_ERR_INVALID_SQL_TDW_TYPE,
                                      {NumberConverter::ConvertInt32ToWString(type)});
    }
    return data;
}
} // namespace Orvane::Support
