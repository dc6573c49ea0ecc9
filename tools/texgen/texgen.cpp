// texgen: writes every texture the house uses into a folder, from nothing but code and a seed.
//
//   texgen OUTDIR [--seed N] [--only NAME]... [--size N] [--list]
//
// Each surface is painted as a height field plus colour, roughness and metalness; the normal map
// is derived from the height, so the three maps of a surface always agree. All noise is periodic
// in the image size, so every texture tiles without a seam. The same seed gives the same bytes on
// any machine: the noise uses integer hashing and no library random generator.
//
// Outputs per surface NAME: NAME_albedo.png (sRGB colour), NAME_normal.png (tangent space, +Y
// up the image) and NAME_rough.png (roughness in green, metalness in blue, red left at 255).
// "noise" is a single grey utility image.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// ---- Hashing and periodic noise -----------------------------------------------------------

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
uint32_t Hash(int x, int y, uint32_t seed) {
  return Hash(uint32_t(x) * 0x9E3779B1U ^ Hash(uint32_t(y) + 0x632BE59BU * seed) ^ seed * 0x85EBCA77U);
}
float Unit(uint32_t h) { return float(h >> 8) * (1.0f / 16777216.0f); }  // [0, 1)

int Wrap(int i, int period) { return ((i % period) + period) % period; }
float Smooth(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float SmoothStep(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Gradient noise on a lattice of `px` x `py` cells over the unit square, so it tiles; u, v in
// [0, 1). Result roughly in [-1, 1].
float Gradient(float u, float v, int px, int py, uint32_t seed) {
  float x = u * float(px), y = v * float(py);
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - float(x0), fy = y - float(y0);
  auto dot = [&](int cx, int cy, float dx, float dy) {
    float a = Unit(Hash(Wrap(cx, px), Wrap(cy, py), seed)) * 6.2831853f;
    return std::cos(a) * dx + std::sin(a) * dy;
  };
  float n00 = dot(x0, y0, fx, fy), n10 = dot(x0 + 1, y0, fx - 1, fy);
  float n01 = dot(x0, y0 + 1, fx, fy - 1), n11 = dot(x0 + 1, y0 + 1, fx - 1, fy - 1);
  float sx = Smooth(fx), sy = Smooth(fy);
  return Lerp(Lerp(n00, n10, sx), Lerp(n01, n11, sx), sy) * 1.4142f;
}

// Fractal sum of periodic octaves, normalised to about [0, 1].
float Fbm(float u, float v, int px, int py, int octaves, uint32_t seed, float gain = 0.5f) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Gradient(u, v, px << o, py << o, seed + uint32_t(o) * 101U);
    norm += amp;
    amp *= gain;
  }
  return Clamp01(0.5f + 0.5f * sum / norm);
}

struct Cell {
  float f1, f2;  // distances to the nearest and second-nearest feature point, in cells
  uint32_t id;   // hash of the nearest cell, for per-cell colour
};
// Periodic cellular noise: one jittered point per cell of an `n` x `n` grid.
Cell Worley(float u, float v, int n, uint32_t seed) {
  float x = u * float(n), y = v * float(n);
  int cx = int(std::floor(x)), cy = int(std::floor(y));
  Cell c{1e9f, 1e9f, 0};
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int gx = cx + dx, gy = cy + dy;
      uint32_t h = Hash(Wrap(gx, n), Wrap(gy, n), seed);
      float fx = float(gx) + Unit(h), fy = float(gy) + Unit(Hash(h));
      float d = std::hypot(fx - x, fy - y);
      if (d < c.f1) {
        c.f2 = c.f1;
        c.f1 = d;
        c.id = h;
      } else if (d < c.f2) {
        c.f2 = d;
      }
    }
  return c;
}

// ---- Colours --------------------------------------------------------------------------------

