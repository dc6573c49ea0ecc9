/*
 * Builds triangle meshes from a primitive's name or from OBJ text. MakePrimitiveMesh drives
 * Builder, whose Grid, Revolve and Cap append vertices first and then index them through Tri,
 * which settles the winding from the vertex normals already stored. ParseObj reads line by line
 * and merges equal face corners into one vertex. Both clear their output at the start and finish
 * with ComputeBounds, which has to follow the last position added.
 */
#include "platform/render/MeshData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>
#include <tuple>

namespace vesper {

void MeshData::ComputeBounds() {
  if (positions.empty()) {
    boundsMin = boundsMax = {};
    return;
  }
  // Starting from a real point keeps the box tight: x values from 3 to 5 give 3 and 5, not 0 and
  // 5.
  boundsMin = boundsMax = positions[0];
  for (const Vec3& p : positions)
    for (int a = 0; a < 3; ++a) {
      boundsMin[a] = std::min(boundsMin[a], p[a]);
      boundsMax[a] = std::max(boundsMax[a], p[a]);
    }
}

// Larger faces weigh more: a right angle with legs 2 and 2 adds length 4, one with legs 1 and 1
// adds 1. Only corners sharing an index are smoothed, so a position repeated for another uv gets
// its own normal.
void MeshData::ComputeNormals() {
  normals.assign(positions.size(), Vec3{});
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const Vec3& a = positions[indices[t]];
    Vec3 n = Cross(positions[indices[t + 1]] - a, positions[indices[t + 2]] - a);  // length ~ area
    for (int k = 0; k < 3; ++k) normals[indices[t + k]] += n;
  }
  for (Vec3& n : normals) n = n.Normalized();
}

