#include "vazedez/base/QNPushedDataMap.h"

#include <utility>

namespace Orvane::Vazedez
{
QNPushedDataMap::~QNPushedDataMap()
{
    Support::CriticalSectionLock lock(m_lock);
    Clear();
}

QNPushedDataMapHandle QNPushedDataMap::Acquire()
{
    return QNPushedDataMapHandle(*this);
}

void QNPushedDataMap::RequestClear()
{
    Support::CriticalSectionLock lock(m_lock);
    if (m_useCount != 0)
    {
        m_clearPending = true;
    }
    else
    {
        Clear();
    }
}

void QNPushedDataMap::AddUse()
{
    Support::CriticalSectionLock lock(m_lock);
    ++m_useCount;
}

void QNPushedDataMap::Release()
{
    Support::CriticalSectionLock lock(m_lock);
    if (m_useCount > 0 && --m_useCount == 0 && m_clearPending)
    {
        Clear();
    }
}

void QNPushedDataMap::Clear()
{
    m_pieces.clear();
    m_clearPending = false;
}

QNPushedDataMapHandle::QNPushedDataMapHandle(QNPushedDataMap& map) : m_map(&map)
{
    m_map->AddUse();
}

QNPushedDataMapHandle::QNPushedDataMapHandle(const QNPushedDataMapHandle& other) : m_map(other.m_map)
{
    if (m_map != nullptr)
    {
        m_map->AddUse();
    }
}

QNPushedDataMapHandle::QNPushedDataMapHandle(QNPushedDataMapHandle&& other) noexcept
    : m_map(std::exchange(other.m_map, nullptr))
{
}

QNPushedDataMapHandle& QNPushedDataMapHandle::operator=(const QNPushedDataMapHandle& other)
{
    if (this != &other)
    {
        QNPushedDataMapHandle copy(other);
        std::swap(m_map, copy.m_map);
    }
    return *this;
}

QNPushedDataMapHandle& QNPushedDataMapHandle::operator=(QNPushedDataMapHandle&& other) noexcept
{
    if (this != &other)
    {
        QNPushedDataMapHandle taken(std::move(other));
        std::swap(m_map, taken.m_map);
    }
    return *this;
}

QNPushedDataMapHandle::~QNPushedDataMapHandle()
{
    if (m_map != nullptr)
    {
        m_map->Release();
    }
}

void QNPushedDataMapHandle::Append(std::uint32_t parameterSet, std::uint16_t parameter,
                                   QNPushedDataChunk chunk) const
{
    m_map->m_pieces[parameterSet][parameter].push_back(std::move(chunk));
}

const QNPushedDataChunk* QNPushedDataMapHandle::FindFirstChunk(std::uint32_t parameterSet,
                                                               std::uint16_t parameter) const
{
    const auto set = m_map->m_pieces.find(parameterSet);
    if (set == m_map->m_pieces.end())
    {
        return nullptr;
    }
    const auto pieces = set->second.find(parameter);
    return pieces == set->second.end() || pieces->second.empty() ? nullptr : &pieces->second.front();
}
} // namespace Orvane::Vazedez