struct Rgb {
  float r, g, b;
};
Rgb Hex(uint32_t hex) {
  return {float((hex >> 16) & 255) / 255.0f, float((hex >> 8) & 255) / 255.0f, float(hex & 255) / 255.0f};
}
Rgb Mix(Rgb a, Rgb b, float t) { return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)}; }
Rgb Scale(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }

// ---- One surface ----------------------------------------------------------------------------

struct Surface {
  int size;
  std::vector<float> height, rough, metal;
  std::vector<Rgb> albedo;
  explicit Surface(int n)
      : size(n),
        height(size_t(n) * n, 0.5f),
        rough(size_t(n) * n, 0.8f),
        metal(size_t(n) * n, 0),
        albedo(size_t(n) * n) {}
};

// A painter fills one texel from its coordinates (u, v in [0, 1), v down the image).
struct Texel {
  Rgb color;
  float height, rough, metal = 0;
};
using Painter = std::function<Texel(float u, float v, uint32_t seed)>;

Surface Paint(int size, uint32_t seed, const Painter& paint) {
  Surface s(size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
      Texel t = paint(u, v, seed);
      size_t i = size_t(y) * size + x;
      s.albedo[i] = t.color;
      s.height[i] = t.height;
      s.rough[i] = t.rough;
      s.metal[i] = t.metal;
    }
  return s;
}

// FNV-1a: std::hash differs between standard libraries, and the outputs must not.
uint32_t NameHash(const char* name) {
  uint32_t h = 2166136261U;
  for (; *name; ++name) h = (h ^ uint8_t(*name)) * 16777619U;
  return h;
}

uint8_t Byte(float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); }

