#include "vazedez/wire/QNProtobufFrame.h"

#include <cstddef>

namespace Orvane::Vazedez
{
namespace
{
// The arena's blocks grow from a size that holds a frame of a few hundred rows to one that keeps
// a large frame to a few dozen blocks.
constexpr std::size_t kFirstBlockSize = std::size_t{64} * 1024;
constexpr std::size_t kMaxBlockSize = std::size_t{1024} * 1024;
} // namespace

QNProtobufFrame::QNProtobufFrame(std::unique_ptr<Protobuf::Frame> frame)
    : m_owned(std::move(frame)), m_frame(m_owned.get())
{
}

google::protobuf::Arena& QNProtobufFrame::Renew()
{
    Reset();
    m_arena.reset();
    google::protobuf::ArenaOptions options;
    options.start_block_size = kFirstBlockSize;
    options.max_block_size = kMaxBlockSize;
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
}
} // namespace Orvane::Vazedez
