#include "frames/file_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace frames {

void ReleaseFilePages(const void* begin, const void* end, PageSpan span) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = reinterpret_cast<std::uintptr_t>(begin);
  const auto to = reinterpret_cast<std::uintptr_t>(end);
  const std::uintptr_t first =
      span == PageSpan::Inside ? (from + page - 1) / page * page : from / page * page;
  const std::uintptr_t last =
      span == PageSpan::Inside ? to / page * page : (to + page - 1) / page * page;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace frames