bool WritePng(const std::string& path, int size, int channels, const std::vector<uint8_t>& px) {
  if (!stbi_write_png(path.c_str(), size, size, channels, px.data(), size * channels)) {
    std::fprintf(stderr, "texgen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// `bump` is how many texels the full height range spans: larger gives steeper normals.
bool WriteSurface(const std::string& dir, const std::string& name, const Surface& s, float bump) {
  int n = s.size;
  std::vector<uint8_t> albedo(size_t(n) * n * 3), normal(size_t(n) * n * 3), rough(size_t(n) * n * 3);
  auto h = [&](int x, int y) { return s.height[size_t(Wrap(y, n)) * n + Wrap(x, n)]; };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      size_t i = size_t(y) * n + x;
      albedo[i * 3 + 0] = Byte(s.albedo[i].r);
      albedo[i * 3 + 1] = Byte(s.albedo[i].g);
      albedo[i * 3 + 2] = Byte(s.albedo[i].b);
      // Height rises to the right and up the image (rows grow downward).
      float dx = (h(x + 1, y) - h(x - 1, y)) * 0.5f * bump;
      float dy = (h(x, y - 1) - h(x, y + 1)) * 0.5f * bump;
      float len = std::sqrt(dx * dx + dy * dy + 1);
      normal[i * 3 + 0] = Byte(0.5f - 0.5f * dx / len);
      normal[i * 3 + 1] = Byte(0.5f - 0.5f * dy / len);
      normal[i * 3 + 2] = Byte(0.5f + 0.5f / len);
      rough[i * 3 + 0] = 255;
      rough[i * 3 + 1] = Byte(s.rough[i]);
      rough[i * 3 + 2] = Byte(s.metal[i]);
    }
  std::string base = dir + "/" + name;
  return WritePng(base + "_albedo.png", n, 3, albedo) && WritePng(base + "_normal.png", n, 3, normal) &&
         WritePng(base + "_rough.png", n, 3, rough);
}

// ---- The surfaces ---------------------------------------------------------------------------
// Reference colours are the ones in docs/art-direction.md.

// Floorboards: boards run along u, each row a board of its own width and tint, butt joints
// staggered, grain stretched along the board with the odd knot.
Texel Planks(float u, float v, uint32_t seed) {
  const int rows = 6;
  float rv = v * rows;
  int row = int(rv);
  float across = rv - float(row);  // 0..1 across the board
  uint32_t rh = Hash(row, 7, seed);
  float joint = Unit(rh);  // where this row's butt joint falls
  float along = u - joint;
  along -= std::floor(along);
  int piece = along < 0.5f ? 0 : 1;
  uint32_t ph = Hash(row, piece, seed + 3);
  float local = along * 2 - float(piece);  // 0..1 along this piece
  float edge = std::min(std::min(across, 1 - across) * 0.18f * float(rows) * 6, std::min(local, 1 - local) * 60);
  float gap = SmoothStep(0.0f, 0.35f, edge);
  float grainWarp = Fbm(u, v, 4, 24, 3, seed + 11) * 0.6f;
  float grain = 0.5f + 0.5f * std::sin((across * 3 + grainWarp * 8 + Unit(ph) * 6) * 6.2831853f);
  float fine = Fbm(u, v, 16, 64, 3, seed + 17);
  Cell knot = Worley(u, v, 5, seed + 23);
  float knotMask = (Unit(knot.id >> 3) < 0.1f) ? SmoothStep(0.14f, 0.03f, knot.f1) : 0.0f;
  Rgb light = Hex(0x6b4a2f), dark = Hex(0x3a2718);
  Rgb c = Mix(dark, light, 0.35f + 0.4f * grain * fine + 0.25f * Unit(ph));
  c = Mix(c, Hex(0x24170e), knotMask * 0.6f);
  float wear = Fbm(u, v, 3, 3, 4, seed + 31);
  c = Mix(c, Hex(0x7a6650), SmoothStep(0.62f, 0.8f, wear) * 0.35f);  // dust where nobody walks
  c = Scale(c, Lerp(0.25f, 1.0f, gap));
  float height = 0.35f + 0.55f * gap + 0.06f * grain - 0.05f * knotMask;
  return {c, height, Lerp(0.95f, 0.68f + 0.15f * fine, gap)};
}

// Plain wood grain for furniture, no boards.
Texel Grain(float u, float v, uint32_t seed) {
  float warp = Fbm(u, v, 3, 6, 3, seed + 5);
  float ring = 0.5f + 0.5f * std::sin((u * 14 + warp * 5) * 6.2831853f);
  float fine = Fbm(u, v, 32, 4, 3, seed + 9);
  Rgb c = Mix(Hex(0x2e1f14), Hex(0x5a3d26), 0.3f + 0.5f * ring * fine + 0.2f * warp);
  return {c, 0.5f + 0.1f * ring + 0.1f * fine, 0.6f + 0.2f * fine};
}

// Stained plaster: uneven off-white, water stains with dark rims, hairline cracks.
Texel Plaster(float u, float v, uint32_t seed) {
  float base = Fbm(u, v, 6, 6, 5, seed);
  float fine = Fbm(u, v, 48, 48, 2, seed + 1);
  Rgb c = Mix(Hex(0x8f8676), Hex(0xb3aa98), base * 0.7f + fine * 0.3f);
  float stain = Fbm(u, v, 3, 3, 4, seed + 2);
  float inStain = SmoothStep(0.58f, 0.63f, stain);
  float rim = SmoothStep(0.55f, 0.6f, stain) * (1 - SmoothStep(0.6f, 0.66f, stain));
  // Water runs down: stains are stronger toward the bottom of the wall.
  float run = Fbm(u * 1.0f, v, 12, 2, 3, seed + 4) * (0.4f + 0.6f * v);
  c = Mix(c, Hex(0x6e5f47), inStain * 0.35f + SmoothStep(0.55f, 0.75f, run) * 0.25f);
  c = Mix(c, Hex(0x4a3d2c), rim * 0.5f);
  Cell crack = Worley(u, v, 4, seed + 6);
  float crackLine =
      SmoothStep(0.035f, 0.0f, crack.f2 - crack.f1) * SmoothStep(0.45f, 0.6f, Fbm(u, v, 4, 4, 3, seed + 8));
  c = Mix(c, Hex(0x3b342b), crackLine * 0.8f);
  float height = 0.5f + 0.25f * base + 0.1f * fine - 0.35f * crackLine;
  return {c, height, 0.85f + 0.1f * fine};
}

// Damask wallpaper in faded colours; where it has peeled, the plaster shows with a curled,
// shadowed edge.
Texel Wallpaper(float u, float v, uint32_t seed) {
  const float reps = 4;
  float x = u * reps, y = v * reps * 1.5f;
  float fx = x - std::floor(x) - 0.5f, fy = y - std::floor(y) - 0.5f;
  // A diamond lattice with a lobed motif in each diamond.
  float diamond = std::abs(fx) + std::abs(fy);
  float lobes = std::cos(std::atan2(fy, fx) * 4) * 0.08f;
  float motif = SmoothStep(0.26f + lobes, 0.22f + lobes, std::hypot(fx, fy)) +
                SmoothStep(0.49f, 0.47f, diamond) * SmoothStep(0.43f, 0.45f, diamond);
  float stripe = SmoothStep(0.46f, 0.5f, std::abs(fx)) * 0.6f;
  motif = Clamp01(motif + stripe);
  float fade = Fbm(u, v, 4, 4, 4, seed + 1);
  Rgb ground = Mix(Hex(0x4e5a45), Hex(0x68705a), fade), ink = Mix(Hex(0x8a7a55), Hex(0x9c8d66), fade);
  Rgb paper = Mix(ground, ink, motif * 0.75f);
  float grime = Fbm(u, v, 8, 8, 4, seed + 3);
  paper = Mix(paper, Hex(0x3a3326), SmoothStep(0.5f, 0.8f, grime) * 0.45f + v * 0.15f);
  // Peeling: the paper is gone where a low-frequency field, stronger near the top, is high.
  float peel = Fbm(u, v, 3, 3, 5, seed + 5) + (1 - v) * 0.12f;
  float gone = SmoothStep(0.64f, 0.655f, peel);
  float curl = SmoothStep(0.6f, 0.64f, peel) * (1 - gone);
  Texel wall = Plaster(u, v, seed + 100);
  Rgb c = Mix(paper, Scale(wall.color, 0.8f), gone);
  c = Mix(c, Scale(paper, 1.25f), curl * 0.6f);
  float h = Lerp(0.62f + 0.04f * motif, wall.height * 0.5f, gone) + curl * 0.25f;
  return {c, h, Lerp(0.7f - 0.1f * motif, wall.rough, gone)};
}

// Chequered floor tiles with dirty grout and chipped corners.
Texel Tiles(float u, float v, uint32_t seed) {
  const int n = 8;
  float x = u * n, y = v * n;
  int ix = int(x), iy = int(y);
  float fx = x - float(ix), fy = y - float(iy);
  float edge = std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy));
  float tile = SmoothStep(0.03f, 0.06f, edge);
  uint32_t th = Hash(ix, iy, seed);
  Cell chip = Worley(u, v, 24, seed + 3);
  float chipped = (Unit(chip.id) < 0.12f) ? SmoothStep(0.3f, 0.15f, chip.f1) * (1 - SmoothStep(0.05f, 0.15f, edge)) : 0;
  tile *= 1 - chipped;
  bool darkTile = ((ix + iy) & 1) != 0;
  Rgb face = darkTile ? Hex(0x2b2d2e) : Hex(0xa9a48f);
  face = Scale(face, 0.9f + 0.15f * Unit(th));
  float dirt = Fbm(u, v, 6, 6, 4, seed + 7);
  face = Mix(face, Hex(0x4d4233), SmoothStep(0.55f, 0.85f, dirt) * 0.4f);
  Rgb grout = Mix(Hex(0x3d372d), Hex(0x241f18), dirt);
  Rgb c = Mix(grout, face, tile);
  float height = 0.2f + 0.7f * tile + 0.03f * Fbm(u, v, 32, 32, 2, seed + 9);
  return {c, height, Lerp(0.95f, 0.3f + 0.3f * dirt, tile)};
}

