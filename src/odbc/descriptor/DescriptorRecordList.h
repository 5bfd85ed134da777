// The records of an application or parameter descriptor by number: slot 0 is the bookmark record,
// an empty slot a record not bound. The header's COUNT follows the list: a record created beyond
// it raises it, dropping the last bound record lowers it to the bound record before.
#pragma once

#include "odbc/descriptor/Descriptor.h"
#include "odbc/exceptions/ODBCExceptions.h"
#include "support/trace/TraceMacros.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace Orvane::ODBC
{
template <typename Record> class DescriptorRecordList
{
public:
    explicit DescriptorRecordList(Descriptor& descriptor) : m_descriptor(descriptor) { m_slots.resize(1); }
    DescriptorRecordList(const DescriptorRecordList&) = delete;
    DescriptorRecordList& operator=(const DescriptorRecordList&) = delete;

    std::size_t GetSlotCount() const noexcept { return m_slots.size(); }
    std::unique_ptr<Record>& operator[](std::size_t slot) { return m_slots[slot]; }
    bool IsSlot(SQLSMALLINT record) const noexcept
    {
        return record >= 0 && static_cast<std::size_t>(record) < m_slots.size();
    }

    // The bound record or null, under the descriptor's lock.
    Record* Find(SQLSMALLINT record)
    {
        Support::CriticalSectionLock lock(m_descriptor.GetLock());
        return IsSlot(record) ? m_slots[static_cast<std::size_t>(record)].get() : nullptr;
    }

    // The bound record of a slot, or fallback for an unbound one.
    Record& BoundOr(SQLSMALLINT record, Record& fallback)
    {
        Record* bound = m_slots[static_cast<std::size_t>(record)].get();
        return bound != nullptr ? *bound : fallback;
    }

    // The record, made by make(record) when it is not bound yet.
    template <typename Make> Record& GetOrCreate(SQLSMALLINT record, Make&& make)
    {
        Support::CriticalSectionLock lock(m_descriptor.GetLock());
        const auto slot = static_cast<std::size_t>(record);
        if (slot >= m_slots.size())
        {
            m_slots.resize(slot + 1);
        }
        if (record > m_descriptor.GetHeader().GetCount())
        {
            m_descriptor.GetHeader().SetCount(record);
        }
        if (!m_slots[slot])
        {
            m_slots[slot] = make(record);
        }
        return *m_slots[slot];
    }

    // Slots for the records 0 to slots - 1; never fewer than the bookmark slot.
    void Resize(std::size_t slots) { m_slots.resize(slots == 0 ? 1 : slots); }
    // Every record unbound, the list sized for the records 0 to count.
    void Clear(SQLSMALLINT count)
    {
        m_slots.clear();
        Resize(static_cast<std::size_t>(count) + 1);
    }

    // COUNT: the highest bound record, 0 when none is.
    void RecomputeCount()
    {
        SQLSMALLINT count = 0;
        for (std::size_t i = m_slots.size(); i-- > 1;)
        {
            if (m_slots[i])
            {
                count = static_cast<SQLSMALLINT>(i);
                break;
            }
        }
        m_descriptor.GetHeader().SetCount(count);
    }

    // Unbinds the record; whether one was bound.
    bool Drop(SQLSMALLINT record)
    {
        Support::CriticalSectionLock lock(m_descriptor.GetLock());
        if (!IsSlot(record) || !m_slots[static_cast<std::size_t>(record)])
        {
            return false;
        }
        const auto slot = static_cast<std::size_t>(record);
        m_slots[slot].reset();
        if (record == m_descriptor.GetHeader().GetCount() && record > 0)
        {
            m_slots.resize(slot);
            RecomputeCount();
        }
        return true;
    }

    // A header field: COUNT also sizes the list (a negative one is refused before anything changes).
    void SetHeaderField(SQLSMALLINT field, SQLPOINTER value)
    {
        if (field == SQL_DESC_COUNT)
        {
            SQLSMALLINT count = 0;
            std::memcpy(&count, value, sizeof count);
            if (count < 0)
            {
                ORVANE_THROW(OdbcError(Support::DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex"));
            }
            m_descriptor.GetHeader().SetField(field, value);
            Resize(static_cast<std::size_t>(count) + 1);
            return;
        }
        m_descriptor.GetHeader().SetField(field, value);
    }

private:
    Descriptor& m_descriptor;
    std::vector<std::unique_ptr<Record>> m_slots;
};
} // namespace Orvane::ODBC
