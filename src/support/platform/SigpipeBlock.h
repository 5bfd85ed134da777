// Blocks SIGPIPE on the calling thread for a scope. A write to a connection whose peer has closed
// raises SIGPIPE, and its default action ends the host process; a library that writes to sockets
// through code it does not own (TLS, HTTP) blocks it around that code. A SIGPIPE that arrived in
// the scope is taken before the old mask returns, so it is never delivered late.
#pragma once

#include <csignal>

namespace Orvane::Support
{
class SigpipeBlock
{
public:
    SigpipeBlock() noexcept;
    ~SigpipeBlock();
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_old;
    bool m_active = false; // SIGPIPE was not blocked before
};
} // namespace Orvane::Support