// Rusted iron: bare dark metal with rust eating in from blotches and pits.
Texel Rust(float u, float v, uint32_t seed) {
  float blotch = Fbm(u, v, 4, 4, 5, seed);
  float pits = Worley(u, v, 40, seed + 2).f1;
  float rust = SmoothStep(0.42f, 0.58f, blotch + 0.1f * (1 - pits));
  float fine = Fbm(u, v, 32, 32, 3, seed + 4);
  Rgb metal = Mix(Hex(0x3a3c3e), Hex(0x5b5e60), fine);
  Rgb oxide = Mix(Hex(0x5a2a14), Hex(0x8a4a22), fine * 0.7f + blotch * 0.3f);
  Rgb c = Mix(metal, oxide, rust);
  float height = 0.5f + 0.2f * rust * fine - 0.2f * SmoothStep(0.25f, 0.0f, pits) * rust;
  return {c, height, Lerp(0.45f, 0.9f, rust), 1 - rust};
}

// Woven cloth: warp and weft threads over and under, a little uneven.
Texel Cloth(float u, float v, uint32_t seed, Rgb dark, Rgb light) {
  const float threads = 96;
  float x = u * threads, y = v * threads;
  int ix = int(x), iy = int(y);
  bool warpOnTop = ((ix + iy) & 1) != 0;
  float fx = x - float(ix), fy = y - float(iy);
  float across = warpOnTop ? fx : fy;
  float along = warpOnTop ? fy : fx;
  float thread = std::sin(across * 3.14159f) * (0.7f + 0.3f * std::sin(along * 3.14159f));
  float slub = Fbm(u, v, 8, 8, 3, seed + 1);
  Rgb c = Mix(dark, light, 0.25f + 0.5f * thread * (0.7f + 0.3f * slub));
  float wear = Fbm(u, v, 4, 4, 4, seed + 2);
  c = Mix(c, Scale(light, 1.1f), SmoothStep(0.65f, 0.85f, wear) * 0.2f);
  return {c, 0.3f + 0.5f * thread, 0.9f};
}
Texel ClothHabit(float u, float v, uint32_t seed) { return Cloth(u, v, seed, Hex(0x0d0e12), Hex(0x262830)); }
Texel ClothLinen(float u, float v, uint32_t seed) { return Cloth(u, v, seed, Hex(0x9d978a), Hex(0xcfc8b6)); }

