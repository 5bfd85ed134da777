// The shared machinery of the environment, connection and statement attribute containers: values
// kept by attribute id as owned tagged values, the conversion of an application's set-attribute
// argument into a value of the attribute's declared type and of a value back into the
// application's buffer, and the listener containers that see every successful set.
#pragma once

#include "odbc/output/OrvaneWStringHelper.h"
#include "support/OdbcTypes.h"
#include "support/attributes/AttributeData.h"
#include "support/platform/threading/CriticalSection.h"
#include "support/platform/threading/LockRank.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Orvane::ODBC
{
class IDiagnosticListener;

using AttributeMap = std::map<std::int32_t, std::unique_ptr<Support::AttributeData>>;

class Attributes
{
public:
    // The rank tells the lock order which owner the container belongs to.
    Attributes(IDiagnosticListener* diagnostics, const Support::LockRank& lockRank);
    virtual ~Attributes();
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    // The listener callback: another container was set.
    virtual void OnAttributeSet(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length) = 0;
    virtual void GetAttributeValue(std::int32_t attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                   SQLINTEGER* stringLength) = 0;
    virtual void SetAttribute(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length) = 0;
    // Removes the first registration of the listener; an absent one is ignored.
    virtual void UnregisterListener(Attributes* listener);

    // Adds the listener once. Registration and removal take this container's lock, the one its
    // sets notify under, so a set never walks a list that changes.
    void RegisterListener(Attributes* listener);

    // The value argument of a set-attribute call as a value of the declared type: the pointer
    // itself, a wide string read from the application's buffer (the length in bytes, SQL_NTS
    // measures; another negative length is HY090), or the integer carried in the pointer's bits.
    static std::unique_ptr<Support::AttributeData> MakeNewAttrData(SQLPOINTER value, Support::AttributeType type,
                                                                   SQLINTEGER length);

    // Writes a value into the application's buffer at its own width: 2 bytes for 16-bit values, 4
    // for 32-bit ones, 8 for pointers and native-width integers, the string through the one text
    // writer (a cut posts 01004). The length goes through a non-null length pointer even when the
    // value pointer is null.
    static void ExtractAttrData(IDiagnosticListener* diagnostics, const Support::AttributeData& value,
                                SQLINTEGER bufferLength, SQLPOINTER target, SQLINTEGER* stringLength,
                                TextForm form = TextForm::kWide);

    // Stores the value under the id and hands back the value it replaced, or null.
    static std::unique_ptr<Support::AttributeData> ReplaceAttrData(AttributeMap& map, std::int32_t attribute,
                                                                   std::unique_ptr<Support::AttributeData> value);

protected:
    // Calls every listener in registration order; the caller holds this container's lock.
    void NotifyListeners(std::int32_t attribute, SQLPOINTER value, SQLINTEGER length);

    AttributeMap m_attributes;
    std::vector<Attributes*> m_listeners;
    IDiagnosticListener* m_diagnostics;
    Support::CriticalSection m_lock;
};
} // namespace Orvane::ODBC
