// The calls from the program into the page's script (page.js): each one a
// thin crossing, so that the web desktop reads as the other desktops do.
//
// Invariants:
//  1. AwaitAnimationFrame and YieldToPage suspend the program (Asyncify)
//     and return once the browser has run what waited; the page's event
//     handlers run meanwhile, and only queue.
//  2. TakePageLayout returns once the page has read all of its layout;
//     FinishDecoding once every picture is decoded, or fails.
//  3. The decoded pictures stay the page's (kept images, frames/picture.h):
//     DrawOnPage draws them by number, and the program never reads them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/rect.h"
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
// Fills device rectangle `r` with the face colour.
void FillOnPage(Rect r);
// Draws pixels `source` of decoded picture `image` (from 1) over device
// rectangle `destination`, without smoothing.
void DrawOnPage(int image, Rect source, Rect destination);

void AwaitAnimationFrame();
void YieldToPage();
// The oldest event the page queued; kind None where none waits.
PageRecord NextPageRecord();

// The stored layout the page carries after the program, once the browser
// has read it; empty where the page carries none it can read.
std::vector<std::uint8_t> TakePageLayout();

// Begins decoding every JPEG file of `files`, in their order, as the
// pictures numbered from 1, each to be `width` x `height` pixels; the
// browser decodes them while the program waits in FinishDecoding.
void StartDecoding(std::span<const std::span<const std::uint8_t>> files, int width, int height);
// Waits for every picture; the error, or an empty text.
std::string FinishDecoding();

// The line the page shows once it has ended, for a fatal error.
void SetFatalLine(std::string_view line);

}  // namespace app::web
