// Memory of buffers gone, kept for the buffers that come next. An answer's bytes and a frame's
// cells take megabytes that a new statement would otherwise take fresh from the system (a page
// fault at the first touch of every page, and a copy of the whole at every doubling while the
// buffer grows) while the statement before it gave the same amount back. A store keeps emptied
// buffers with their capacity, up to a bound in bytes; the one given last is taken first (its
// memory the likeliest still in the cache). Buffers too small to matter are not kept.
#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace Orvane::Vazedez
{
template <typename Buffer> class QNSpareBuffers
{
public:
    explicit QNSpareBuffers(std::size_t maxBytes) : m_maxBytes(maxBytes) {}
    QNSpareBuffers(const QNSpareBuffers&) = delete;
    QNSpareBuffers& operator=(const QNSpareBuffers&) = delete;

    // An empty buffer: a kept one when there is one, else a new one.
    Buffer Take()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_kept.empty())
        {
            return Buffer();
        }
        Buffer buffer = std::move(m_kept.back());
        m_kept.pop_back();
        m_bytes -= BytesOf(buffer);
        return buffer;
    }

    // Keeps the memory of buffer (emptied) when it is large enough and the store has room for it;
    // otherwise buffer keeps it, to free it when it goes.
    void Give(Buffer& buffer) noexcept
    {
        const std::size_t bytes = BytesOf(buffer);
        if (bytes < kMinKeptBytes)
        {
            return;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_bytes + bytes > m_maxBytes)
        {
            return;
        }
        try
        {
            buffer.clear();
            m_kept.push_back(std::move(buffer));
            m_bytes += bytes;
        }
        catch (...)
        {
            // No room for one more entry: the buffer frees its memory as it would have.
        }
    }

    std::size_t BytesKept() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_bytes;
    }

private:
    // Smaller buffers come from the allocator's own free lists, touched already.
    static constexpr std::size_t kMinKeptBytes = std::size_t{64} * 1024;

    static std::size_t BytesOf(const Buffer& buffer) { return buffer.capacity() * sizeof(typename Buffer::value_type); }

    const std::size_t m_maxBytes;
    mutable std::mutex m_lock;
    std::vector<Buffer> m_kept;
    std::size_t m_bytes = 0;
};
} // namespace Orvane::Vazedez
