/*
 * The reports write their line to stderr and then leave through EndWith, while PrintFatal returns
 * to its caller.
 */
#include "app/desktop/ending.h"

#include <cstdio>
#include <cstdlib>

#include "app/identity.h"

namespace app {

void EndWith(int status) {
  // Must come first: _Exit need not write out buffered output.
  std::fflush(nullptr);
  std::_Exit(status);
}

void ReportLostDisplay(std::string_view why) {
  // A string_view need not end in a null, so the precision, which must be an int, bounds the read.
  std::fprintf(stderr, "%s: lost the display: %.*s\n", ProgramName, static_cast<int>(why.size()),
               why.data());
  EndWith(EXIT_FAILURE);
}

void ReportNoDisplay(std::string_view why) {
  std::fprintf(stderr, "%s: cannot open a display: %.*s\n", ProgramName,
               static_cast<int>(why.size()), why.data());
  EndWith(EXIT_FAILURE);
}

void PrintFatal(std::string_view what) {
  std::fprintf(stderr, "%s: fatal: %.*s\n", ProgramName, static_cast<int>(what.size()),
               what.data());
}

}  // namespace app
