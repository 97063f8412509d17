/*
 * Parses the layout bytes and turns a thrown LayoutError into text in the returned struct.
 */
#include "app/web/page_layout.h"

namespace app::web {

PageLayout ReadPageLayout(std::span<const std::uint8_t> layout) {
  PageLayout read;
  try {
    read.parsed = frames::ParseLayout(layout);
  } catch (const frames::LayoutError& error) {
    read.error = error.what();
  }
  return read;
}

}  // namespace app::web
