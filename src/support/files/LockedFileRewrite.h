// Changes a text file in one step. Every writer of the driver takes the same exclusive lock (the
// file "<name>.lock" beside it), reads the file, changes its lines and writes them whole under a
// temporary name that is then renamed over the file: a reader sees the old file or the new one,
// never a part, and two writers never lose each other's change.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Orvane::Support
{
// What a change answers when the file needs no rewriting.
constexpr int kLeaveFileUnchanged = -1;

// The lines of the file (none when it does not exist) for the change, which answers 0 to write
// them, kLeaveFileUnchanged, or an errno value to fail with. A symbolic link is followed: the file it
// names is replaced and the link stays. The file keeps its mode and, where the process may set
// them, its owner and group; a new file gets mode 0644. The lock is waited for a few seconds at
// most (then EWOULDBLOCK). Returns 0, or the errno value of the failure, the file then unchanged.
int RewriteFileLocked(const std::string& path,
                      const std::function<int(std::vector<std::string>& lines)>& change);

// The lock file of a file that RewriteFileLocked changes.
std::string LockFileOf(const std::string& path);
} // namespace Orvane::Support
