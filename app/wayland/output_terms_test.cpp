/*
 * Runs SurfaceTerms over a table of output lists and compares the whole result, scale and refresh
 * rate together.
 */
#include "app/wayland/output_terms.h"

#include <gtest/gtest.h>

namespace app::wayland {
namespace {

// Each output is written {{scale, refresh}, entered}. The case on two outputs gives {2, 120}: 2
// comes from the first, 120 from the second, and {3, 240} is left out because it isn't entered.
TEST(OutputTerms, TheOutputsTheSurfaceIsOnGiveItsScaleAndRefresh) {
  const struct {
    const char* name;
    std::vector<KnownOutput> outputs;
    OutputState terms;
  } cases[] = {
      {"no output: scale 1, no refresh", {}, {1, 0}},
      {"one output, not yet entered, counts", {{{2, 75}, false}}, {2, 75}},
      {"none entered: every output counts", {{{1, 144}, false}, {{3, 60}, false}}, {3, 144}},
      {"entered: the others do not count", {{{1, 60}, true}, {{2, 144}, false}}, {1, 60}},
      {"on two: the largest scale and the highest refresh, from different outputs",
       {{{2, 60}, true}, {{1, 120}, true}, {{3, 240}, false}},
       {2, 120}},
      {"no refresh reported", {{{2, 0}, true}}, {2, 0}},
      {"on an output of scale 1 beside a larger one not entered",
       {{{2, 60}, false}, {{1, 60}, true}},
       {1, 60}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SurfaceTerms(c.outputs), c.terms);
  }
}

}  // namespace
}  // namespace app::wayland
