// make_icon OUT.ico: the Windows program's icon, drawn by the frames' own
// renderer: frame 0 (the nose of the middle lobe coming round above the bar)
// cut to the square in its middle and shrunk to the sizes Windows shows
// (256, 48, 32 and 16 pixels), each an opaque 32-bit image in the icon file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "tools/frame_set.h"

namespace {

// The square of `frame` around its middle, `side` pixels across, each pixel
// the mean of the frame's pixels its box covers (by area).
render::RgbImage Shrunk(const render::RgbImage& frame, int side) {
  const int square = std::min(frame.width, frame.height);
  const int left = (frame.width - square) / 2;
  const int top = (frame.height - square) / 2;
  render::RgbImage icon = render::RgbImage::Blank(side, side);
  const double step = static_cast<double>(square) / side;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      double sum[3] = {0, 0, 0};
      double weight = 0;
      const double x0 = x * step;
      const double y0 = y * step;
      for (int sy = static_cast<int>(y0); sy < static_cast<int>(std::ceil(y0 + step)); ++sy) {
        const double wy = std::min<double>(sy + 1, y0 + step) - std::max<double>(sy, y0);
        for (int sx = static_cast<int>(x0); sx < static_cast<int>(std::ceil(x0 + step)); ++sx) {
          const double w = wy * (std::min<double>(sx + 1, x0 + step) - std::max<double>(sx, x0));
          const std::uint8_t* p = frame.At(left + sx, top + sy);
          for (int c = 0; c < 3; ++c) sum[c] += w * p[c];
          weight += w;
        }
      }
      for (int c = 0; c < 3; ++c) {
        icon.At(x, y)[c] = static_cast<std::uint8_t>(std::lround(sum[c] / weight));
      }
    }
  }
  return icon;
}

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One icon image as Windows stores it: a bitmap header of twice the height
// (colour and mask), the colour rows bottom-up as B, G, R, A, then the mask
// (all clear: the alpha says everything is opaque), rows padded to 32 bits.
std::vector<std::uint8_t> IconImage(const render::RgbImage& icon) {
  std::vector<std::uint8_t> out;
  const unsigned side = static_cast<unsigned>(icon.width);
  const unsigned mask_row = (side + 31) / 32 * 4;
  Put32(out, 40);
  Put32(out, side);
  Put32(out, side * 2);
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);
  Put32(out, side * side * 4 + mask_row * side);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int y = icon.height - 1; y >= 0; --y) {
    for (int x = 0; x < icon.width; ++x) {
      const std::uint8_t* p = icon.At(x, y);
      out.insert(out.end(), {p[2], p[1], p[0], 0xFF});
    }
  }
  out.insert(out.end(), static_cast<std::size_t>(mask_row) * side, 0);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon OUT.ico\n");
    return 2;
  }
  const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const render::RgbImage frame = render::RenderFrame(0, threads);
  const int sides[] = {256, 48, 32, 16};
  std::vector<std::vector<std::uint8_t>> images;
  for (const int side : sides) images.push_back(IconImage(Shrunk(frame, side)));

  std::vector<std::uint8_t> file;
  Put16(file, 0);
  Put16(file, 1);  // an icon
  Put16(file, static_cast<unsigned>(images.size()));
  unsigned offset = 6 + 16 * static_cast<unsigned>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const unsigned side = static_cast<unsigned>(sides[i]);
    file.push_back(static_cast<std::uint8_t>(side == 256 ? 0 : side));  // 0 means 256
    file.push_back(static_cast<std::uint8_t>(side == 256 ? 0 : side));
    file.push_back(0);  // no palette
    file.push_back(0);
    Put16(file, 1);
    Put16(file, 32);
    Put32(file, static_cast<unsigned>(images[i].size()));
    Put32(file, offset);
    offset += static_cast<unsigned>(images[i].size());
  }
  for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return out ? 0 : 1;
}
