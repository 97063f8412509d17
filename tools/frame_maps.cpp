/*
 * Casts the per-pixel maps of the frames and carries them to and from a flat byte form. MapFrame
 * builds one frame's scene and collects its four planes, and MapFrameSet spreads those calls over
 * threads. PackFrameMaps and UnpackFrameMaps mirror each other through the shared tag, flag bits
 * and header size, so a change of layout has to be made in both. ReadFrameMaps only loads the
 * bytes and leaves all checks of their form to UnpackFrameMaps.
 */
#include "tools/frame_maps.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "frames/layout_format.h"
#include "tools/mechanism.h"
#include "tools/ray_caster.h"
#include "tools/scene.h"

namespace render {
namespace {

constexpr char Tag[4] = {'F', 'M', 'A', 'P'};
constexpr std::uint8_t OutlineBit = 1;
constexpr std::uint8_t ShadowBit = 2;
constexpr std::uint8_t TopPieceBit = 4;
// The tag and three 32-bit numbers: 4 + 3 * 4 = 16 bytes.
constexpr std::size_t HeaderSize = 16;

// Shifting rather than copying memory keeps the lowest byte first on any host: 300 is written as
// 44, 1, 0, 0.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t GetU32(const std::uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a top byte of 128 or more would be
  // shifted into the sign bit.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

FrameMaps MapFrame(int index) {
  const Mechanism m;
  const Scene scene = BuildScene(m, PoseOf(m, index / Positions, index % Positions));
  const Camera camera = FrameCamera();
  const RenderSettings settings;  // the frames' own size and samples
  // The values fill FrameMaps by position, so their order must follow its fields; two swapped
  // masks would still compile.
  return {MapParts(scene, camera, settings.width, settings.height),
          ShaftOutline(scene, camera, settings.width, settings.height),
          KeyShadow(scene, camera, settings.width, settings.height),
          Footprint(scene, camera, settings, Material::TopPiece)};
}

std::vector<FrameMaps> MapFrameSet(int threads) {
  std::vector<FrameMaps> maps(frames::FrameCount);
  std::atomic<int> next{0};
  const auto work = [&] {
    // The atomic increment hands each index to exactly one thread, and each thread writes only its
    // own element of the presized vector, so no lock is needed.
    for (int i = next++; i < frames::FrameCount; i = next++) {
      maps[static_cast<std::size_t>(i)] = MapFrame(i);
    }
  };
  std::vector<std::thread> workers;
  // Starts at 1 because the calling thread works too; a count of zero or less still leaves that
  // one.
  for (int t = 1; t < std::max(1, threads); ++t) workers.emplace_back(work);
  work();
  for (std::thread& w : workers) w.join();
  return maps;
}

std::vector<std::uint8_t> PackFrameMaps(const std::vector<FrameMaps>& maps) {
  std::vector<std::uint8_t> out(std::begin(Tag), std::end(Tag));
  // The header holds a single size, taken from the first frame, so all frames must share it. An
  // empty set packs as 0 x 0, which UnpackFrameMaps refuses.
  const int width = maps.empty() ? 0 : maps.front().parts.width;
  const int height = maps.empty() ? 0 : maps.front().parts.height;
  PutU32(out, static_cast<std::uint32_t>(width));
  PutU32(out, static_cast<std::uint32_t>(height));
  PutU32(out, static_cast<std::uint32_t>(maps.size()));
  for (const FrameMaps& f : maps) {
    for (const Part p : f.parts.parts) out.push_back(static_cast<std::uint8_t>(p));
    for (std::size_t i = 0; i < f.parts.parts.size(); ++i) {
      out.push_back(static_cast<std::uint8_t>((f.outline[i] ? OutlineBit : 0) |
                                              (f.shadow[i] ? ShadowBit : 0) |
                                              (f.top_piece[i] ? TopPieceBit : 0)));
    }
  }
  return out;
}

std::optional<std::vector<FrameMaps>> UnpackFrameMaps(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < HeaderSize || std::memcmp(bytes.data(), Tag, sizeof Tag) != 0) {
    return std::nullopt;
  }
  const std::uint32_t width = GetU32(bytes.data() + 4);
  const std::uint32_t height = GetU32(bytes.data() + 8);
  const std::uint32_t count = GetU32(bytes.data() + 12);
  const std::uint64_t pixels = std::uint64_t{width} * height;
  // The limits on the sides also keep the size check from wrapping: at most 2^28 pixels, times 2,
  // times a count below 2^32, stays under 2^61. A matching size then bounds every read below and
  // the memory that count can ask for.
  if (width == 0 || height == 0 || width > 1 << 14 || height > 1 << 14 ||
      bytes.size() - HeaderSize != 2 * pixels * count) {
    return std::nullopt;
  }
  std::vector<FrameMaps> maps(count);
  const std::uint8_t* at = bytes.data() + HeaderSize;
  for (FrameMaps& f : maps) {
    f.parts = {static_cast<int>(width), static_cast<int>(height), std::vector<Part>(pixels)};
    f.outline.resize(pixels);
    f.shadow.resize(pixels);
    f.top_piece.resize(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
      // Checked before the cast, so no value outside the Part list gets into a map.
      if (at[i] >= PartCount) return std::nullopt;
      f.parts.parts[i] = static_cast<Part>(at[i]);
      // The flag plane follows the whole part plane, so a pixel's two bytes lie pixels apart.
      const std::uint8_t flags = at[pixels + i];
      f.outline[i] = (flags & OutlineBit) != 0;
      f.shadow[i] = (flags & ShadowBit) != 0;
      f.top_piece[i] = (flags & TopPieceBit) != 0;
    }
    at += 2 * pixels;
  }
  return maps;
}

std::optional<std::vector<FrameMaps>> ReadFrameMaps(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  return UnpackFrameMaps(bytes);
}

}  // namespace render
