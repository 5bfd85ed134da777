#include "vazedez/wire/QNCellView.h"

#include "orvane/vazedez/common.pb.h"

#include <array>
#include <bit>

namespace Orvane::Vazedez
{
namespace
{
static_assert(kNullRep == Protobuf::NULL_);

constexpr std::array<QNWireRep, Protobuf::Rep_ARRAYSIZE> kRepKinds = []
{
    using R = QNWireRep;
    std::array<QNWireRep, Protobuf::Rep_ARRAYSIZE> kinds{};
    kinds[Protobuf::PRIMITIVE_BOOLEAN] = R::kBoolean;
    kinds[Protobuf::REP_BOOLEAN] = R::kBoolean;
    for (const Protobuf::Rep rep :
         {Protobuf::PRIMITIVE_BYTE, Protobuf::PRIMITIVE_SHORT, Protobuf::PRIMITIVE_INT,
          Protobuf::PRIMITIVE_LONG, Protobuf::REP_BYTE, Protobuf::REP_SHORT, Protobuf::INTEGER,
          Protobuf::REP_LONG, Protobuf::BIG_INTEGER})
    {
        kinds[rep] = R::kInteger;
    }
    for (const Protobuf::Rep rep :
         {Protobuf::PRIMITIVE_FLOAT, Protobuf::PRIMITIVE_DOUBLE, Protobuf::FLOAT, Protobuf::DOUBLE})
    {
        kinds[rep] = R::kDouble;
    }
    for (const Protobuf::Rep rep : {Protobuf::PRIMITIVE_CHAR, Protobuf::CHARACTER, Protobuf::STRING})
    {
        kinds[rep] = R::kText;
    }
    kinds[Protobuf::BIG_DECIMAL] = R::kDecimal;
    kinds[Protobuf::NUMBER] = R::kDecimal;
    kinds[Protobuf::JAVA_SQL_DATE] = R::kDate;
    kinds[Protobuf::JAVA_SQL_TIME] = R::kTime;
    kinds[Protobuf::JAVA_SQL_TIMESTAMP] = R::kTimestamp;
    kinds[Protobuf::JAVA_UTIL_DATE] = R::kTimestamp;
    kinds[Protobuf::BYTE_STRING] = R::kBytes;
    return kinds;
}();
} // namespace

double QNCellView::Real() const
{
    return std::bit_cast<double>(bits);
}

QNWireValue WireValueOf(const Protobuf::TypedValue& value)
{
    return {value.type(),         value.null(),         value.bool_value(),  value.number_value(),
            value.double_value(), value.string_value(), value.bytes_values()};
}

QNWireRep KindOfRep(std::int32_t rep)
{
    return rep >= 0 && rep < static_cast<std::int32_t>(kRepKinds.size())
               ? kRepKinds[static_cast<std::size_t>(rep)]
               : QNWireRep::kNone;
}

std::string RepNameOf(std::int32_t rep)
{
    const std::string& name = Protobuf::Rep_Name(static_cast<Protobuf::Rep>(rep));
    return name.empty() ? std::to_string(rep) : name;
}

QNCellView ResolveValue(const QNWireValue& value, const QNWireType& wire, QNValueUse use)
{
    QNCellView view;
    if (value.null || value.rep == Protobuf::NULL_)
    {
        view.rep = Protobuf::NULL_;
        return view;
    }
    view.isNull = false;
    if (use == QNValueUse::kElement)
    {
        view.rep = 0;
    }
    else
    {
        view.rep = value.rep;
        if (KindOfRep(value.rep) == QNWireRep::kNone)
        {
            return view;
        }
    }
    const auto integer = [&](std::int64_t number) { view.bits = static_cast<std::uint64_t>(number); };
    const auto real = [&] { view.bits = std::bit_cast<std::uint64_t>(value.real); };
    switch (wire.rep)
    {
    case QNWireRep::kText:
    case QNWireRep::kAsSent:
        view.text = value.text;
        break;
    case QNWireRep::kBytes:
        view.text = value.bytes;
        break;
    case QNWireRep::kDecimal:
        // The exact digits; without them the number the value came as.
        view.text = value.text;
        if (view.text.empty())
        {
            if (use == QNValueUse::kScalar && KindOfRep(value.rep) == QNWireRep::kInteger)
            {
                integer(value.number);
            }
            else
            {
                real();
            }
        }
        break;
    case QNWireRep::kBoolean:
        integer(value.boolean ? 1 : 0);
        break;
    case QNWireRep::kDouble:
        real();
        break;
    case QNWireRep::kInteger:
    case QNWireRep::kDate:
    case QNWireRep::kTime:
    case QNWireRep::kTimestamp:
        integer(value.number);
        break;
    case QNWireRep::kNone:
        break;
    }
    return view;
}
} // namespace Orvane::Vazedez
