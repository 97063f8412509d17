#include "app/win32/fatal_box.h"

#include <windows.h>

#include <string>

#include "app/desktop/ending.h"
#include "app/identity.h"
#include "app/win32/wide_text.h"

namespace app::win32 {
namespace {

// A handle that GetFileType recognises is a console, a pipe or a file;
// a GUI program started without one has null or an invalid handle.
bool HasStandardError() {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  return error != nullptr && error != INVALID_HANDLE_VALUE &&
         GetFileType(error) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void ShowFatalLine(std::string_view what) {
  if (HasStandardError()) {
    PrintFatal(what);
    return;
  }
  const std::wstring line = Wide(std::string(ProgramName) + ": fatal: " + std::string(what));
  MessageBoxW(nullptr, line.c_str(), Wide(ProgramName).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace app::win32
