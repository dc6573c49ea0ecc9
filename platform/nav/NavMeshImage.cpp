// Software drawing into an RGBA buffer; stb writes the PNG and its tiny bitmap font labels the
// scale bar.
#include "platform/nav/NavMeshImage.h"

#include <stb_easy_font.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMeshData.h"
#include "platform/nav/NavigationSystem.h"

namespace vesper {
namespace {

// Renders a navigation mesh from above into an RGBA byte buffer, then lets callers add overlays
// and save the result. Draw first fixes the frame (minX, maxZ, metresPerPixel, width, height),
// then allocates the buffer and paints from back to front; the overlay methods reuse that frame to
// turn metres into pixels. All painting ends in Canvas::Blend, which drops pixels outside the
// image, so shapes may hang over the edges. World z grows upwards while rows grow downwards, which
// is why conversions use maxZ - z.
struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb kBackground{24, 24, 28};
constexpr Rgb kGridMinor{40, 40, 46};
constexpr Rgb kGridMajor{62, 62, 72};
constexpr Rgb kWalkableOutline{220, 220, 220};
constexpr Rgb kObstacleOutline{235, 80, 70};
constexpr Rgb kPath{255, 214, 40};
constexpr Rgb kAgent{255, 140, 30};
constexpr Rgb kText{235, 235, 235};

// Well-separated hues for areas 0..31; area 0 (the usual floor) is a calm blue.
Rgb AreaColour(int area) {
  static const Rgb kPalette[8] = {{70, 130, 200}, {80, 180, 110}, {200, 150, 60}, {170, 90, 190},
                                  {60, 180, 180}, {200, 90, 110}, {150, 170, 60}, {120, 110, 220}};
  // Area 10 takes entry 2, {200, 150, 60}, and as 10 / 8 is 1 it is scaled by 0.8 to {160, 120,
  // 48}. Areas 24..31 go down to 0.4. The area must not be negative, or the remainder would index
  // before the table.
  Rgb c = kPalette[area % 8];
  if (area >= 8) {  // later rows of the palette: darker shades of the same hues
    const float k = 1.0f - 0.2f * float(area / 8);
    c = {uint8_t(float(c.r) * k), uint8_t(float(c.g) * k), uint8_t(float(c.b) * k)};
  }
  return c;
}

class Canvas {
 public:
  explicit Canvas(NavMeshImage& img) : img_(img) {}

  void Blend(int x, int y, Rgb c, float alpha = 1) {
    if (x < 0 || y < 0 || x >= img_.width || y >= img_.height) return;
    uint8_t* p = &img_.rgba[(size_t(y) * size_t(img_.width) + size_t(x)) * 4];
    // Moves each channel towards c by alpha and truncates: 24 blended with 220 at 0.85 gives 190.
    // The pixel ends up opaque whatever alpha is.
    p[0] = uint8_t(float(p[0]) + (float(c.r) - float(p[0])) * alpha);
    p[1] = uint8_t(float(p[1]) + (float(c.g) - float(p[1])) * alpha);
    p[2] = uint8_t(float(p[2]) + (float(c.b) - float(p[2])) * alpha);
    p[3] = 255;
  }

  void Fill(Rgb c) {
    for (int y = 0; y < img_.height; ++y)
      for (int x = 0; x < img_.width; ++x) Blend(x, y, c);
  }

  // Even-odd fill at pixel centres: right for the convex polygons and hulls drawn here.
  void FillPolygon(const std::vector<Vec2>& pts, Rgb c, float alpha) {
    if (pts.size() < 3) return;
    float minY = pts[0].y, maxY = pts[0].y;
    for (const Vec2& p : pts) {
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    const int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(img_.height - 1, int(std::ceil(maxY)));
    std::vector<float> xs;
    for (int y = y0; y <= y1; ++y) {
      const float cy = float(y) + 0.5f;
      xs.clear();
      for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2& a = pts[i];
        const Vec2& b = pts[(i + 1) % pts.size()];
        // Counting an endpoint on the scan line as above for both edges that share it makes
        // crossings come in pairs. It also skips horizontal edges, so the division by b.y - a.y
        // never meets zero.
        if ((a.y <= cy) != (b.y <= cy)) xs.push_back(a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x));
      }
      std::sort(xs.begin(), xs.end());
      // Each sorted pair bounds one inside span. Crossings at 2.3 and 5.6 fill pixels 2 to 5,
      // whose centres run from 2.5 to 5.5.
      for (size_t i = 0; i + 1 < xs.size(); i += 2)
        for (int x = std::max(0, int(std::ceil(xs[i] - 0.5f))); x <= std::min(img_.width - 1, int(xs[i + 1] - 0.5f));
             ++x)
          Blend(x, y, c, alpha);
    }
  }