// Bark: deep vertical fissures between ridged plates.
Texel Bark(float u, float v, uint32_t seed) {
  float warp = Fbm(u, v, 4, 2, 3, seed) - 0.5f;
  Cell plates = Worley(u + warp * 0.15f, v * 0.25f, 8, seed + 3);
  float fissure = SmoothStep(0.0f, 0.18f, plates.f2 - plates.f1);
  float ridge = Fbm(u, v, 16, 4, 3, seed + 5);
  Rgb c = Mix(Hex(0x1c1610), Mix(Hex(0x3f3528), Hex(0x5d5445), ridge), fissure);
  float moss = Fbm(u, v, 3, 3, 4, seed + 7);
  c = Mix(c, Hex(0x2f3a22), SmoothStep(0.6f, 0.75f, moss) * fissure * 0.5f);
  return {c, 0.1f + 0.7f * fissure + 0.15f * ridge, 0.92f};
}

// Night ground: dark soil, clumps of grass and scattered pebbles.
Texel Ground(float u, float v, uint32_t seed) {
  float soil = Fbm(u, v, 8, 8, 5, seed);
  float patch = Fbm(u, v, 3, 3, 4, seed + 1);
  float blades = Fbm(u, v, 64, 96, 2, seed + 2);
  float grassy = SmoothStep(0.4f, 0.6f, patch) * SmoothStep(0.35f, 0.65f, blades);
  Rgb dirt = Mix(Hex(0x261d14), Hex(0x3c2f22), soil);
  Rgb grass = Mix(Hex(0x1e2a17), Hex(0x3b4a27), blades);
  Rgb c = Mix(dirt, grass, grassy);
  Cell peb = Worley(u, v, 20, seed + 4);
  float pebble = (Unit(peb.id) < 0.2f) ? SmoothStep(0.3f, 0.2f, peb.f1) : 0;
  c = Mix(c, Mix(Hex(0x4a4842), Hex(0x6a665c), Unit(peb.id >> 4)), pebble * (1 - grassy));
  float height = 0.35f * soil + 0.35f * grassy * blades + 0.3f * pebble;
  return {c, height, Lerp(0.95f, 0.7f, pebble)};
}

