// How the desktops end the process, in the viewer's own words.
//
// Invariants:
//  1. EndWith flushes every output stream and ends the process at once with
//     `status`: no destructor, exit handler or further event runs.
//  2. ReportLostDisplay prints one line "bimodulift-viewer: lost the display:
//     WHY" on stderr and ends with status 1.
//  3. ReportNoDisplay prints one line "bimodulift-viewer: cannot open a
//     display: WHY" on stderr and ends with status 1.
//  4. PrintFatal prints one line "bimodulift-viewer: fatal: WHAT" on stderr
//     and returns; the desktop then ends the process (EndWith).
#pragma once
#include <string_view>

namespace app {

[[noreturn]] void EndWith(int status);
[[noreturn]] void ReportLostDisplay(std::string_view why);
[[noreturn]] void ReportNoDisplay(std::string_view why);
void PrintFatal(std::string_view what);

}  // namespace app