  void Line(Vec2 a, Vec2 b, Rgb c, int thickness = 1, float alpha = 1) {
    const float len = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    // One step per pixel along the longer axis leaves no gaps. The minimum of 1 keeps the division
    // below valid when both ends coincide, which draws a single dot.
    const int steps = std::max(1, int(std::ceil(len)));
    // Offsets of the square brush: thickness 1 gives 0..0, 2 gives 0..1 and 3 gives -1..1, so even
    // sizes lean right and down.
    const int lo = -(thickness - 1) / 2, hi = thickness / 2;
    for (int i = 0; i <= steps; ++i) {
      const Vec2 p = a + (b - a) * (float(i) / float(steps));
      for (int dy = lo; dy <= hi; ++dy)
        for (int dx = lo; dx <= hi; ++dx) Blend(int(std::floor(p.x)) + dx, int(std::floor(p.y)) + dy, c, alpha);
    }
  }

  void Outline(const std::vector<Vec2>& pts, Rgb c, int thickness = 1) {
    // The modulo joins the last point back to the first, so callers pass the corners without
    // repeating one.
    for (size_t i = 0; i < pts.size(); ++i) Line(pts[i], pts[(i + 1) % pts.size()], c, thickness);
  }

  void Disc(Vec2 centre, float r, Rgb c) {
    for (int y = int(centre.y - r) - 1; y <= int(centre.y + r) + 1; ++y)
      for (int x = int(centre.x - r) - 1; x <= int(centre.x + r) + 1; ++x) {
        const float dx = float(x) + 0.5f - centre.x, dy = float(y) + 0.5f - centre.y;
        if (dx * dx + dy * dy <= r * r) Blend(x, y, c);
      }
  }

  // stb's bitmap font gives quads in a 1-pixel-per-unit space; drawn `scale` times larger.
  void Text(float x, float y, const std::string& text, Rgb c, int scale = 2) {
    // stb takes a mutable, zero-terminated char pointer, hence the copy.
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back(0);
    std::vector<float> quads(text.size() * 270);  // 270 floats per character is stb's own bound
    unsigned char colour[4] = {c.r, c.g, c.b, 255};
    const int n = stb_easy_font_print(0, 0, buf.data(), colour, quads.data(), int(quads.size() * sizeof(float)));
    for (int q = 0; q < n; ++q) {
      // Vertices are 4 floats apart, so v[0], v[1] is the top-left corner and v[8], v[9], the
      // third vertex, is the bottom-right one.
      const float* v = &quads[size_t(q) * 16];  // 4 vertices of x, y, z, colour
      const int qx0 = int(x + v[0] * float(scale)), qy0 = int(y + v[1] * float(scale));
      const int qx1 = int(x + v[8] * float(scale)), qy1 = int(y + v[9] * float(scale));
      for (int py = qy0; py < qy1; ++py)
        for (int px = qx0; px < qx1; ++px) Blend(px, py, c);
    }
  }

 private:
  NavMeshImage& img_;
};

// A "nice" length (1, 2 or 5 times a power of ten) near `target` metres.
float NiceLength(float target) {
  // The result is the smallest nice length not below the target: 3 gives 5, and 7 gives 10 through
  // the last return. The lower bound keeps log10 finite for a zero or negative target.
  const float p = std::pow(10.0f, std::floor(std::log10(std::max(target, 1e-3f))));
  for (float m : {1.0f, 2.0f, 5.0f})
    if (m * p >= target) return m * p;
  return 10 * p;
}

}  // namespace

void NavMeshImage::PixelOf(float x, float z, int& px, int& py) const {
  // Rounding down instead of truncating puts a point just left of the image in column -1, not in
  // column 0.
  px = int(std::floor((x - minX) / metresPerPixel));
  py = int(std::floor((maxZ - z) / metresPerPixel));
}

