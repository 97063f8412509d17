#include <windows.h>

#include <cstdint>

#include "frames/file_pages.h"

namespace frames {

// The program file's pages are shared, read-only and backed by the file:
// taken out of the working set they cost nothing until read again.
void ReleaseFilePages(const void* begin, const void* end, PageSpan span) {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const auto page = static_cast<std::uintptr_t>(system.dwPageSize);
  const auto from = reinterpret_cast<std::uintptr_t>(begin);
  const auto to = reinterpret_cast<std::uintptr_t>(end);
  const std::uintptr_t first =
      span == PageSpan::Inside ? (from + page - 1) / page * page : from / page * page;
  const std::uintptr_t last =
      span == PageSpan::Inside ? to / page * page : (to + page - 1) / page * page;
  if (last <= first) return;
  // Unlocking pages that are not locked takes them out of the working set:
  // the documented way for a process to trim a range of its own.
  VirtualUnlock(reinterpret_cast<void*>(first), last - first);
}

}  // namespace frames
