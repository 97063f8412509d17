#include "app/win32/win32_desktop.h"

#include <windows.h>

#include "app/desktop/open_window.h"
#include "app/win32/win32_window.h"

namespace app::win32 {

std::unique_ptr<Desktop> OpenWin32Desktop(const DesktopOptions& options,
                                          const HolderFactory& make_holders) {
  // Where the manifest has declared it already this fails, harmlessly.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  return OpenWindow(std::make_unique<Win32Window>(options, GetModuleHandleW(nullptr)),
                    make_holders);
}

}  // namespace app::win32
