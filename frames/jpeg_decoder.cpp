#include "frames/jpeg_decoder.h"

#include <turbojpeg.h>

#include <memory>

#include "frames/layout_format.h"
#include "frames/picture.h"

namespace frames {
namespace {

struct HandleCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

[[noreturn]] void Fail(const std::string& holder, void* handle, const std::string& what) {
  throw LayoutError("window layout: holder " + holder + ": " + what + ": " +
                    tjGetErrorStr2(handle));
}

}  // namespace

void DecodeFrame(std::span<const std::uint8_t> jpeg, const std::string& holder,
                 std::uint8_t* pixels, int pitch) {
  const Handle handle(tjInitDecompress());
  if (!handle) throw LayoutError("window layout: holder " + holder + ": no JPEG decoder");
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colourspace = 0;
  const auto size = static_cast<unsigned long>(jpeg.size());
  if (tjDecompressHeader3(handle.get(), jpeg.data(), size, &width, &height, &subsampling,
                          &colourspace) != 0) {
    Fail(holder, handle.get(), "picture data is not a readable JPEG file");
  }
  if (width != FrameWidth || height != FrameHeight) {
    throw LayoutError("window layout: holder " + holder + ": picture is " + std::to_string(width) +
                      " x " + std::to_string(height) + ", not " + std::to_string(FrameWidth) +
                      " x " + std::to_string(FrameHeight));
  }
  if (tjDecompress2(handle.get(), jpeg.data(), size, pixels, FrameWidth, pitch, FrameHeight,
                    TJPF_BGRX, TJFLAG_ACCURATEDCT) != 0) {
    Fail(holder, handle.get(), "picture data does not decode");
  }
}

}  // namespace frames