uint32_t NavMeshImage::PixelAt(int px, int py) const {
  // Zero cannot be mistaken for a drawn pixel, because Blend sets the alpha byte to 255.
  if (px < 0 || py < 0 || px >= width || py >= height) return 0;
  const uint8_t* p = &rgba[(size_t(py) * size_t(width) + size_t(px)) * 4];
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

NavMeshImage NavMeshImage::Draw(World& world, int size) {
  // The upper limit bounds the buffer at about 256 MiB for a square picture.
  size = std::clamp(size, 64, 8192);
  NavigationSystem& nav = world.System<NavigationSystem>();
  const NavMeshData& mesh = nav.Mesh();
  NavMeshBuildSettings settings;
  // Collected again because the outlines come from the source geometry, not from the mesh. The
  // settings are filled in too but play no part in the drawing.
  const NavGeometry geometry = nav.CollectGeometry(settings);
  const std::vector<NavMeshData::Polygon> polys = mesh.Polygons();
  const std::vector<NavAgent*> agents = nav.Agents();

  // Frame everything there is to see, with a margin for the scale bar.
  float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f, y0 = 1e30f, y1 = -1e30f;
  auto grow = [&](const Vec3& p) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
  };
  for (const Vec3& v : geometry.vertices) grow(v);
  for (const NavAgent* a : agents) grow(a->transform().position());
  for (const auto& p : polys)
    for (const Vec3& v : p.vertices) {
      grow(v);
      // The height range follows mesh vertices only, since it serves just to shade polygons.
      y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
  // The bounds start inverted, so they are still crossed when nothing was added; an empty scene
  // then shows 10 by 10 metres around the origin.
  if (x0 > x1) x0 = -5, x1 = 5, z0 = -5, z1 = 5;
  const float span = std::max({x1 - x0, z1 - z0, 1.0f});
  const float margin = span * 0.06f + 1;
  x0 -= margin, x1 += margin, z0 -= margin * 2, z1 += margin;  // more room at the bottom for the bar

  NavMeshImage img;
  // One scale serves both axes, so shapes keep their proportions. A scene of 100 by 50 m has a
  // margin of 7 and a frame of 114 by 71 m; at size 1000 that is 0.114 m per pixel and about 1000
  // by 623 pixels.
  img.metresPerPixel = std::max(x1 - x0, z1 - z0) / float(size);
  img.width = std::max(64, int(std::ceil((x1 - x0) / img.metresPerPixel)));
  img.height = std::max(64, int(std::ceil((z1 - z0) / img.metresPerPixel)));
  img.minX = x0;
  img.maxZ = z1;
  // The buffer must have its full size before any drawing, because Blend checks only width and
  // height before indexing it.
  img.rgba.assign(size_t(img.width) * size_t(img.height) * 4, 0);
  Canvas c(img);
  c.Fill(kBackground);
  auto px = [&](float x, float z) {
    return Vec2{(x - img.minX) / img.metresPerPixel, (img.maxZ - z) / img.metresPerPixel};
  };

  // Grid: the finest of 1, 2, 5, 10 ... metres that keeps lines at least 8 px apart.
  const float step = NiceLength(8 * img.metresPerPixel);
  // Lines sit at whole multiples of the step, so the grid is tied to the world origin and not to
  // the frame, and every fifth index is a major line.
  for (int i = int(std::floor(x0 / step)); float(i) * step <= x1; ++i) {
    const Vec2 a = px(float(i) * step, z1), b = px(float(i) * step, z0);
    c.Line(a, b, i % 5 == 0 ? kGridMajor : kGridMinor);
  }
  for (int i = int(std::floor(z0 / step)); float(i) * step <= z1; ++i) {
    const Vec2 a = px(x0, float(i) * step), b = px(x1, float(i) * step);
    c.Line(a, b, i % 5 == 0 ? kGridMajor : kGridMinor);
  }

  // Lower polygons first, so upper floors cover what lies beneath them.
  std::vector<const NavMeshData::Polygon*> order;
  // The pointers refer into polys, which must stay unchanged until the drawing loop ends.
  for (const auto& p : polys) order.push_back(&p);
  auto meanY = [](const NavMeshData::Polygon& p) {
    float s = 0;
    for (const Vec3& v : p.vertices) s += v.y;
    return s / float(p.vertices.size());
  };
  std::stable_sort(order.begin(), order.end(), [&](auto* a, auto* b) { return meanY(*a) < meanY(*b); });
  for (const auto* p : order) {
    std::vector<Vec2> pts;
    for (const Vec3& v : p->vertices) pts.push_back(px(v.x, v.z));
    Rgb col = AreaColour(p->area);
    // Runs from 0 at the lowest vertex to 1 at the highest; a flat mesh gets 0, which avoids
    // dividing by zero.
    const float lift = y1 > y0 ? (meanY(*p) - y0) / (y1 - y0) : 0;
    const float k = 0.75f + 0.5f * lift;
    // The factor reaches 1.25, so a channel of 220 would become 275; capping at 255 keeps the cast
    // from wrapping round.
    col = {uint8_t(std::min(255.0f, float(col.r) * k)), uint8_t(std::min(255.0f, float(col.g) * k)),
           uint8_t(std::min(255.0f, float(col.b) * k))};
    c.FillPolygon(pts, col, 0.85f);
    c.Outline(pts, {uint8_t(col.r / 2), uint8_t(col.g / 2), uint8_t(col.b / 2)});
  }

  auto outline = [&](const NavGeometry::Obstacle& o, Rgb col) {
    std::vector<Vec2> pts;
    // Footprints are flat, and their y holds world z.
    for (const Vec2& p : o.footprint) pts.push_back(px(p.x, p.y));
    c.Outline(pts, col);
  };
  for (const auto& o : geometry.surfaceOutlines) outline(o, kWalkableOutline);
  for (const auto& o : geometry.obstacles) outline(o, kObstacleOutline);

  for (NavAgent* a : agents) {
    const NavMeshPath path = a->path();
    // Starting at 1 means a path with no corners or a single one draws no segment.
    for (size_t i = 1; i < path.corners.size(); ++i)
      c.Line(px(path.corners[i - 1].x, path.corners[i - 1].z), px(path.corners[i].x, path.corners[i].z), kPath, 3);
    for (const Vec3& corner : path.corners) c.Disc(px(corner.x, corner.z), 3, kPath);
    const Vec3 at = a->transform().position();
    // The agent is drawn at its true radius, but at least 3 pixels so it stays visible on large
    // maps.
    c.Disc(px(at.x, at.z), std::max(3.0f, a->radius / img.metresPerPixel), kAgent);
  }

  // Scale bar at the bottom left, about a fifth of the width.
  const float barMetres = NiceLength(float(img.width) * img.metresPerPixel / 5);
  const float barPx = barMetres / img.metresPerPixel;
  const float bx = 16, by = float(img.height) - 20;
  c.Line({bx, by}, {bx + barPx, by}, kText, 3);
  c.Line({bx, by - 6}, {bx, by + 1}, kText, 2);
  c.Line({bx + barPx, by - 6}, {bx + barPx, by + 1}, kText, 2);
  char label[32];
  std::snprintf(label, sizeof label, "%g m", double(barMetres));
  c.Text(bx + barPx + 10, by - 8, label, kText);
  return img;
}

namespace {
// The casts keep the low 8 bits of each shift, so 0xFF8C1E becomes {255, 140, 30} and the top byte
// is ignored.
Rgb ToRgb(uint32_t rgb) { return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)}; }
}  // namespace