// Rough stone blocks in courses with mortar, for the cellar and the fireplace.
Texel Stone(float u, float v, uint32_t seed) {
  const int courses = 5;
  float y = v * courses;
  int row = int(y);
  float fy = y - float(row);
  float offset = (row & 1) ? 0.5f : 0.0f;
  float x = u * 3 + offset + 0.2f * Unit(Hash(row, 1, seed));
  int col = int(std::floor(x));
  float fx = x - float(col);
  float edge = std::min(std::min(fx, 1 - fx) * 3.0f / float(courses), std::min(fy, 1 - fy) / float(courses));
  float wobble = (Fbm(u, v, 8, 8, 3, seed + 2) - 0.5f) * 0.03f;
  float block = SmoothStep(0.006f, 0.03f, edge + wobble);
  uint32_t bh = Hash(Wrap(col, 3), row, seed + 5);
  float surface = Fbm(u, v, 12, 12, 4, seed + 7);
  Rgb face = Mix(Hex(0x45443f), Hex(0x6b675d), 0.3f * Unit(bh) + 0.7f * surface);
  float damp = Fbm(u, v, 3, 3, 4, seed + 9) * v;
  face = Mix(face, Hex(0x2a2f26), SmoothStep(0.3f, 0.6f, damp) * 0.4f);
  Rgb mortar = Mix(Hex(0x3a362e), Hex(0x575146), surface);
  Rgb c = Mix(mortar, face, block);
  float height = 0.15f + 0.6f * block * (0.7f + 0.3f * SmoothStep(0.0f, 0.08f, edge)) + 0.2f * surface;
  return {c, height, Lerp(0.95f, 0.75f + 0.2f * surface, block)};
}

// Pale, bloodless skin with faint mottling.
Texel Skin(float u, float v, uint32_t seed) {
  float mottle = Fbm(u, v, 6, 6, 4, seed);
  float pores = Fbm(u, v, 64, 64, 2, seed + 1);
  Rgb c = Mix(Hex(0x9c8d82), Hex(0xc2b3a5), mottle);
  c = Mix(c, Hex(0x7d6a70), SmoothStep(0.6f, 0.8f, mottle) * 0.3f);
  return {c, 0.5f + 0.1f * pores + 0.1f * mottle, 0.55f + 0.15f * pores};
}

// The same wall turned a quarter: the engine's box gives walls facing X their texture's u up
// the wall, so these put the pattern's vertical along u (the top of the wall at u = 1).
Texel WallpaperSide(float u, float v, uint32_t seed) { return Wallpaper(1 - v, 1 - u, seed); }
Texel StoneSide(float u, float v, uint32_t seed) { return Stone(1 - v, 1 - u, seed); }
Texel PlasterSide(float u, float v, uint32_t seed) { return Plaster(1 - v, 1 - u, seed); }

