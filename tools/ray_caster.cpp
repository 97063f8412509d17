#include "tools/ray_caster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "tools/shading.h"

namespace render {
namespace {

constexpr double Far = std::numeric_limits<double>::infinity();

struct Nearest {
  Hit hit;
  bool found = false;
  int solid = -1;
};

Vec3 Inverse(Vec3 d) {
  const auto inv = [](double v) {
    return std::abs(v) < 1e-300 ? std::copysign(1e300, v) : 1.0 / v;
  };
  return {inv(d.x), inv(d.y), inv(d.z)};
}

Nearest Trace(const Scene& scene, const Ray& ray) {
  Nearest best;
  double limit = Far;
  const Vec3 inv = Inverse(ray.direction);
  for (std::size_t i = 0; i < scene.solids.size(); ++i) {
    const Solid& solid = scene.solids[i];
    if (!solid.bounds.Crossed(ray, inv, 0.0, limit)) continue;
    if (const std::optional<Hit> hit = Intersect(solid, ray, 0.0, limit)) {
      best = {*hit, true, static_cast<int>(i)};
      limit = hit->t;
    }
  }
  return best;
}

// Whether a solid (of `only` when given) lies on the ray.
bool Blocked(const Scene& scene, const Ray& ray, std::optional<Material> only = std::nullopt) {
  const Vec3 inv = Inverse(ray.direction);
  for (const Solid& solid : scene.solids) {
    if (only && solid.material != *only) continue;
    if (!solid.bounds.Crossed(ray, inv, 1e-6, Far)) continue;
    if (Intersect(solid, ray, 1e-6, Far)) return true;
  }
  return false;
}

// The camera's image plane at unit distance: centre plus right and down
// directions scaled so a pixel step is one unit of pixel space.
struct View {
  Vec3 eye;
  Vec3 corner;  // direction through the image's top-left corner
  Vec3 right;   // per pixel
  Vec3 down;    // per pixel
};

View MakeView(const Camera& c, int width, int height) {
  const Vec3 forward = Normalized(c.target - c.eye);
  const Vec3 right = Normalized(Cross(forward, c.up));
  const Vec3 up = Cross(right, forward);
  const double half_h = std::tan(0.5 * c.vertical_fov);
  const double pixel = 2.0 * half_h / height;
  const Vec3 corner = forward + up * half_h - right * (pixel * 0.5 * width);
  return {c.eye, corner, right * pixel, up * -pixel};
}

// Where sample i of n along one axis of a pixel lies, from the pixel's
// corner: an even grid spread over two pixels' width, so that each pixel
// blends a little with its neighbours and edges come out soft rather than
// stepped (a softer picture also codes to fewer bytes).
double SampleOffset(int i, int n) {
  return 0.5 + ((i + 0.5) / n - 0.5) * 2.0;
}

Ray SampleRay(const View& view, double px, double py) {
  return {view.eye, Normalized(view.corner + view.right * px + view.down * py)};
}

Vec3 Sample(const Scene& scene, const View& view, double px, double py) {
  const Ray ray = SampleRay(view, px, py);
  const Nearest nearest = Trace(scene, ray);
  if (!nearest.found) return {};
  const Vec3 point = ray.origin + ray.direction * nearest.hit.t;
  const Vec3 l = LightDirection();
  const bool lit =
      Dot(nearest.hit.normal, l) > 0.0 && !Blocked(scene, {point + nearest.hit.normal * 1e-5, l});
  const Part part = PartOf(scene, {nearest.solid, nearest.hit, point});
  return Shade(scene, part, nearest.hit, point, -ray.direction, lit);
}

bool SeesMaterial(const Scene& scene, const View& view, double px, double py, Material material) {
  const Ray ray = SampleRay(view, px, py);
  const Nearest nearest = Trace(scene, ray);
  if (!nearest.found) return false;
  if (nearest.hit.material == material) return true;
  const Vec3 point = ray.origin + ray.direction * nearest.hit.t;
  return Blocked(scene, {point + nearest.hit.normal * 1e-5, LightDirection()}, material);
}

std::uint8_t Encode(double linear) {
  const double v = std::pow(std::clamp(linear, 0.0, 1.0), 1.0 / 2.2);
  return static_cast<std::uint8_t>(std::lround(v * 255.0));
}

void RenderRows(const Scene& scene, const View& view, const RenderSettings& s, int first,
                int stride, RgbImage& image) {
  const int n = s.samples_per_axis;
  const double weight = 1.0 / (n * n);
  for (int y = first; y < s.height; y += stride) {
    for (int x = 0; x < s.width; ++x) {
      Vec3 sum;
      for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
          sum = sum + Sample(scene, view, x + SampleOffset(i, n), y + SampleOffset(j, n));
        }
      }
      std::uint8_t* out = image.At(x, y);
      out[0] = Encode(sum.x * weight);
      out[1] = Encode(sum.y * weight);
      out[2] = Encode(sum.z * weight);
    }
  }
}

}  // namespace

Camera FrameCamera() {
  // In front of the shaft and beyond its near end, 28 degrees above the
  // horizontal, looking 30 degrees along the shaft. Low enough that a nose
  // pointing 20 degrees toward the viewer from straight down is the lowest
  // in the picture and a nose pressing the top piece shows below the shaft;
  // high enough that the lobes' flanks stay behind the shaft while the noses
  // point away. Most of the shaft's upper side lies above the picture; the
  // near journal's end face stands at the left edge. The view is narrow and
  // turned a little up and right, keeping the thin shaft's way out at the top
  // right corner, so that the mechanism fills the picture and little of the
  // outer cylinder's plain side shows below the rim.
  return {{-2.905, -13.899, 6.231}, {4.721, -0.913, -1.655}, {0.0, 0.0, 1.0}, Radians(21.84)};
}

Ray PictureRay(const Camera& camera, int width, int height, double px, double py) {
  return SampleRay(MakeView(camera, width, height), px, py);
}

std::optional<SurfaceHit> FirstHit(const Scene& scene, const Ray& ray) {
  const Nearest nearest = Trace(scene, ray);
  if (!nearest.found) return std::nullopt;
  return SurfaceHit{nearest.solid, nearest.hit, ray.origin + ray.direction * nearest.hit.t};
}

RgbImage RenderScene(const Scene& scene, const Camera& camera, const RenderSettings& settings) {
  RgbImage image = RgbImage::Blank(settings.width, settings.height);
  const View view = MakeView(camera, settings.width, settings.height);
  const int threads = std::max(1, settings.threads);
  std::vector<std::thread> workers;
  for (int t = 1; t < threads; ++t) {
    workers.emplace_back([&, t] { RenderRows(scene, view, settings, t, threads, image); });
  }
  RenderRows(scene, view, settings, 0, threads, image);
  for (std::thread& w : workers) w.join();
  return image;
}

std::vector<std::uint8_t> Footprint(const Scene& scene, const Camera& camera,
                                    const RenderSettings& settings, Material material) {
  const View view = MakeView(camera, settings.width, settings.height);
  const int n = settings.samples_per_axis;
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(settings.width) * settings.height, 0);
  for (int y = 0; y < settings.height; ++y) {
    for (int x = 0; x < settings.width; ++x) {
      bool seen = false;
      for (int j = 0; j < n && !seen; ++j) {
        for (int i = 0; i < n && !seen; ++i) {
          seen =
              SeesMaterial(scene, view, x + SampleOffset(i, n), y + SampleOffset(j, n), material);
        }
      }
      mask[static_cast<std::size_t>(y) * settings.width + x] = seen ? 1 : 0;
    }
  }
  return mask;
}

}  // namespace render
