// Every message read so far, per locale, under its own lock; the readers parse only inside
// GetMessage, under this lock.
#pragma once

#include "dsi/DSIMessageTable.h"
#include "support/platform/threading/CriticalSection.h"

#include <map>
#include <string>

namespace Orvane::DSI
{
class DSIXmlMessageReader;

class DSIMessageCache
{
public:
    enum Status
    {
        kFound = 0,
        kNotInFile = 1,
        kFileNotAvailable = 2,
    };

    bool FindMessage(const std::string& locale, const Support::orvane_wstring& key, std::int32_t componentId,
                     Support::orvane_wstring& text, std::int32_t& nativeErrorCode);
    // Reads on through the reader when the message is not cached yet.
    Status GetMessage(DSIXmlMessageReader& reader, const std::string& locale, const Support::orvane_wstring& key,
                      std::int32_t componentId, const Support::orvane_wstring* vendorPrefix,
                      Support::orvane_wstring& text, std::int32_t& nativeErrorCode);
    // Empties every locale's table.
    void Clear();

private:
    bool FindLocked(const std::string& locale, const Support::orvane_wstring& key, std::int32_t componentId,
                    Support::orvane_wstring& text, std::int32_t& nativeErrorCode) const;

    std::map<std::string, DSIMessageTable> m_tables;
    Support::CriticalSection m_lock;
};
} // namespace Orvane::DSI
