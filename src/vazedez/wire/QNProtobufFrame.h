// A frame of rows and the memory it lives in. A frame parsed from an answer lives in an arena of
// its own: a frame is tens of thousands of small messages, and allocating and freeing each one
// on the heap costs more than parsing it. The arenas' blocks come from a pool the frames of every
// statement share, so that a frame reuses the memory the one before it freed. A frame built in memory (a prepared statement's empty
// frame, a test's frame) is owned on the heap.
#pragma once

#include "common.pb.h"

#include <google/protobuf/arena.h>

#include <cstddef>
#include <memory>
#include <optional>

namespace Orvane::Vazedez
{
class QNProtobufFrame
{
public:
    QNProtobufFrame() = default;
    explicit QNProtobufFrame(std::unique_ptr<Protobuf::Frame> frame);
    QNProtobufFrame(const QNProtobufFrame&) = delete;
    QNProtobufFrame& operator=(const QNProtobufFrame&) = delete;
    ~QNProtobufFrame() = default;

    // Drops the frame held and hands out a new arena to parse the next answer into.
    google::protobuf::Arena& Renew();
    // The frame parsed into the arena that Renew handed out.
    void Set(Protobuf::Frame& frame) { m_frame = &frame; }
    // A frame built in memory, owned from now on; none drops the frame held.
    void Own(std::unique_ptr<Protobuf::Frame> frame);
    // Drops the frame held and the memory it lived in.
    void Reset();

    bool HasFrame() const { return m_frame != nullptr; }
    // The bytes the answer parsed into the arena takes; 0 for a frame built in memory.
    std::size_t BytesHeld() const { return m_arena ? static_cast<std::size_t>(m_arena->SpaceUsed()) : 0; }
    const Protobuf::Frame& Get() const { return *m_frame; }

private:
    std::optional<google::protobuf::Arena> m_arena;
    std::unique_ptr<Protobuf::Frame> m_owned;
    Protobuf::Frame* m_frame = nullptr;
};
} // namespace Orvane::Vazedez
