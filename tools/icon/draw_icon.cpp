// Draws the game's desktop icon at build time: the yellow town bus on its road under a blue
// sky, on a rounded tile. Plain shapes in the town's palette, supersampled for smooth edges.
//   kerbside_draw_icon OUT.png [SIZE]
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rgba {
  float r, g, b, a;
};

constexpr Rgba kSkyTop{0.30f, 0.62f, 0.93f, 1};
constexpr Rgba kSkyLow{0.74f, 0.88f, 0.99f, 1};
constexpr Rgba kGrass{0.38f, 0.71f, 0.32f, 1};
constexpr Rgba kAsphalt{0.25f, 0.27f, 0.30f, 1};
constexpr Rgba kStripe{0.97f, 0.97f, 0.92f, 1};
constexpr Rgba kBus{0.98f, 0.78f, 0.15f, 1};
constexpr Rgba kBusShade{0.86f, 0.60f, 0.08f, 1};
constexpr Rgba kWindow{0.62f, 0.85f, 0.97f, 1};
constexpr Rgba kTyre{0.13f, 0.14f, 0.17f, 1};
constexpr Rgba kHub{0.80f, 0.82f, 0.85f, 1};
constexpr Rgba kLamp{1.0f, 0.97f, 0.80f, 1};

// Inside a rectangle with rounded corners; coordinates in units of the icon (0..1, y down).
bool inRoundedBox(float x, float y, float x0, float y0, float x1, float y1, float radius) {
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  const float cx = std::clamp(x, x0 + radius, x1 - radius);
  const float cy = std::clamp(y, y0 + radius, y1 - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

bool inCircle(float x, float y, float cx, float cy, float r) {
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The colour of one point of the icon; transparent outside the tile.
Rgba sample(float x, float y) {
  if (!inRoundedBox(x, y, 0.02f, 0.02f, 0.98f, 0.98f, 0.18f)) return {0, 0, 0, 0};
  Rgba c = mix(kSkyTop, kSkyLow, std::clamp(y / 0.62f, 0.0f, 1.0f));
  if (y > 0.62f) c = kGrass;
  if (y > 0.70f && y < 0.90f) c = kAsphalt;
  if (y > 0.795f && y < 0.815f && std::fmod(x + 0.02f, 0.16f) < 0.09f) c = kStripe;
  // The bus: body, a darker skirt, a row of windows, the windscreen, a head lamp, wheels.
  if (inRoundedBox(x, y, 0.12f, 0.34f, 0.88f, 0.76f, 0.07f)) c = y > 0.64f ? kBusShade : kBus;
  for (int i = 0; i < 4; ++i) {
    const float wx = 0.17f + static_cast<float>(i) * 0.135f;
    if (inRoundedBox(x, y, wx, 0.41f, wx + 0.10f, 0.53f, 0.02f)) c = kWindow;
  }
  if (inRoundedBox(x, y, 0.72f, 0.41f, 0.84f, 0.60f, 0.025f)) c = kWindow;
  if (inCircle(x, y, 0.845f, 0.685f, 0.025f)) c = kLamp;
  for (float wx : {0.28f, 0.70f}) {
    if (inCircle(x, y, wx, 0.76f, 0.085f)) c = kTyre;
    if (inCircle(x, y, wx, 0.76f, 0.035f)) c = kHub;
  }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kerbside_draw_icon OUT.png [SIZE]\n");
    return 2;
  }
  const int size = argc > 2 ? std::atoi(argv[2]) : 256;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "kerbside_draw_icon: SIZE is 16 to 1024 pixels, not %s\n", argv[2]);
    return 2;
  }
  constexpr int kSub = 4;  // 4 x 4 samples a pixel
  std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      Rgba sum{0, 0, 0, 0};
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          const Rgba s =
              sample((static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSub) / static_cast<float>(size),
                     (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSub) / static_cast<float>(size));
          // Premultiplied, so the tile's edge blends into transparency without a dark fringe.
          sum = {sum.r + s.r * s.a, sum.g + s.g * s.a, sum.b + s.b * s.a, sum.a + s.a};
        }
      unsigned char* out = &pixels[(static_cast<size_t>(py) * size + px) * 4];
      const float a = sum.a / (kSub * kSub);
      auto channel = [&](float premultiplied) {
        const float v = a > 0 ? premultiplied / (kSub * kSub) / a : 0.0f;
        return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
      };
      out[0] = channel(sum.r);
      out[1] = channel(sum.g);
      out[2] = channel(sum.b);
      out[3] = static_cast<unsigned char>(std::lround(a * 255));
    }
  if (!stbi_write_png(argv[1], size, size, 4, pixels.data(), size * 4)) {
    std::fprintf(stderr, "kerbside_draw_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