struct Recipe {
  const char* name;
  int size;
  float bump;
  Texel (*paint)(float, float, uint32_t);
  const char* seedName = nullptr;  // a turned copy shares its original's stream
};
// 512 px for the large surfaces a player walks past closely, 256 for props and the nun.
const Recipe kRecipes[] = {
    {"planks", 512, 6, Planks},
    {"plaster", 512, 3, Plaster},
    {"wallpaper", 512, 4, Wallpaper},
    {"tiles", 512, 5, Tiles},
    {"stone", 512, 6, Stone},
    {"ground", 512, 4, Ground},
    {"bark", 256, 6, Bark},
    {"wood", 256, 2, Grain},
    {"rust", 256, 3, Rust},
    {"cloth_habit", 256, 1.5f, ClothHabit},
    {"cloth_linen", 256, 1.5f, ClothLinen},
    {"skin", 256, 1, Skin},
    {"wallpaper_side", 512, 4, WallpaperSide, "wallpaper"},
    {"stone_side", 512, 6, StoneSide, "stone"},
    {"plaster_side", 512, 3, PlasterSide, "plaster"},
};

bool WriteNoise(const std::string& dir, int size, uint32_t seed) {
  std::vector<uint8_t> px(size_t(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      px[size_t(y) * size + x] =
          Byte(Fbm((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size), 8, 8, 5, seed + 7));
  return WritePng(dir + "/noise.png", size, 1, px);
}

int Usage() {
  std::fprintf(stderr,
               "usage: texgen OUTDIR [--seed N] [--size N] [--only NAME]... [--list]\n"
               "  writes NAME_albedo.png, NAME_normal.png and NAME_rough.png per surface, and noise.png\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  uint32_t seed = 1;
  int sizeOverride = 0;
  std::vector<std::string> only;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](const char* flag) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "texgen: %s needs a value\n", flag);
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--seed") {
      char* end = nullptr;
      const char* text = value("--seed");
      unsigned long s = std::strtoul(text, &end, 10);
      if (*text == '\0' || *end != '\0') {
        std::fprintf(stderr, "texgen: --seed: expected a whole number, got \"%s\"\n", text);
        return 2;
      }
      seed = uint32_t(s);
    } else if (a == "--size") {
      const char* text = value("--size");
      sizeOverride = std::atoi(text);
      if (sizeOverride < 4 || sizeOverride > 4096) {
        std::fprintf(stderr, "texgen: --size: expected 4..4096, got \"%s\"\n", text);
        return 2;
      }
    } else if (a == "--only") {
      only.push_back(value("--only"));
    } else if (a == "--list") {
      list = true;
    } else if (a.starts_with("-")) {
      std::fprintf(stderr, "texgen: unknown option %s\n", a.c_str());
      return Usage();
    } else if (dir.empty()) {
      dir = a;
    } else {
      return Usage();
    }
  }
  if (list) {
    for (const Recipe& r : kRecipes) std::printf("%s %d\n", r.name, r.size);
    std::printf("noise 256\n");
    return 0;
  }
  if (dir.empty()) return Usage();
  for (const std::string& name : only) {
    bool known = name == "noise" ||
                 std::any_of(std::begin(kRecipes), std::end(kRecipes), [&](const Recipe& r) { return name == r.name; });
    if (!known) {
      std::fprintf(stderr, "texgen: --only: no surface named \"%s\" (see --list)\n", name.c_str());
      return 2;
    }
  }
  auto wanted = [&](const char* name) {
    return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
  };
  for (const Recipe& r : kRecipes) {
    if (!wanted(r.name)) continue;
    int size = sizeOverride ? sizeOverride : r.size;
    // Each surface gets its own stream from the run's seed, so adding one changes no other.
    uint32_t s = Hash(seed * 0x27d4eb2dU ^ NameHash(r.seedName ? r.seedName : r.name));
    if (!WriteSurface(dir, r.name, Paint(size, s, r.paint), r.bump * float(size) / 64.0f)) return 1;
  }
  if (wanted("noise") && !WriteNoise(dir, sizeOverride ? sizeOverride : 256, seed)) return 1;
  return 0;
}
