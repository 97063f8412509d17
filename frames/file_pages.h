// Memory mapped read-only from a file (the program's constant data, a
// library's code) that start-up alone needs: giving its pages back to the
// kernel takes them out of the process's resident set. The mapping stays,
// so a later read is still correct: the kernel reads the page again.
#pragma once

#include <cstdint>

namespace frames {

// Which pages a range gives back: only those wholly inside it, where the
// pages at its ends hold other data that is still read; or every page it
// touches, where the mapping around it holds nothing else.
enum class PageSpan { Inside, Touched };

// Gives back the pages of [begin, end) that `span` names.
void ReleaseFilePages(const void* begin, const void* end, PageSpan span);

// The addresses [first, last) of the pages of `page` bytes that `span`
// names in [begin, end); empty (last <= first) where there are none.
struct PageRange {
  std::uintptr_t first = 0;
  std::uintptr_t last = 0;
};
inline PageRange PagesOf(const void* begin, const void* end, PageSpan span, std::uintptr_t page) {
  const auto from = reinterpret_cast<std::uintptr_t>(begin);
  const auto to = reinterpret_cast<std::uintptr_t>(end);
  if (span == PageSpan::Inside) return {(from + page - 1) / page * page, to / page * page};
  return {from / page * page, (to + page - 1) / page * page};
}

}  // namespace frames
