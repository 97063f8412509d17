// How every desktop opens its window, once its window system has answered:
// the window made (hidden) first, the holders taken last, so that pictures
// still being decoded are waited for as late as possible.
//
// Invariants:
//  1. A null window (no window system answered) stays null, and nothing of
//     `make_holders` is called: the caller may try another desktop.
//  2. Otherwise Create runs before TakeHolders, each once, and the window
//     is returned hidden with every holder taken.
#pragma once

#include <memory>

#include "app/desktop/holder_source.h"

namespace app {

template <class Window>
std::unique_ptr<Window> OpenWindow(std::unique_ptr<Window> window,
                                   const HolderFactory& make_holders) {
  if (window == nullptr) return window;
  window->Create();
  window->TakeHolders(make_holders);
  return window;
}

}  // namespace app
