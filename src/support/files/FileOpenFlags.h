// Open modes to POSIX open flags, for text and binary files.
#pragma once

namespace Orvane::Support
{
enum class FileKind
{
    Text,
    Binary
};

// The open flags of the mode; throws "UnrecognizedOpenMode" for a mode outside 1 to 6.
int GetOpenFlags(int openMode, FileKind kind);

// Throws "CannotOpenFile" with the name and the text of errno.
[[noreturn]] void ThrowCannotOpenFile(const char* fileName);
} // namespace Orvane::Support
