/*
 * Wraps the page's viewerPage object in C++ functions. The script bodies receive plain numbers, so
 * text crosses as the address of zero-terminated UTF-8 and arrays as addresses into the program's
 * memory; the C++ functions below put their arguments into that form. StartDecoding has to come
 * before FinishDecoding, which waits for its result.
 */
#include "app/web/page_bridge.h"

#include <emscripten/emscripten.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

// clang-format off
EM_JS(void, web_open_page, (const char* caption, const char* face), {
  viewerPage.open(UTF8ToString(face), UTF8ToString(caption));
});
EM_JS(void, web_show_page, (), { viewerPage.show(); });
EM_JS(double, web_device_ratio, (), { return viewerPage.ratio(); });
EM_JS(void, web_use_scale, (int scale, const void* pixels), { viewerPage.useScale(scale, pixels); });
EM_JS(void, web_put, (int x, int y, int w, int h), { viewerPage.put(x, y, w, h); });
// EM_ASYNC_JS makes the C++ caller wait; a plain EM_JS call would return with the promise still
// pending.
EM_ASYNC_JS(void, web_await_frame, (), { await viewerPage.frame(); });
EM_ASYNC_JS(void, web_yield, (), { await viewerPage.yieldToPage(); });
EM_JS(void, web_next, (double* record), { viewerPage.next(record); });
EM_JS(void, web_fill, (int x, int y, int w, int h), { viewerPage.fill(x, y, w, h); });
// HEAP32 is indexed in 32-bit words, hence the shift of the byte address; words 0 to 3 are the
// source and 4 to 7 the destination, as DrawOnPage lays them out.
EM_JS(void, web_draw, (int k, const int* rects), {
  const r = rects >> 2;
  viewerPage.draw(k, HEAP32[r], HEAP32[r + 1], HEAP32[r + 2], HEAP32[r + 3],
                  HEAP32[r + 4], HEAP32[r + 5], HEAP32[r + 6], HEAP32[r + 7]);
});
// File i has its address in word 2 * i and its length in word 2 * i + 1. The pairs are read out
// before returning, because StartDecoding's array of them ends with that call.
EM_JS(void, web_start_decoding, (const std::uint32_t* files, int count, int width, int height), {
  const list = [];
  for (let i = 0; i < count; ++i) list.push([HEAPU32[(files >> 2) + 2 * i], HEAPU32[(files >> 2) + 2 * i + 1]]);
  viewerPage.startDecoding(list, width, height);
});
// lengthBytesUTF8 leaves out the closing zero, hence the + 1: a 20-byte message takes 21. The
// caller must free the buffer.
EM_ASYNC_JS(char*, web_await_decoding, (), {
  const error = await viewerPage.awaitDecoding();
  const size = lengthBytesUTF8(error) + 1;
  const text = _malloc(size);
  stringToUTF8(error, text, size);
  return text;
});
EM_ASYNC_JS(int, web_take_layout, (), { return await viewerPage.takeLayout(); });
EM_JS(void, web_copy_layout, (std::uint8_t* to), { viewerPage.copyLayout(to); });
EM_JS(void, web_set_fatal_line, (const char* line), { viewerPage.fatal(UTF8ToString(line)); });
// clang-format on

namespace app::web {

void OpenPage(std::string_view caption, std::string_view face_colour) {
  // A string_view need not end in a zero, so each is copied into a string that does; the
  // temporaries last until the call returns.
  web_open_page(std::string(caption).c_str(), std::string(face_colour).c_str());
}

void ShowPage() {
  web_show_page();
}

double DeviceRatio() {
  return web_device_ratio();
}

void UsePageScale(int scale, const std::uint8_t* pixels) {
  web_use_scale(scale, pixels);
}

void PutOnPage(int x, int y, int w, int h) {
  web_put(x, y, w, h);
}

void FillOnPage(Rect r) {
  web_fill(r.x, r.y, r.w, r.h);
}

void DrawOnPage(int image, Rect source, Rect destination) {
  const std::array<int, 8> rects = {source.x,      source.y,      source.w,      source.h,
                                    destination.x, destination.y, destination.w, destination.h};
  web_draw(image, rects.data());
}

void AwaitAnimationFrame() {
  web_await_frame();
}

void YieldToPage() {
  web_yield();
}

PageRecord NextPageRecord() {
  PageRecord record{};
  web_next(record.data());
  return record;
}

void StartDecoding(std::span<const std::span<const std::uint8_t>> files, int width, int height) {
  std::vector<std::uint32_t> places;
  places.reserve(files.size() * 2);
  for (const auto file : files) {
    places.push_back(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(file.data())));
    places.push_back(static_cast<std::uint32_t>(file.size()));
  }
  web_start_decoding(places.data(), static_cast<int>(files.size()), width, height);
}

std::string FinishDecoding() {
  // Owns the buffer web_await_decoding allocated, freeing it once the text is copied out.
  const std::unique_ptr<char, decltype(&std::free)> error(web_await_decoding(), &std::free);
  return error != nullptr ? std::string(error.get()) : std::string("the page gave no answer");
}

std::vector<std::uint8_t> TakePageLayout() {
  // The size comes first, since the buffer must exist before the page can fill it.
  std::vector<std::uint8_t> layout(static_cast<std::size_t>(web_take_layout()));
  if (!layout.empty()) web_copy_layout(layout.data());
  return layout;
}

void SetFatalLine(std::string_view line) {
  web_set_fatal_line(std::string(line).c_str());
}

}  // namespace app::web
