/*
 * Opens the desktop by loading a shared library found relative to the program's executable and
 * calling its C entry point by name. The load is tried once; its handle or error text stays in
 * function statics for later calls. If the library or the entry is not found, one line goes to
 * stderr and the process ends.
 */
#include "app/sdl_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/desktop/ending.h"
#include "app/identity.h"
#include "app/sdl/sdl_module.h"

namespace app {
namespace {

// The module's path: SdlModulePath taken from the directory of the program's
// own file.
std::string ModulePath() {
  std::array<char, 4096> self{};
  const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
  if (length <= 0) return SdlModulePath;
  std::string path(self.data(), static_cast<std::size_t>(length));
  // Keeps the slash: "/opt/v/bin/viewer" becomes "/opt/v/bin/", ready for the relative path to be
  // appended.
  path.erase(path.rfind('/') + 1);
  return path + SdlModulePath;
}

// The loaded module, or null with the reason in `error`.
void* Module(std::string& error) {
  static void* module = nullptr;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    // Set before the attempt, so a failed load is remembered too and not repeated.
    tried = true;
    module = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) failure = dlerror();
  }
  error = failure;
  return module;
}

template <typename Entry>
Entry Find(const char* name, std::string& error) {
  void* module = Module(error);
  if (module == nullptr) return nullptr;
  void* entry = dlsym(module, name);
  if (entry == nullptr) error = std::string("the SDL module has no ") + name;
  return reinterpret_cast<Entry>(entry);
}

}  // namespace

std::unique_ptr<Desktop> OpenSdlDesktop(const DesktopOptions& options,
                                        const HolderFactory& make_holders) {
  std::string error;
  const auto open = Find<sdl::OpenDesktopEntry>(sdl::OpenDesktopSymbol, error);
  if (open == nullptr) {
    std::fprintf(stderr, "%s: cannot open a display: %s\n", ProgramName, error.c_str());
    EndWith(EXIT_FAILURE);
  }
  // The entry point gives up ownership of a raw pointer; it is taken over here.
  return std::unique_ptr<Desktop>(open(&options, &make_holders));
}

}  // namespace app
