// MeshCollider: triangles from a mesh file or inline fields, checked before the physics world
// or the navigation bake sees them; and the OBJ reader for collision meshes.
#include "platform/physics/MeshCollider.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace vesper {

namespace {

// Copies the text because strtof needs a terminated string. The whole text must be a finite
// number: "1.5x", "nan", "1e999" and an empty string all fail.
bool ParseFloat(std::string_view s, float& out) {
  std::string tmp(s);
  char* end = nullptr;
  out = std::strtof(tmp.c_str(), &end);
  return end && *end == '\0' && !tmp.empty() && std::isfinite(out);
}

}  // namespace

// Reads in one pass, so a face can use only vertices listed above it. On failure `out` keeps what
// was read before the bad line.
bool CollisionMesh::ParseObj(const std::string& text, CollisionMesh& out, std::string& error) {
  out.vertices.clear();
  out.indices.clear();
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // getline leaves the carriage return of a CRLF file on the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream ls(line);
    std::string tag;
    ls >> tag;
    if (tag == "v") {
      std::string xs, ys, zs;
      // Missing numbers leave empty strings, which ParseFloat refuses; anything after the third is
      // ignored.
      ls >> xs >> ys >> zs;
      Vec3 p;
      if (!ParseFloat(xs, p.x) || !ParseFloat(ys, p.y) || !ParseFloat(zs, p.z)) {
        error = "line " + std::to_string(lineNo) + ": a vertex needs three numbers";
        return false;
      }
      out.vertices.push_back(p);
    } else if (tag == "f") {
      std::vector<int> face;
      std::string item;
      while (ls >> item) {
        // "7", "7/2", "7//3", "7/2/3": the position index comes first.
        std::string_view first = std::string_view(item).substr(0, item.find('/'));
        int n = 0;
        auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), n);
        // The number must fill the whole part before the slash, and 0 is refused because OBJ
        // indices start at 1.
        if (ec != std::errc() || end != first.data() + first.size() || n == 0) {
          error = "line " + std::to_string(lineNo) + ": \"" + item + "\" is not a vertex index";
          return false;
        }
        int count = int(out.vertices.size());
        // With 4 vertices so far, both "4" and "-1" give index 3, while "-5" gives -1 and fails
        // the check below.
        int index = n > 0 ? n - 1 : count + n;
        if (index < 0 || index >= count) {
          error = "line " + std::to_string(lineNo) + ": vertex " + std::to_string(n) + " does not exist (" +
                  std::to_string(count) + " so far)";
          return false;
        }
        face.push_back(index);
      }
      if (face.size() < 3) {
        error = "line " + std::to_string(lineNo) + ": a face needs at least three vertices";
        return false;
      }
      // Each triangle shares the first corner: a face 0 1 2 3 becomes (0, 1, 2) and (0, 2, 3),
      // keeping the polygon's winding.
      for (size_t i = 1; i + 1 < face.size(); ++i)
        out.indices.insert(out.indices.end(), {face[0], face[i], face[i + 1]});
    }
    // Normals, texture coordinates, groups, materials and comments do not shape collisions.
  }
  return true;
}

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  // Must choose its source just as validIndices() does, or the indices would be checked against
  // other vertices. A null Get() falls back to the inline fields.
  const CollisionMesh* m = mesh.empty() ? nullptr : mesh.Get();
  // Both pointers refer to storage held by the mesh or this component, so they must not outlive
  // it. The index list is valid_, which a later validIndices() call may rebuild.
  s.vertices = m ? &m->vertices : &vertices;
  s.indices = &validIndices();
  return s;
}

const std::vector<int>& MeshCollider::validIndices() const {
  const CollisionMesh* m = mesh.empty() ? nullptr : mesh.Get();
  const std::vector<Vec3>& verts = m ? m->vertices : vertices;
  const std::vector<int>& idx = m ? m->indices : indices;
  const void* source = m ? static_cast<const void*>(m) : static_cast<const void*>(this);
  // While the source and both counts are unchanged the earlier result is reused, which also keeps
  // the errors below from being logged on every call.
  if (source == checkedSource_ && verts.size() == checkedVertices_ && idx.size() == checkedIndices_) return valid_;
  checkedSource_ = source;
  checkedVertices_ = verts.size();
  checkedIndices_ = idx.size();
  valid_.clear();
  int dropped = 0;
  // Stops before an incomplete last triangle: 7 indices give triangles at 0 and 3, and the seventh
  // is left over.
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    int a = idx[t], b = idx[t + 1], c = idx[t + 2];
    int n = int(verts.size());
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
      // The whole triangle goes, so the result stays a multiple of three.
      ++dropped;
      continue;
    }
    valid_.insert(valid_.end(), {a, b, c});
  }
  // shape() may be asked for before the component has an object, and then there is no path to
  // name.
  std::string where = objectId().IsNone() ? std::string("?") : object().Path();
  if (idx.size() % 3 != 0)
    Log::Error("MeshCollider on \"%s\": %zu indices is not a whole number of triangles; the last %zu are ignored",
               where.c_str(), idx.size(), idx.size() % 3);
  if (dropped)
    Log::Error(
        "MeshCollider on \"%s\": %d triangle(s) refer to vertices that do not exist (%zu vertices); they "
        "are left out",
        where.c_str(), dropped, verts.size());
  return valid_;
}

// `mesh`: an OBJ path under content/; without one, `vertices` and `indices` (three per triangle)
// give the triangles.
void MeshCollider::Reflect(ComponentType& t) {
  t.Field("mesh", &MeshCollider::mesh)
      .Field("vertices", &MeshCollider::vertices)
      .Field("indices", &MeshCollider::indices);
}

}  // namespace vesper
