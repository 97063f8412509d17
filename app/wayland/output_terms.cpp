/*
 * Folds the outputs that count for a surface into one pair of terms, taking the largest scale and
 * the highest refresh rate independently.
 */
#include "app/wayland/output_terms.h"

#include <algorithm>

namespace app::wayland {

OutputState SurfaceTerms(const std::vector<KnownOutput>& outputs) {
  const bool on_any =
      std::any_of(outputs.begin(), outputs.end(), [](const KnownOutput& o) { return o.entered; });
  OutputState terms{1, 0};
  for (const KnownOutput& o : outputs) {
    if (on_any && !o.entered) continue;
    terms.scale = std::max(terms.scale, o.state.scale);
    terms.refresh_hz = std::max(terms.refresh_hz, o.state.refresh_hz);
  }
  return terms;
}

}  // namespace app::wayland
