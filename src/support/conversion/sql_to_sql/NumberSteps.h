// BIT, the exact, integer and approximate values among themselves and into the intervals. A value
// out of a target's range posts 22003 by direction and is not written; an exact target takes the
// value at its own scale (dropped digits 01S07 by sign) only when its digits fit the column's
// precision, for NUMERIC and DECIMAL alike.
#pragma once

#include "support/conversion/c_to_sql/NumberSteps.h"
#include "support/conversion/sql_to_sql/SqlToSqlStep.h"
#include "support/typed_data/TDWExactNumericType.h"
#include "support/typed_data/TDWInterval.h"

#include <cstdint>
#include <type_traits>

namespace Orvane::Support::SqlToSqlSteps
{
// A rule of the C-to-SQL family whose application value has the SQL value's form (integers,
// floats): it keeps nothing of the types, so it serves the SQL value as it is.
template <typename Rule> struct SameFormRule
{
    using Source = typename Rule::Source;
    using Target = typename Rule::Target;
    void operator()(const Source& value, Target& target, const Types&, IWarningListener& listener) const
    {
        Rule{}(value, CToSqlSteps::SqlTarget{&target, Rule::kSize}, listener);
    }
};

// The value brought to the column's scale and stored when its digits fit the column's precision;
// else 22003 by sign and nothing stored.
void StoreExactInColumn(TDWExactNumericType value, const SqlTypeMetadata& column, TDWExactNumericType& target,
                        IWarningListener& listener);

template <typename S> struct IntegerToExact
{
    using Source = S;
    using Target = TDWExactNumericType;
    void operator()(S value, Target& target, const Types& types, IWarningListener& listener) const;
};

struct ExactToExact
{
    using Source = TDWExactNumericType;
    using Target = TDWExactNumericType;
    void operator()(const Source& value, Target& target, const Types& types,
                    IWarningListener& listener) const;
};

template <typename F> struct FloatingToExact
{
    using Source = F;
    using Target = TDWExactNumericType;
    void operator()(F value, Target& target, const Types& types, IWarningListener& listener) const;
};

struct ExactToBit
{
    using Source = TDWExactNumericType;
    using Target = std::uint8_t;
    void operator()(const Source& value, Target& target, const Types&, IWarningListener& listener) const;
};

// The integer part (toward zero) when it fits, 01S07 by sign for a dropped fraction.
template <typename T> struct ExactToInteger
{
    using Source = TDWExactNumericType;
    using Target = T;
    void operator()(const Source& value, Target& target, const Types&, IWarningListener& listener) const;
};

template <typename F> struct ExactToFloating
{
    using Source = TDWExactNumericType;
    using Target = F;
    void operator()(const Source& value, Target& target, const Types&, IWarningListener& listener) const;
};

// Truncated first: 2147483647.5 fits SINTEGER with 01S07.
template <typename F, typename T> struct FloatingToInteger
{
    using Source = F;
    using Target = T;
    void operator()(F value, Target& target, const Types&, IWarningListener& listener) const;
};

template <typename F> struct FloatingToBit
{
    using Source = F;
    using Target = std::uint8_t;
    void operator()(F value, Target& target, const Types&, IWarningListener& listener) const;
};

// A number as a single-field interval of the kind (SECOND with its fraction at the column's
// seconds precision, 0 for a whole number): the interval kernels decide, and the record is
// written only when they post no error. S is the source's type index (BIT and UTINYINT share
// their value's form).
template <TDWType S, SQLINTERVAL Kind> struct NumberToInterval
{
    using Source = SourceOf<S>;
    using Target = TDWIntervalValue<Kind == SQL_IS_SECOND ? 2 : 1>;
    void operator()(const Source& value, Target& target, const Types& types,
                    IWarningListener& listener) const;
};

// A step that reports the same result for every value and writes nothing: a number has no place
// in a multi-field interval (22015 info 2), a multi-field interval none in a number.
template <typename Value, bool IntoInterval> struct RefusedValue
{
    using Source = AnySourceValue;
    using Target = Value;
    void operator()(const Source&, Target&, const Types&, IWarningListener& listener) const
    {
        listener.PostResult(IntoInterval ? ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(kInfoNotTold)
                                         : ConversionResult::INVALID_MULTI_FIELD_INTERVAL_CONVERSION());
    }
};
} // namespace Orvane::Support::SqlToSqlSteps
