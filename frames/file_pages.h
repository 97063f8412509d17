// Memory mapped read-only from a file (the program's constant data, a
// library's code) that start-up alone needs: giving its pages back to the
// kernel takes them out of the process's resident set. The mapping stays,
// so a later read is still correct: the kernel reads the page again.
#pragma once

namespace frames {

// Gives back the pages wholly inside [begin, end).
void ReleaseFilePages(const void* begin, const void* end);

}  // namespace frames
