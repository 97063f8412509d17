// JPEG decoder: decodes one frame's JPEG file at a time straight into its
// place in the pixel block, as B, G, R bytes. One decoder serves one
// thread; it keeps its decompressor between frames, so a worker that decodes
// many frames sets one up once.
//
// Invariants:
//  1. On success exactly FrameHeight rows of `pitch` bytes from `pixels` are
//     written, each with FrameWidth pixels; nothing else is touched.
//  2. A file that is not a FrameWidth x FrameHeight JPEG, or that fails to
//     decode, throws LayoutError naming `holder`; no failure is left silent,
//     and the decoder stays usable for the next frame.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace frames {

class JpegDecoder {
 public:
  JpegDecoder();
  ~JpegDecoder();
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  void Decode(std::span<const std::uint8_t> jpeg, const std::string& holder, std::uint8_t* pixels,
              int pitch);

  // Once every frame is decoded and no decoder is left: the decoding
  // library's code and constant pages (file_pages.h), which the program
  // needs no more. Its writable data stays.
  static void ReleaseLibraryPages();

 private:
  struct Closer {
    void operator()(void* handle) const;
  };
  std::unique_ptr<void, Closer> handle_;  // null when no decompressor could be made
};

}  // namespace frames
