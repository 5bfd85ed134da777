// The pieces of data-at-execution parameters (SQLPutData) of one execution context: appended and
// joined by the query executor, read by the clients when they build an execute request. The map
// counts the handles on it, so that a cancel can ask for it to be emptied while an execute still
// reads it: the pieces go when the last handle does.
#pragma once

#include "support/platform/threading/CriticalSection.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Orvane::Vazedez
{
struct QNPushedDataChunk
{
    std::int16_t sqlType = 0;
    // The piece's bytes; empty for an empty piece.
    std::vector<std::uint8_t> buffer;
};

// Parameter set -> parameter -> pieces in the order pushed. Both sides name a set by its index
// from 0 and a parameter by its position from 0 among the set's input parameters.
using QNPushedParamPieces = std::map<std::uint16_t, std::vector<QNPushedDataChunk>>;
using QNPushedDataPieces = std::map<std::uint32_t, QNPushedParamPieces>;

class QNPushedDataMapHandle;

class QNPushedDataMap
{
public:
    QNPushedDataMap() = default;
    QNPushedDataMap(const QNPushedDataMap&) = delete;
    QNPushedDataMap& operator=(const QNPushedDataMap&) = delete;
    // No handle may outlive the map.
    ~QNPushedDataMap();

    QNPushedDataMapHandle Acquire();
    // Empties the map now when no handle is held, else when the last handle goes.
    void RequestClear();

private:
    friend class QNPushedDataMapHandle;

    void AddUse();
    void Release();
    void Clear(); // with the lock held

    Support::CriticalSection m_lock; // guards the use count, the pending mark and clearing
    std::uint32_t m_useCount = 0;
    bool m_clearPending = false;
    QNPushedDataPieces m_pieces; // touched only by holders of handles
};

// One use of a map: the holder reads and writes the pieces directly.
class QNPushedDataMapHandle
{
public:
    QNPushedDataMapHandle(const QNPushedDataMapHandle& other);
    QNPushedDataMapHandle(QNPushedDataMapHandle&& other) noexcept;
    QNPushedDataMapHandle& operator=(const QNPushedDataMapHandle& other);
    QNPushedDataMapHandle& operator=(QNPushedDataMapHandle&& other) noexcept;
    ~QNPushedDataMapHandle();

    QNPushedDataPieces& GetPieces() const { return m_map->m_pieces; }
    void Append(std::uint32_t parameterSet, std::uint16_t parameter, QNPushedDataChunk chunk) const;
    // The first piece of a parameter, or null when it has none.
    const QNPushedDataChunk* FindFirstChunk(std::uint32_t parameterSet, std::uint16_t parameter) const;

private:
    friend class QNPushedDataMap;
    explicit QNPushedDataMapHandle(QNPushedDataMap& map);

    QNPushedDataMap* m_map; // null only after a move
};
} // namespace Orvane::Vazedez
