/*
 * Turns a byte range into whole pages and advises the kernel to drop them.
 */
#include "frames/file_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace frames {

void ReleaseFilePages(const void* begin, const void* end, PageSpan span) {
  const PageRange pages =
      PagesOf(begin, end, span, static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)));
  // With 4096-byte pages, bytes 100 to 200 under Inside give first 4096, last 0.
  if (pages.last > pages.first) {
    madvise(reinterpret_cast<void*>(pages.first), pages.last - pages.first, MADV_DONTNEED);
  }
}

}  // namespace frames
