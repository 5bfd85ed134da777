#include "vazedez/wire/QNProtobufFrame.h"

#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace Orvane::Vazedez
{
namespace
{
// Every block of a frame's arena has one size, so that a block freed by one frame serves the next
// one as it is: memory already touched, no page faults, no map and unmap per frame.
constexpr std::size_t kBlockSize = std::size_t{256} * 1024;
// The pool keeps at most this many bytes of free blocks (a few frames' worth); more go back to
// the system.
constexpr std::size_t kMaxPooledBytes = std::size_t{64} * 1024 * 1024;

class BlockPool
{
public:
    void* Take(std::size_t size)
    {
        if (size == kBlockSize)
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_free.empty())
            {
                void* block = m_free.back();
                m_free.pop_back();
                return block;
            }
        }
        return std::malloc(size);
    }

    void Give(void* block, std::size_t size)
    {
        if (size == kBlockSize)
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_free.size() < kMaxPooledBytes / kBlockSize)
            {
                m_free.push_back(block);
                return;
            }
        }
        std::free(block);
    }

private:
    std::mutex m_lock;
    std::vector<void*> m_free;
};

BlockPool& ThePool()
{
    // Never destroyed: a frame still held when the process ends may free its blocks after the
    // globals went.
    static BlockPool& pool = *new BlockPool;
    return pool;
}

void* TakeBlock(std::size_t size)
{
    return ThePool().Take(size);
}

void GiveBlock(void* block, std::size_t size)
{
    ThePool().Give(block, size);
}
} // namespace

QNProtobufFrame::QNProtobufFrame(std::unique_ptr<Protobuf::Frame> frame)
    : m_owned(std::move(frame)), m_frame(m_owned.get())
{
}

google::protobuf::Arena& QNProtobufFrame::Renew()
{
    Reset();
    google::protobuf::ArenaOptions options;
    options.start_block_size = kBlockSize;
    options.max_block_size = kBlockSize;
    options.block_alloc = &TakeBlock;
    options.block_dealloc = &GiveBlock;
    m_arena.emplace(options);
    return *m_arena;
}

void QNProtobufFrame::Own(std::unique_ptr<Protobuf::Frame> frame)
{
    Reset();
    m_owned = std::move(frame);
    m_frame = m_owned.get();
}

void QNProtobufFrame::Reset()
{
    m_frame = nullptr;
    m_owned.reset();
    // The arena's blocks go back to the pool now, not when the next frame comes.
    m_arena.reset();
}
} // namespace Orvane::Vazedez
