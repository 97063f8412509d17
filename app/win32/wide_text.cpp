/*
 * Converts UTF-8 to UTF-16 in two calls, the first only measuring the length needed.
 */
#include "app/win32/wide_text.h"

#include <windows.h>

namespace app::win32 {

std::wstring Wide(std::string_view text) {
  // MultiByteToWideChar fails on a length of zero.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
  return wide;
}

}  // namespace app::win32
