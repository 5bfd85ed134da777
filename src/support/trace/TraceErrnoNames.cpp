/*
 * Gives error numbers their names for trace lines through one table of strings and a search that
 * maps Linux socket error numbers to positions in it. Numbers 1 to 34 index the table directly.
 * Higher Linux numbers have to go through the search first, because the table lists the socket
 * errors in a different order.
 */
#include "support/trace/TraceErrnoNames.h"

#include <cerrno>

namespace Orvane::Support
{
// Position carries the meaning, so an entry can't be inserted or dropped without renaming those
// after it. ENOENT is entry 2, and socket error 10061 is entry 61, ECONNREFUSED. The entries
// holding only digits, such as 10072 at index 72, fill gaps and keep the later names in place.
const std::array<const char*, kTraceErrnoNameCount> kTraceErrnoNames = {
    "",
    "EPERM",
    "ENOENT",
    "ESRCH",
    "EINTR",
    "EIO",
    "ENXIO",
    "E2BIG",
    "ENOEXEC",
    "EBADF",
    "ECHILD",
    "EAGAIN",
    "ENOMEM",
    "EACCES",
    "EFAULT",
    "ENOTBLK",
    "EBUSY",
    "EEXIST",
    "EXDEV",
    "ENODEV",
    "ENOTDIR",
    "EISDIR",
    "EINVAL",
    "ENFILE",
    "EMFILE",
    "ENOTTY",
    "ETXTBSY",
    "EFBIG",
    "ENOSPC",
    "ESPIPE",
    "EROFS",
    "EMLINK",
    "EPIPE",
    "EDOM",
    "ERANGE",
    "EWOULDBLOCK",
    "EINPROGRESS",
    "EALREADY",
    "ENOTSOCK",
    "EDESTADDRREQ",
    "EMSGSIZE",
    "EPROTOTYPE",
    "ENOPROTOOPT",
    "EPROTONOSUPPORT",
    "ESOCKTNOSUPPORT",
    "EOPNOTSUPP",
    "EPFNOSUPPORT",
    "EAFNOSUPPORT",
    "EADDRINUSE",
    "EADDRNOTAVAIL",
    "ENETDOWN",
    "ENETUNREACH",
    "ENETRESET",
    "ECONNABORTED",
    "ECONNRESET",
    "ENOBUFS",
    "EISCONN",
    "ENOTCONN",
    "ESHUTDOWN",
    "ETOOMANYREFS",
    "ETIMEDOUT",
    "ECONNREFUSED",
    "ELOOP",
    "ENAMETOOLONG",
    "EHOSTDOWN",
    "EHOSTUNREACH",
    "ENOTEMPTY",
    "EPROCLIM",
    "EUSERS",
    "EDQUOT",
    "ESTALE",
    "EREMOTE",
    "10072",
    "10073",
    "10074",
    "10075",
    "10076",
    "10077",
    "10078",
    "10079",
    "10080",
    "10081",
    "10082",
    "10083",
    "10084",
    "10085",
    "10086",
    "10087",
    "10088",
    "10089",
    "10090",
    "10091",
    "10092",
    "10093",
    "10094",
    "10095",
    "10096",
    "10097",
    "10098",
    "10099",
    "10100",
    "EDISCON",
    "ENOMORE",
    "ECANCELLED",
    "EINVALIDPROCTABLE",
    "10110",
    "10111",
    "EREFUSED",
};

namespace
{
struct LinuxErrorEntry
{
    int errorNumber;
    // Has to match the position of the name in kTraceErrnoNames; nothing checks this at compile
    // time.
    std::size_t index;
};

// Linux numbers the socket errors differently from the table; these are the ones it has.
constexpr LinuxErrorEntry kLinuxSocketErrors[] = {
    {EINPROGRESS, 36},  {EALREADY, 37},     {ENOTSOCK, 38},        {EDESTADDRREQ, 39},    {EMSGSIZE, 40},
    {EPROTOTYPE, 41},   {ENOPROTOOPT, 42},  {EPROTONOSUPPORT, 43}, {ESOCKTNOSUPPORT, 44}, {EOPNOTSUPP, 45},
    {EPFNOSUPPORT, 46}, {EAFNOSUPPORT, 47}, {EADDRINUSE, 48},      {EADDRNOTAVAIL, 49},   {ENETDOWN, 50},
    {ENETUNREACH, 51},  {ENETRESET, 52},    {ECONNABORTED, 53},    {ECONNRESET, 54},      {ENOBUFS, 55},
    {EISCONN, 56},      {ENOTCONN, 57},     {ESHUTDOWN, 58},       {ETOOMANYREFS, 59},    {ETIMEDOUT, 60},
    {ECONNREFUSED, 61}, {ELOOP, 62},        {ENAMETOOLONG, 63},    {EHOSTDOWN, 64},       {EHOSTUNREACH, 65},
    {ENOTEMPTY, 66},    {EUSERS, 68},       {EDQUOT, 69},          {ESTALE, 70},          {EREMOTE, 71},
    {ECANCELED, 103},
};
} // namespace

// Linux ELOOP is 40, for example, and maps to 62; using 40 as the index would give EMSGSIZE.
// Numbers 1 to 34 also return 0 here, since the list holds none of them, so a caller indexes the
// table with those directly.
std::size_t TraceErrnoIndexOfLinuxError(int errorNumber) noexcept
{
    for (const LinuxErrorEntry& entry : kLinuxSocketErrors)
    {
        if (entry.errorNumber == errorNumber)
        {
            return entry.index;
        }
    }
    return 0;
}
} // namespace Orvane::Support
