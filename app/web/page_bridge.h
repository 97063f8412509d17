// The calls from the program into the page's script (page.js): each one a
// thin crossing, so that the web desktop reads as the other desktops do.
//
// Invariants:
//  1. AwaitAnimationFrame and YieldToPage suspend the program (Asyncify)
//     and return once the browser has run what waited; the page's event
//     handlers run meanwhile, and only queue.
//  2. FinishDecoding returns once every picture is written, or fails.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/web/page_event.h"

namespace app::web {

// The caption bar and title, the area's face colour as the canvas takes it,
// and the page's listeners.
void OpenPage(std::string_view caption, std::string_view face_colour);
void ShowPage();
double DeviceRatio();
// The canvas at `scale`, its pixels the RGBA image at `pixels`.
void UsePageScale(int scale, const std::uint8_t* pixels);
void PutOnPage(int x, int y, int w, int h);

void AwaitAnimationFrame();
void YieldToPage();
// The oldest event the page queued; kind None where none waits.
PageRecord NextPageRecord();

// Where the decoded pictures go: B, G, R, `pitch` bytes a row, picture k at
// pixels + k * stride; `rgba` holds one picture as the browser reads it back.
struct DecodeTarget {
  std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
  int stride = 0;
  std::uint8_t* rgba = nullptr;
};

// Begins decoding every JPEG file of `files`, in their order, each picture
// narrowed into its place in `target` as soon as it is decoded (while the
// program waits in FinishDecoding). `target` stays valid until then.
void StartDecoding(std::span<const std::span<const std::uint8_t>> files,
                   const DecodeTarget& target);
// Waits for every picture; the error, or an empty text.
std::string FinishDecoding();

// The line the page shows once it has ended, for a fatal error.
void SetFatalLine(std::string_view line);

}  // namespace app::web
