/*
 * Decodes JPEG frames through the TurboJPEG API into memory the caller supplies, turning failures
 * into a LayoutError that names the holder. One decompressor handle, made with the object and
 * destroyed with it, serves both the header check and the pixel decoding of every frame.
 * Separately, a static step locates the loaded library through one of its symbols and passes its
 * read-only segments to ReleaseFilePages.
 */
#include "frames/jpeg_decoder.h"

#include <dlfcn.h>
#include <link.h>
#include <turbojpeg.h>

#include <span>

#include "frames/file_pages.h"
#include "frames/layout_format.h"
#include "frames/picture.h"

namespace frames {
namespace {

// Call before the handle is used again, since the message comes from its latest error.
[[noreturn]] void Fail(const std::string& holder, void* handle, const std::string& what) {
  throw LayoutError("window layout: holder " + holder + ": " + what + ": " +
                    tjGetErrorStr2(handle));
}

}  // namespace

void JpegDecoder::Closer::operator()(void* handle) const {
  tjDestroy(handle);
}

JpegDecoder::JpegDecoder() : handle_(tjInitDecompress()) {}
JpegDecoder::~JpegDecoder() = default;

void JpegDecoder::Decode(std::span<const std::uint8_t> jpeg, const std::string& holder,
                         std::uint8_t* pixels, int pitch) {
  // Reported here because DecodeUnclaimed constructs the decoder outside its try block, where an
  // exception would end a worker thread's program.
  if (!handle_) throw LayoutError("window layout: holder " + holder + ": no JPEG decoder");
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colourspace = 0;
  const auto size = static_cast<unsigned long>(jpeg.size());
  if (tjDecompressHeader3(handle_.get(), jpeg.data(), size, &width, &height, &subsampling,
                          &colourspace) != 0) {
    Fail(holder, handle_.get(), "picture data is not a readable JPEG file");
  }
  // Must precede decompression: tjDecompress2 can scale a larger picture down to fit rather than
  // fail.
  if (width != FrameWidth || height != FrameHeight) {
    throw LayoutError("window layout: holder " + holder + ": picture is " + std::to_string(width) +
                      " x " + std::to_string(height) + ", not " + std::to_string(FrameWidth) +
                      " x " + std::to_string(FrameHeight));
  }
  // Warnings, as for truncated data, also return nonzero, so a partly decoded picture is refused.
  if (tjDecompress2(handle_.get(), jpeg.data(), size, pixels, FrameWidth, pitch, FrameHeight,
                    TJPF_BGR, TJFLAG_ACCURATEDCT) != 0) {
    Fail(holder, handle_.get(), "picture data does not decode");
  }
}

void JpegDecoder::ReleaseLibraryPages() {
  // The library that defines the decoder's entry point, as loaded.
  Dl_info info{};
  void* entry = dlsym(RTLD_DEFAULT, "tjDecompress2");
  if (entry == nullptr || dladdr(entry, &info) == 0 || info.dli_fbase == nullptr) return;
  dl_iterate_phdr(
      [](dl_phdr_info* object, std::size_t /*size*/, void* data) -> int {
        // The load bias equals the base address when the library's first segment has virtual
        // address 0; returning 0 continues to the next object.
        if (object->dlpi_addr != reinterpret_cast<ElfW(Addr)>(data)) return 0;
        for (const ElfW(Phdr) & segment : std::span(object->dlpi_phdr, object->dlpi_phnum)) {
          // Writable segments hold relocated pointers and state, not the
          // file's bytes.
          if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0) continue;
          // The mapping around a read-only segment holds nothing but the
          // file's bytes either, so its partly covered pages go too.
          const ElfW(Addr) begin = object->dlpi_addr + segment.p_vaddr;
          ReleaseFilePages(reinterpret_cast<const void*>(begin),
                           reinterpret_cast<const void*>(begin + segment.p_filesz),
                           PageSpan::Touched);
        }
        return 1;
      },
      info.dli_fbase);
}

}  // namespace frames
