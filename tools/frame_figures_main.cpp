// frame_figures: prints, for each of the 36 built-in frames, what the
// visibility tests measure (tools/frame_figures.h): one line a frame.
//
// Usage: frame_figures
#include <cstdio>
#include <string>
#include <vector>

#include "frames/built_in_layout.h"
#include "frames/holder_set.h"
#include "tools/frame_figures.h"

namespace {

// A region that is not visible gets '!' and, where a neighbour was compared, that neighbour's
// name: 200 pixels at contrast 8 print as 200/8!, then the part in brackets. The contrast is
// rounded for print, so 11.7 shows as 12 and can still carry the mark, since ToneStep is compared
// with the unrounded value.
void Print(const char* name, const render::Seen& s) {
  std::printf(" %s %d/%.0f%s", name, s.pixels, s.contrast, s.visible ? "" : "!");
  // At 255 no neighbour has lowered the contrast, so closest still holds its default, Background,
  // and printing it would name a part that was never compared.
  if (!s.visible && s.pixels > 0 && s.contrast < 255.0) {
    std::printf("(%s)", std::string(render::PartName(s.closest)).c_str());
  }
}

}  // namespace

int main() {
  const frames::HolderSet set = frames::HolderSet::Decode(frames::BuiltInLayout());
  std::printf("per part: pixels/least tone difference to a neighbour, '!' = not visible\n");
  // Every frame is measured before the first line is printed, because a line may need a later
  // frame's map: the corner cover of frame 0 reads the map of frame 2. Holders count from 1, hence
  // i + 1.
  std::vector<render::FrameFigures> all;
  for (int i = 0; i < 36; ++i) all.push_back(render::Measure(i, render::Tones(set.Holder(i + 1))));
  double plain = 0.0;
  for (int i = 0; i < 36; ++i) {
    const render::FrameFigures& f = all[static_cast<std::size_t>(i)];
    plain += f.plain_share;
    std::printf("mode %d P%-2d", i / 18, i % 18);
    for (int l = 0; l < 3; ++l) {
      const char* names[3] = {"N", "M", "F"};
      std::printf(" |%s", names[l]);
      Print("nose", f.nose[static_cast<std::size_t>(l)]);
      Print("lobe", f.lobe[static_cast<std::size_t>(l)]);
      Print("groove", f.groove[static_cast<std::size_t>(l)]);
      Print("below", f.below_outline[static_cast<std::size_t>(l)]);
      std::printf(" reach %d bar %d seg %d top %d over %.2f low %d tiphid %.2f",
                  f.below_outline_reach[l], f.nose_on_bar[l], f.nose_on_segments[l],
                  f.nose_on_top_piece[l], f.nose_over_top_piece[l], f.nose_lowest[l],
                  f.tip_hidden[l]);
    }
    std::printf(" |");
    Print("thin", f.thin_shaft);
    std::printf(" edge %d corner nose %.2f lobe %.2f", f.thin_shaft_at_edge, f.corner_near_nose,
                f.corner_near_lobe);
    Print("bar", f.bar);
    Print("seg", f.lower_segment);
    Print("lip", f.lip);
    Print("wall", f.side_wall);
    Print("rim", f.rim);
    std::printf(" cyl L %.0f R %.0f", f.cylinder_left, f.cylinder_right);
    std::printf(
        " | middle lobe %.1f lip %.0f bar %.0f (shadow %.0f/%d) lower %.0f (shadow %.0f/%d)",
        f.lobe[1].tone, f.lip.tone, f.bar.tone, f.bar_shadowed, f.bar_shadowed_pixels,
        f.lower_segment.tone, f.lower_segment_shadowed, f.lower_segment_shadowed_pixels);
    // The integer division finds the first frame of the same mode, and + 2 its Position 2, the
    // reference for the corner: i = 25 gives 25 / 18 * 18 + 2 = 20.
    std::printf(" plain %.3f corner cover %.2f\n", f.plain_share,
                render::CornerCover(all[static_cast<std::size_t>(i / 18 * 18 + 2)].map, f.map));
  }
  std::printf("plain share over the 36 frames: %.3f\n", plain / 36.0);
  return 0;
}
