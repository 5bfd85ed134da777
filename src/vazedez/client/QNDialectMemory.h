// The dialect each server endpoint (scheme, host, port and path) last connected in, kept for the
// process's life: the client factory tries it first, so that a connect to a JSON server does not
// begin with a protobuf request the server refuses with a long error answer. Safe from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace Orvane::Vazedez
{
// The index of the dialect that last connected to the endpoint; none before the first connect.
std::optional<std::size_t> RecallDialect(const std::string& endpoint);
void RememberDialect(const std::string& endpoint, std::size_t dialect);
// Forgets every endpoint, as at the process's start.
void ForgetDialects();
} // namespace Orvane::Vazedez