namespace {

// Builds a primitive; every triangle is turned to face away from its vertices' normals, so
// the generators need not care about corner order.
struct Builder {
  MeshData& m;
  uint32_t Add(const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return uint32_t(m.positions.size() - 1);
  }
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    const Vec3 &pa = m.positions[a], &pb = m.positions[b], &pc = m.positions[c];
    Vec3 face = Cross(pb - pa, pc - pa);
    // Where a ring shrinks to a pole, two corners nearly coincide. Rounding in the sine can leave
    // a tiny area, hence a threshold instead of a test for 0.
    if (face.SquaredLength() < 1e-14f) return;  // pole slivers
    if (Dot(face, m.normals[a] + m.normals[b] + m.normals[c]) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a-b-c-d around the edge
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // A flat grid over `center` spanned by u and v (full lengths), facing n.
  void Grid(const Vec3& center, const Vec3& u, const Vec3& v, const Vec3& n, int cells) {
    // Earlier grids may already be in the mesh, so indices start at base. Grids share no vertices,
    // which keeps box edges sharp: 6 faces of 4 make 24.
    uint32_t base = uint32_t(m.positions.size());
    for (int i = 0; i <= cells; ++i)
      for (int j = 0; j <= cells; ++j) {
        float a = float(j) / float(cells), b = float(i) / float(cells);
        Add(center + u * (a - 0.5f) + v * (b - 0.5f), n, {a, b});
      }
    auto at = [&](int i, int j) { return base + uint32_t(i * (cells + 1) + j); };
    for (int i = 0; i < cells; ++i)
      for (int j = 0; j < cells; ++j) Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
  }
  // Rings of a surface of revolution about Y: each ring is (radius, y, normal y, normal scale).
  struct Ring {
    float radius, y, ny, nr;
  };
  // Needs at least two rings, since v divides by rings.size() - 1. Each ring ends with a repeat of
  // its first position at u = 1, so the texture doesn't run backwards across the seam: 24 segments
  // take 25 vertices.
  void Revolve(const std::vector<Ring>& rings, int segments) {
    uint32_t base = uint32_t(m.positions.size());
    for (size_t i = 0; i < rings.size(); ++i)
      for (int j = 0; j <= segments; ++j) {
        float phi = 2 * kPi * float(j) / float(segments);
        Vec3 dir{std::cos(phi), 0, std::sin(phi)};
        const Ring& r = rings[i];
        Add({dir.x * r.radius, r.y, dir.z * r.radius}, Vec3{dir.x * r.nr, r.ny, dir.z * r.nr}.Normalized(),
            {float(j) / float(segments), 1 - float(i) / float(rings.size() - 1)});
      }
    auto at = [&](size_t i, int j) { return base + uint32_t(i * size_t(segments + 1) + size_t(j)); };
    for (size_t i = 0; i + 1 < rings.size(); ++i)
      for (int j = 0; j < segments; ++j) Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
  }
  // The rim has its own vertices with a vertical normal, apart from the wall's, so shading breaks
  // sharply at the edge.
  void Cap(float y, float radius, float ny, int segments) {
    uint32_t centre = Add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    uint32_t first = uint32_t(m.positions.size());
    for (int j = 0; j <= segments; ++j) {
      float phi = 2 * kPi * float(j) / float(segments);
      Add({std::cos(phi) * radius, y, std::sin(phi) * radius}, {0, ny, 0},
          {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    for (int j = 0; j < segments; ++j) Tri(centre, first + uint32_t(j), first + uint32_t(j) + 1);
  }
};

constexpr int kSegments = 24;
constexpr int kRings = 16;

// With ringCount 16, i runs from 0 to 8 and theta covers 0 to 90 degrees for the upper half, 90 to
// 180 for the lower. An odd count would miss the equator.
std::vector<Builder::Ring> HemisphereRings(float yOffset, bool upper, int ringCount) {
  std::vector<Builder::Ring> rings;
  for (int i = 0; i <= ringCount / 2; ++i) {
    float theta = kPi * float(upper ? i : i + ringCount / 2) / float(ringCount);
    float s = std::sin(theta), c = std::cos(theta);
    rings.push_back({0.5f * s, 0.5f * c + yOffset, c, s});
  }
  return rings;
}

}  // namespace

bool IsPrimitiveMesh(const std::string& name) {
  for (const char* p : {"box", "cube", "sphere", "cylinder", "capsule", "plane", "quad"})
    if (name == p) return true;
  return false;
}

bool MakePrimitiveMesh(const std::string& name, MeshData& out) { return MakePrimitiveMesh(name, kSegments, out); }

bool MakePrimitiveMesh(const std::string& name, int segments, MeshData& out) {
  // Fewer than three segments enclose no volume. For the rings, 12 segments give 12 * 16 / 24 = 8,
  // which stays 8; 8 segments give 5, rounded up to 6.
  segments = std::max(segments, 3);
  // Rings keep the default's proportion (16 to 24), even so the capsule splits at its equator.
  const int ringCount = segments == kSegments ? kRings : std::max(2, (segments * kRings / kSegments + 1) / 2 * 2);
  out = MeshData{};
  out.name = name;
  Builder b{out};
  if (name == "box" || name == "cube") {
    const Vec3 axes[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
    for (int a = 0; a < 3; ++a)
      for (float sign : {1.0f, -1.0f}) {
        Vec3 n = axes[a] * sign;
        b.Grid(n * 0.5f, axes[(a + 1) % 3], axes[(a + 2) % 3], n, 1);
      }
  } else if (name == "sphere") {
    std::vector<Builder::Ring> rings;
    for (int i = 0; i <= ringCount; ++i) {
      float theta = kPi * float(i) / float(ringCount);
      rings.push_back({0.5f * std::sin(theta), 0.5f * std::cos(theta), std::cos(theta), std::sin(theta)});
    }
    b.Revolve(rings, segments);
  } else if (name == "cylinder") {
    b.Revolve({{0.5f, 1, 0, 1}, {0.5f, -1, 0, 1}}, segments);
    b.Cap(1, 0.5f, 1, segments);
    b.Cap(-1, 0.5f, -1, segments);
  } else if (name == "capsule") {
    // Each half brings an equator ring, at y 0.5 and -0.5, and the quads Revolve puts between
    // those two form the straight wall.
    std::vector<Builder::Ring> rings = HemisphereRings(0.5f, true, ringCount);
    for (const Builder::Ring& r : HemisphereRings(-0.5f, false, ringCount)) rings.push_back(r);
    b.Revolve(rings, segments);
  } else if (name == "plane") {
    b.Grid({}, Vec3::Right() * 10, Vec3::Forward() * 10, Vec3::Up(), 10);
  } else if (name == "quad") {
    b.Grid({}, Vec3::Right(), Vec3::Up(), -Vec3::Forward(), 1);
  } else {
    return false;
  }
  out.ComputeBounds();
  return true;
}

// ---------------------------------------------------------------------------------------------
// OBJ

namespace {
// Optional trailing values pass, such as the fourth in "v 1 2 3 1". Tokens beyond allowed stay
// unread, and out must have room for allowed floats.
bool ParseFloats(std::istringstream& in, float* out, int need, int allowed) {
  int n = 0;
  std::string tok;
  while (n < allowed && in >> tok) {
    auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), out[n]);
    // "nan" and "inf" parse as floats, but a non-finite corner poisons bounds, normals and
    // the physics and navigation meshes built from the model.
    if (ec != std::errc() || p != tok.data() + tok.size() || !std::isfinite(out[n])) return false;
    ++n;
  }
  return n >= need;
}

// One "v/vt/vn" corner; 0 means absent. OBJ indices are 1-based, negatives count from the end.
bool ParseCorner(const std::string& tok, const size_t counts[3], long out[3], std::string& error) {
  out[0] = out[1] = out[2] = 0;
  size_t start = 0;
  // "7//3" splits into "7", an empty part and "3", giving 7, 0, 3. After a trailing slash start
  // equals the size, where substr still returns an empty string.
  for (int k = 0; k < 3 && start <= tok.size(); ++k) {
    size_t slash = tok.find('/', start);
    std::string part = tok.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) {
      long v = 0;
      auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
      if (ec != std::errc() || p != part.data() + part.size() || v == 0) {
        error = "bad face index \"" + tok + "\"";
        return false;
      }
      // With 8 vertices so far, -1 resolves to 8 - 1 + 1 = 8, and -9 to 0, which the range check
      // refuses.
      long resolved = v < 0 ? long(counts[k]) + v + 1 : v;
      if (resolved < 1 || resolved > long(counts[k])) {
        static const char* kinds[3] = {"vertex", "texture coordinate", "normal"};
        error = std::string(kinds[k]) + " index " + std::to_string(v) + " out of range (" + std::to_string(counts[k]) +
                " defined so far)";
        return false;
      }
      out[k] = resolved;
    } else if (k == 0) {
      error = "face corner \"" + tok + "\" has no vertex index";
      return false;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}
}  // namespace

bool ParseObj(const std::string& text, MeshData& out, std::string& error) {
  out = MeshData{};
  std::vector<Vec3> v, vn;
  std::vector<Vec2> vt;
  // A vertex holds one normal and one uv, so a position is repeated for each distinct index
  // triple: a cube with 8 positions and 6 normals ends up with 24 vertices.
  std::map<std::tuple<long, long, long>, uint32_t> corners;
  bool anyNormals = false;
  std::istringstream lines(text);
  std::string line;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++lineNo;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::string kind;
    if (!(in >> kind)) continue;
    float f[4] = {0, 0, 0, 0};
    if (kind == "v") {
      if (!ParseFloats(in, f, 3, 4)) return fail("expected \"v x y z\"");
      v.push_back({f[0], f[1], -f[2]});  // right-handed file, left-handed world
    } else if (kind == "vt") {
      if (!ParseFloats(in, f, 2, 3)) return fail("expected \"vt u v\"");
      vt.push_back({f[0], f[1]});
    } else if (kind == "vn") {
      if (!ParseFloats(in, f, 3, 3)) return fail("expected \"vn x y z\"");
      vn.push_back(Vec3{f[0], f[1], -f[2]}.Normalized());
    } else if (kind == "f") {
      // Taken at this point in the text, so a face can refer only to elements defined above it.
      const size_t counts[3] = {v.size(), vt.size(), vn.size()};
      std::vector<uint32_t> face;
      std::string tok;
      while (in >> tok) {
        long idx[3];
        std::string err;
        if (!ParseCorner(tok, counts, idx, err)) return fail(err);
        auto key = std::make_tuple(idx[0], idx[1], idx[2]);
        auto it = corners.find(key);
        if (it == corners.end()) {
          out.positions.push_back(v[size_t(idx[0] - 1)]);
          out.uvs.push_back(idx[1] ? vt[size_t(idx[1] - 1)] : Vec2{});
          out.normals.push_back(idx[2] ? vn[size_t(idx[2] - 1)] : Vec3{});
          anyNormals |= idx[2] != 0;
          it = corners.emplace(key, uint32_t(out.positions.size() - 1)).first;
        }
        face.push_back(it->second);
      }
      // The fan below turns n corners into n - 2 triangles, all starting at the first: A B C D
      // becomes A C B and A D C.
      if (face.size() < 3) return fail("a face needs at least three corners");
      // Mirroring Z flipped the handedness, so reversing the corner order keeps faces outward.
      for (size_t k = 1; k + 1 < face.size(); ++k)
        out.indices.insert(out.indices.end(), {face[0], face[k + 1], face[k]});
    }
    // o, g, s, usemtl, mtllib, l, p: not needed for drawing a single-material mesh
  }
  if (out.indices.empty()) {
    error = "no faces";
    return false;
  }
  // Runs after the last face because the sums need every triangle, and only when no corner named a
  // normal.
  if (!anyNormals) out.ComputeNormals();
  out.ComputeBounds();
  return true;
}

}  // namespace vesper
