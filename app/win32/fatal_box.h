// Where the line of a fatal error goes on Windows, a GUI program having no
// terminal of its own.
//
// Invariants:
//  1. Where the process has a standard error that leads somewhere (a
//     console, a pipe, a file), the line goes there, in the same form as on
//     every other desktop (PrintFatal).
//  2. Otherwise (started from Explorer, say) the same line is shown in a
//     message box titled with the program's name, and ShowFatalLine returns
//     once the user has dismissed it.
//  3. Ending the process is the caller's: this only shows the line, so that
//     every fatal ending still passes through Desktop::Fatal.
#pragma once

#include <string_view>

namespace app::win32 {

void ShowFatalLine(std::string_view what);

}  // namespace app::win32
