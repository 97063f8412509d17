/*
 * Scans Linux's /proc/self/status afresh on each call for one labelled memory figure.
 */
#include "loop_harness.h"

#include <fstream>
#include <string>

namespace reliability {
namespace {

long StatusKiB(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // stol skips the blanks after the label and stops before the unit.
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  }
  // Also reached when the file cannot be opened.
  return -1;
}

}  // namespace

long PeakResidentKiB() {
  return StatusKiB("VmHWM:");
}
long ResidentKiB() {
  return StatusKiB("VmRSS:");
}

}  // namespace reliability
