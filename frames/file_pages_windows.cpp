#include <windows.h>

#include <cstdint>

#include "frames/file_pages.h"

namespace frames {

// The program file's pages are shared, read-only and backed by the file:
// taken out of the working set they cost nothing until read again.
void ReleaseFilePages(const void* begin, const void* end, PageSpan span) {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const PageRange pages = PagesOf(begin, end, span, system.dwPageSize);
  if (pages.last <= pages.first) return;
  // Unlocking pages that are not locked takes them out of the working set:
  // the documented way for a process to trim a range of its own.
  VirtualUnlock(reinterpret_cast<void*>(pages.first), pages.last - pages.first);
}

}  // namespace frames
