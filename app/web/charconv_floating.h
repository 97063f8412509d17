// std::from_chars for double, which Emscripten's libc++ 13 declares for
// integers only: given to the shared desktop rules' sources that read a
// number (the density of an X resource) so that they build unchanged for the
// web program, where no such resource exists. Remove once libc++ has it.
//
// Invariants:
//  1. As the standard's from_chars in its general format: leading blanks are
//     not skipped, no "+" is taken, the first character not part of the
//     number ends it, and where none is read ec is invalid_argument.
#pragma once

#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  if (first == last || *first == '+' || *first == ' ' || *first == '\t') {
    return {first, errc::invalid_argument};
  }
  const std::string text(first, last);
  char* end = nullptr;
  const double read = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  value = read;
  return {first + (end - text.c_str()), errc()};
}

}  // namespace std
