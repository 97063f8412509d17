// libFuzzer target for the stored window layout reader: any bytes either
// parse into 36 holder entries that lie inside the input, or are refused with
// LayoutError. Anything else (a crash, a read outside the input, another
// exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "frames/layout_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  try {
    const frames::ParsedLayout layout = frames::ParseLayout(input);
    for (const frames::HolderEntry& e : layout.by_holder) {
      // Every span handed out lies inside the input.
      if (e.jpeg.data() < data || e.jpeg.data() + e.jpeg.size() > data + size) __builtin_trap();
      if (e.record.data() < data || e.record.data() + e.record.size() > data + size) {
        __builtin_trap();
      }
    }
  } catch (const frames::LayoutError&) {
  }
  return 0;
}
