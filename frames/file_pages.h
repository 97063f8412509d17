// Memory mapped read-only from a file (the program's constant data, a
// library's code) that start-up alone needs: giving its pages back to the
// kernel takes them out of the process's resident set. The mapping stays,
// so a later read is still correct: the kernel reads the page again.
#pragma once

namespace frames {

// Which pages a range gives back: only those wholly inside it, where the
// pages at its ends hold other data that is still read; or every page it
// touches, where the mapping around it holds nothing else.
enum class PageSpan { Inside, Touched };

// Gives back the pages of [begin, end) that `span` names.
void ReleaseFilePages(const void* begin, const void* end, PageSpan span);

}  // namespace frames