void NavMeshImage::DrawDisc(float x, float z, float radiusPx, uint32_t rgb) {
  Canvas(*this).Disc({(x - minX) / metresPerPixel, (maxZ - z) / metresPerPixel}, radiusPx, ToRgb(rgb));
}

void NavMeshImage::DrawSquare(float x, float z, float halfPx, uint32_t rgb, bool filled) {
  // Keeps the fraction that PixelOf would drop, so the marker is centred on the exact point.
  const Vec2 c{(x - minX) / metresPerPixel, (maxZ - z) / metresPerPixel};
  std::vector<Vec2> pts = {c + Vec2{-halfPx, -halfPx}, c + Vec2{halfPx, -halfPx}, c + Vec2{halfPx, halfPx},
                           c + Vec2{-halfPx, halfPx}};
  Canvas canvas(*this);
  if (filled) canvas.FillPolygon(pts, ToRgb(rgb), 1);
  canvas.Outline(pts, ToRgb(rgb), 2);
}

void NavMeshImage::DrawLine(float x0, float z0, float x1, float z1, uint32_t rgb, int thickness) {
  Canvas(*this).Line({(x0 - minX) / metresPerPixel, (maxZ - z0) / metresPerPixel},
                     {(x1 - minX) / metresPerPixel, (maxZ - z1) / metresPerPixel}, ToRgb(rgb), thickness);
}

void NavMeshImage::DrawBox(float x0, float z0, float x1, float z1, uint32_t rgb, float fillAlpha) {
  auto px = [&](float x, float z) { return Vec2{(x - minX) / metresPerPixel, (maxZ - z) / metresPerPixel}; };
  // The even-odd fill ignores winding, so the two corners may come in either order.
  std::vector<Vec2> pts = {px(x0, z0), px(x1, z0), px(x1, z1), px(x0, z1)};
  Canvas canvas(*this);
  // An alpha above 1 would push Blend past the target colour, hence the cap.
  if (fillAlpha > 0) canvas.FillPolygon(pts, ToRgb(rgb), std::min(fillAlpha, 1.0f));
  canvas.Outline(pts, ToRgb(rgb), 2);
}

void NavMeshImage::FillPixels(int px, int py, int w, int h, uint32_t rgb, float alpha) {
  Canvas canvas(*this);
  for (int y = py; y < py + h; ++y)
    for (int x = px; x < px + w; ++x) canvas.Blend(x, y, ToRgb(rgb), alpha);
}

void NavMeshImage::DrawLabel(int px, int py, const std::string& text, uint32_t rgb, int scale) {
  Canvas(*this).Text(float(px), float(py), text, ToRgb(rgb), scale);
}

bool NavMeshImage::WritePng(const std::string& path, std::string* error) const {
  // The size checks come first, so an image that was never drawn fails here without calling stb.
  if (width <= 0 || height <= 0 || !stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = path + ": cannot write the image";
    return false;
  }
  return true;
}

}  // namespace vesper
