// docs_pictures: pictures for people reading about the frame set.
//
// Usage: docs_pictures OUTPUT_DIRECTORY
// Writes frames_contact_sheet.jpg (the 36 frames, mode 0 above mode 1, each
// labelled with its Position), top_piece_depth.jpg (the top piece's depth
// over one turn in both modes, with the depths the animation must show
// marked at each Position) and mechanism_parts.ppm (the frames of Position 14
// in both modes from the part map, each part in a flat colour of its own,
// with a key naming them; the docs target turns it into a PNG).
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "tools/canvas.h"
#include "tools/frame_set.h"
#include "tools/jpeg_writer.h"
#include "tools/mechanism.h"
#include "tools/part_map.h"
#include "tools/ray_caster.h"
#include "tools/write_file.h"

namespace {

using render::Rgb;
using render::RgbImage;

constexpr Rgb White = {235, 235, 235};
constexpr Rgb Grey = {110, 110, 110};
constexpr Rgb Mode0 = {240, 150, 40};
constexpr Rgb Mode1 = {70, 170, 240};

bool Write(const std::string& path, const RgbImage& image) {
  return render::WriteFile(path, render::EncodeJpeg(image));
}

RgbImage ContactSheet(int threads) {
  constexpr int ShrinkFactor = 4;
  constexpr int ThumbW = 640 / ShrinkFactor;
  constexpr int ThumbH = 480 / ShrinkFactor;
  constexpr int Gap = 6;
  constexpr int Label = 14;
  constexpr int Header = 22;
  constexpr int Columns = 6;
  constexpr int RowsPerMode = render::Positions / Columns;
  const int width = Columns * (ThumbW + Gap) + Gap;
  const int mode_height = Header + RowsPerMode * (ThumbH + Label + Gap);
  RgbImage sheet = RgbImage::Blank(width, 2 * mode_height + Gap);
  for (int mode = 0; mode < 2; ++mode) {
    const int top = mode * mode_height + Gap;
    render::DrawText(sheet, Gap, top + 3, "MODE " + std::to_string(mode), 2,
                     mode == 0 ? Mode0 : Mode1);
    for (int p = 0; p < render::Positions; ++p) {
      const int x = Gap + (p % Columns) * (ThumbW + Gap);
      const int y = top + Header + (p / Columns) * (ThumbH + Label + Gap);
      const RgbImage frame = render::RenderFrame(18 * mode + p, threads);
      render::Paste(sheet, render::Shrink(frame, ShrinkFactor), x, y);
      render::DrawText(sheet, x, y + ThumbH + 4, "P " + std::to_string(p), 1, White);
    }
  }
  return sheet;
}

RgbImage DepthPlot() {
  constexpr int W = 900;
  constexpr int H = 420;
  constexpr int Left = 70;
  constexpr int Right = 30;
  constexpr int Top = 50;
  constexpr int Bottom = 60;
  RgbImage plot = RgbImage::Blank(W, H);
  const render::Mechanism m;
  const double span_x = W - Left - Right;
  const double span_y = H - Top - Bottom;
  // Plot space: Position 0 to 18 across (one turn), depth 0 to 1.1 down.
  const auto px = [&](double position) { return Left + position / 18.0 * span_x; };
  const auto py = [&](double depth) { return Top + depth / 1.1 * span_y; };

  for (int p = 0; p <= 18; ++p) {
    render::DrawLine(plot, px(p), py(0.0), px(p), py(1.1), 1, {40, 40, 40});
    const std::string label = std::to_string(p);
    render::DrawText(plot, static_cast<int>(px(p)) - render::TextWidth(label, 1) / 2,
                     static_cast<int>(py(1.1)) + 8, label, 1, White);
  }
  for (const double d : {0.0, 0.5, 1.0}) {
    render::DrawLine(plot, px(0), py(d), px(18), py(d), 1, Grey);
    const std::string label = d == 0.5 ? "0.5" : std::to_string(static_cast<int>(d));
    render::DrawText(plot, Left - 10 - render::TextWidth(label, 2), static_cast<int>(py(d)) - 7,
                     label, 2, White);
  }
  render::DrawText(plot, Left, H - 24, "POSITION", 2, White);
  render::DrawText(plot, Left, 14, "DEPTH", 2, White);
  render::DrawText(plot, W - 330, 14, "MODE 0", 2, Mode0);
  render::DrawText(plot, W - 180, 14, "MODE 1", 2, Mode1);

  for (int mode = 0; mode < 2; ++mode) {
    const Rgb colour = mode == 0 ? Mode0 : Mode1;
    double last_x = 0.0;
    double last_y = 0.0;
    for (int step = 0; step <= 1800; ++step) {
      const double position = step / 100.0;
      const double angle = render::Radians((position - 14.0) * 20.0);
      const double x = px(position);
      const double y = py(render::TopPieceDepth(m, mode, angle));
      if (step > 0) render::DrawLine(plot, last_x, last_y, x, y, 3, colour);
      last_x = x;
      last_y = y;
    }
  }
  // The depths the pictures must show, as hollow squares.
  constexpr double Table[2][18] = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.2, 0.6, 0.9, 1, 0.9, 0.6, 0.2},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.1, 0.3, 0.45, 0.45, 0.3, 0.05}};
  for (int mode = 0; mode < 2; ++mode) {
    for (int p = 0; p < 18; ++p) {
      const int x = static_cast<int>(px(p));
      const int y = static_cast<int>(py(Table[mode][p]));
      const Rgb edge = mode == 0 ? Rgb{255, 255, 255} : Rgb{255, 255, 120};
      render::FillRect(plot, x - 5, y - 5, 11, 11, edge);
      render::FillRect(plot, x - 3, y - 3, 7, 7, {0, 0, 0});
    }
  }
  return plot;
}

