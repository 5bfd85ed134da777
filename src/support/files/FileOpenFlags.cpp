/*
 * Maps the open modes to POSIX flags and reports a failed open. The file kind matters for modes 5
 * and 6 only.
 */
#include "support/files/FileOpenFlags.h"

#include "support/exceptions/ProductException.h"
#include "support/files/IFile.h"
#include "support/files/SystemErrorText.h"
#include "support/trace/TraceMacros.h"

#include <cerrno>
#include <fcntl.h>

namespace Orvane::Support
{
int GetOpenFlags(int openMode, FileKind kind)
{
    const bool text = kind == FileKind::Text;
    switch (openMode)
    {
    case kOpenRead:
        return O_RDONLY;
    case kOpenWriteTruncate:
        return O_WRONLY | O_CREAT | O_TRUNC;
    case kOpenWriteAppend:
        // Without O_APPEND the descriptor starts at offset 0, so reaching the end takes a separate
        // seek.
        return O_WRONLY | O_CREAT;
    case kOpenReadWrite:
        return O_RDWR;
    case kOpenReadWriteCreate:
        return text ? (O_RDWR | O_CREAT | O_TRUNC) : (O_RDWR | O_CREAT);
    case kOpenReadWriteAlways:
        return text ? (O_RDWR | O_CREAT) : (O_RDONLY | O_CREAT);
    default:
        ORVANE_THROW(ProductException("UnrecognizedOpenMode"));
    }
}

void ThrowCannotOpenFile(const char* fileName)
{
    // Saved first, because building the strings below may allocate or convert and so change errno.
    // For the same reason, call this directly after the failed open.
    const int error = errno;
    const MessageParameters msgParams{orvane_wstring(fileName), GetErrorMessage(error)};
    ORVANE_THROW(ProductException("CannotOpenFile", msgParams));
}
} // namespace Orvane::Support
