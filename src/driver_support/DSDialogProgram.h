// The setup program that shows the dialogs on a desktop, seen from the library: where it lives
// (beside the library; the variable ORVANE_SETUP_PROGRAM names another file, for tests and
// packaging), whether a display is there for it, and one run of it with pipes on its standard
// input and output. No toolkit is loaded into the application's process.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Orvane::DriverSupport
{
// DISPLAY or WAYLAND_DISPLAY is set and not empty.
bool HasDisplay();

// The setup program's exit status when it has no display or cannot open a window on the one it
// was given (no server there, no toolkit plugin for it): the library goes on as without a display.
inline constexpr int kDialogProgramNoDisplay = 3;

// The program's path: $ORVANE_SETUP_PROGRAM when set, else programName in the directory of the
// module that holds moduleAddress. Empty when that is no executable regular file.
std::string FindDialogProgram(const char* programName, const void* moduleAddress);

struct DSProgramOutcome
{
    // The program was started.
    bool ran = false;
    // Its exit code; -1 when a signal ended it or its status could not be had.
    int exitStatus = -1;
    // All it wrote on its standard output.
    std::string output;
    // Why it could not be started or read (for the log); empty when it ran to its end.
    std::string failure;
};

// Starts path (no shell, no search) with the arguments after argv[0], writes input to its standard
// input and closes it, reads its standard output until the program closes it, and waits for it.
// The program keeps the caller's standard error and environment; every other descriptor is closed
// in it. A program that writes more than maxOutput bytes is killed and counts as failed. SIGPIPE
// is blocked on the calling thread meanwhile, so a program that dies early cannot end the caller.
DSProgramOutcome RunProgram(const std::string& path, const std::vector<std::string>& arguments,
                            const std::string& input, std::size_t maxOutput);
} // namespace Orvane::DriverSupport