// A flat colour for each part, by the order of render::Part: the outer pair
// of lobes in blues, the smaller middle lobe in purples, each lobe's base
// circle darkest and its nose lightest.
constexpr std::array<Rgb, render::PartCount> PartColours = {{
    {0, 0, 0},        // background
    {90, 215, 230},   // journal end face
    {40, 150, 170},   // journal side
    {250, 235, 60},   // groove by journal
    {50, 70, 190},    // near base circle
    {90, 125, 235},   // near flank
    {175, 200, 255},  // near nose
    {225, 190, 30},   // near-middle groove
    {105, 45, 140},   // middle base circle
    {160, 90, 205},   // middle flank
    {230, 175, 255},  // middle nose
    {200, 160, 20},   // middle-far groove
    {40, 95, 160},    // far base circle
    {70, 150, 215},   // far flank
    {160, 225, 255},  // far nose
    {150, 150, 150},  // thin shaft
    {245, 125, 25},   // bar
    {140, 70, 25},    // lower segment
    {255, 215, 120},  // lip
    {205, 150, 100},  // side wall
    {35, 150, 55},    // cylinder outside
    {150, 235, 120},  // rim
    {15, 80, 35},     // cylinder inner wall
}};

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// One frame's part map in flat colours, the borders between parts dark.
RgbImage PartPicture(const render::PartMap& map) {
  RgbImage image = RgbImage::Blank(map.width, map.height);
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      const render::Part p = map.At(x, y);
      const bool border = (x + 1 < map.width && map.At(x + 1, y) != p) ||
                          (y + 1 < map.height && map.At(x, y + 1) != p);
      const Rgb c = border ? Rgb{20, 20, 20} : PartColours[static_cast<std::size_t>(p)];
      std::copy(c.begin(), c.end(), image.At(x, y));
    }
  }
  return image;
}

RgbImage PartsPicture() {
  constexpr int Position = 14;
  constexpr int Gap = 10;
  constexpr int Header = 30;
  constexpr int KeyRows = 8;
  constexpr int KeyRow = 22;
  constexpr int KeyColumns = 3;
  const render::Mechanism m;
  const int width = 2 * 640 + 3 * Gap;
  const int key_top = Header + 480 + 2 * Gap;
  RgbImage sheet = RgbImage::Blank(width, key_top + KeyRows * KeyRow + Gap);
  const char* captions[2] = {"MODE 0: BAR ALONG THE SHAFT", "MODE 1: BAR ACROSS THE SHAFT"};
  for (int mode = 0; mode < 2; ++mode) {
    const render::Scene scene = render::BuildScene(m, render::PoseOf(m, mode, Position));
    const render::PartMap map = render::MapParts(scene, render::FrameCamera(), 640, 480);
    const int x = Gap + mode * (640 + Gap);
    render::DrawText(sheet, x, 8, captions[mode], 2, mode == 0 ? Mode0 : Mode1);
    render::Paste(sheet, PartPicture(map), x, Header);
  }
  const int column_width = (width - Gap) / KeyColumns;
  for (int p = 1; p < render::PartCount; ++p) {
    const int x = Gap + ((p - 1) / KeyRows) * column_width;
    const int y = key_top + ((p - 1) % KeyRows) * KeyRow;
    render::FillRect(sheet, x, y, 28, 16, PartColours[static_cast<std::size_t>(p)]);
    render::DrawText(sheet, x + 38, y + 1, Upper(render::PartName(static_cast<render::Part>(p))), 2,
                     White);
  }
  return sheet;
}

bool WritePpm(const std::string& path, const RgbImage& image) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image.width << " " << image.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.samples.data()),
            static_cast<std::streamsize>(image.samples.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const int threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  if (!Write(dir + "/frames_contact_sheet.jpg", ContactSheet(threads)) ||
      !Write(dir + "/top_piece_depth.jpg", DepthPlot()) ||
      !WritePpm(dir + "/mechanism_parts.ppm", PartsPicture())) {
    std::fprintf(stderr, "docs_pictures: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
