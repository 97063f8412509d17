#include "tools/jpeg_writer.h"

// clang-format off
#include <cstdio>  // jpeglib.h uses FILE without declaring it
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace render {
namespace {

// libjpeg's error manager with a way back into EncodeJpeg: the library is C,
// so an error jumps back rather than unwinding through it.
struct ErrorTrap {
  jpeg_error_mgr manager{};
  std::jmp_buf back{};
  char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void JumpBack(j_common_ptr info) {
  auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
  (*info->err->format_message)(info, trap->message);
  std::longjmp(trap->back, 1);
}

// Frees the compressor and the memory destination on every way out.
struct Compressor {
  jpeg_compress_struct info{};
  ErrorTrap trap;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;

  Compressor() {
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = JumpBack;
    jpeg_create_compress(&info);
  }
  ~Compressor() {
    jpeg_destroy_compress(&info);
    std::free(buffer);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
};

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image) {
  Compressor c;
  if (setjmp(c.trap.back) != 0) {
    throw std::runtime_error(std::string("JPEG encoding failed: ") + c.trap.message);
  }
  jpeg_mem_dest(&c.info, &c.buffer, &c.size);
  c.info.image_width = static_cast<JDIMENSION>(image.width);
  c.info.image_height = static_cast<JDIMENSION>(image.height);
  c.info.input_components = 3;
  c.info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c.info);
  jpeg_set_quality(&c.info, 75, TRUE);
  c.info.optimize_coding = FALSE;
  c.info.dct_method = JDCT_ISLOW;
  c.info.write_JFIF_header = TRUE;
  c.info.JFIF_major_version = 1;
  c.info.JFIF_minor_version = 1;
  c.info.density_unit = 1;
  c.info.X_density = 96;
  c.info.Y_density = 96;
  c.info.comp_info[0].h_samp_factor = 2;
  c.info.comp_info[0].v_samp_factor = 2;
  for (int k = 1; k < 3; ++k) {
    c.info.comp_info[k].h_samp_factor = 1;
    c.info.comp_info[k].v_samp_factor = 1;
  }
  jpeg_start_compress(&c.info, TRUE);
  const int stride = image.width * 3;
  while (c.info.next_scanline < c.info.image_height) {
    // libjpeg takes non-const rows but only reads them.
    JSAMPROW row = const_cast<JSAMPROW>(image.samples.data() +
                                        static_cast<std::size_t>(c.info.next_scanline) * stride);
    jpeg_write_scanlines(&c.info, &row, 1);
  }
  jpeg_finish_compress(&c.info);
  return {c.buffer, c.buffer + c.size};
}

}  // namespace render
