// tinygltf parses the JSON (and the .glb container) and reads the buffers; everything after
// that is checked here, because tinygltf takes accessor ranges, indices and node links on
// trust: a file that points past its data is refused with the place, never read out of bounds.
#include "platform/model/GltfImporter.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "platform/core/Log.h"

namespace vesper {

namespace tg = tinygltf;

namespace {

// --- File access: plain reads, no shell-style expansion of the paths a file names -------------

bool FileExists(const std::string& path, void*) { return std::ifstream(path, std::ios::binary).good(); }
std::string ExpandPath(const std::string& path, void*) { return path; }
// Messages are appended to err, which may already hold earlier ones. An empty file counts as read
// and gives an empty buffer.
bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void*) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (err) *err += "cannot open " + path + "\n";
    return false;
  }
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}
bool RefuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "writing is not supported\n";
  return false;
}
// Images stay files for the window to load: only their paths are kept.
bool KeepImageUnread(tg::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  // Reporting success lets the parse go on without pixel data; ImagePath later works from the
  // image's uri alone.
  return true;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// --- Accessors -----------------------------------------------------------------------------

struct View {
  // A typed window on accessor data, filled by Importer::Accessor once its range checks pass. It
  // points into the tinygltf model's buffer and owns nothing, so it must not outlive the model.
  const unsigned char* base = nullptr;
  // The stride is the distance in bytes from one element to the next, and compSize the bytes of
  // one component; count is in elements.
  size_t stride = 0, count = 0, compSize = 0;
  int comps = 0, compType = 0;
  bool normalized = false;

  // Does no range check and relies on e < count and c < comps. With a stride of 32 and 4-byte
  // components, component 2 of element 3 lies at byte 3 * 32 + 2 * 4 = 104.
  const unsigned char* At(size_t e, int c) const { return base + e * stride + size_t(c) * compSize; }
  // Reads one component as a float, scaling normalized integers to 0..1 or -1..1. Wider types are
  // copied out with memcpy because the data may not be aligned for them.
  float Float(size_t e, int c) const {
    const unsigned char* p = At(e, c);
    switch (compType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, p, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? float(*p) / 255.0f : float(*p);
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        float v = float(int8_t(*p));
        // The signed range has one more value below zero: -128 / 127 is about -1.008, so it is
        // clamped to -1. Shorts have the same case.
        return normalized ? std::max(v / 127.0f, -1.0f) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return normalized ? float(v) / 65535.0f : float(v);
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return normalized ? std::max(float(v) / 32767.0f, -1.0f) : float(v);
      }
      // A float holds whole numbers exactly only up to 2^24, so vertex indices go through Uint
      // instead.
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return float(v);
      }
    }
    return 0;
  }
  // For joint and index data. A type other than unsigned byte or short is read as four bytes, so
  // callers must limit the component types through Accessor.
  uint32_t Uint(size_t e, int c) const {
    const unsigned char* p = At(e, c);
    if (compType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) return *p;
    if (compType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
};

// Converts one parsed model into a ModelAsset, used once through Run. It holds references to the
// model and the path, so both must outlive it. The step methods return false on failure, and the
// message waits in error_ until Run hands it out.
class Importer {
 public:
  Importer(const tg::Model& m, const std::string& path) : m_(m), path_(path) {}

  std::shared_ptr<ModelAsset> Run(std::string& error);

 private:
  // Keeps the first message only, so a later failure cannot hide the cause. It returns false so a
  // check can report and leave in one statement.
  bool Fail(const std::string& what) {
    if (error_.empty()) error_ = path_ + ": " + what;
    return false;
  }
  bool Accessor(int index, const std::string& what, std::initializer_list<int> types,
                std::initializer_list<int> compTypes, View& out);
  bool Finite(const View& v, const std::string& what);
  bool Nodes(ModelAsset& out);
  bool Materials(ModelAsset& out);
  std::string ImagePath(int texture, const std::string& what);
  bool Meshes(ModelAsset& out);
  bool Primitive(const tg::Primitive& p, const std::string& what, MeshData& mesh);
  bool Skins(ModelAsset& out);
  bool Animations(ModelAsset& out);

  const tg::Model& m_;
  const std::string& path_;
  std::string error_;
};

std::string AccessorName(int index) { return "accessor " + std::to_string(index); }

// Follows accessor, buffer view and buffer in turn and checks each link before using it. The view
// is filled only after every check has passed, so on failure out is left as it was.
bool Importer::Accessor(int index, const std::string& what, std::initializer_list<int> types,
                        std::initializer_list<int> compTypes, View& out) {
  if (index < 0 || size_t(index) >= m_.accessors.size())
    return Fail(what + ": accessor " + std::to_string(index) + " does not exist (the file has " +
                std::to_string(m_.accessors.size()) + ")");
  const tg::Accessor& a = m_.accessors[size_t(index)];
  const std::string name = what + ": " + AccessorName(index);
  // A View describes a single evenly spaced block, which cannot express values replaced at
  // scattered places.
  if (a.sparse.isSparse) return Fail(name + " is sparse, which is not supported");
  if (std::find(types.begin(), types.end(), a.type) == types.end())
    return Fail(name + " has the wrong element type for this use");
  if (std::find(compTypes.begin(), compTypes.end(), a.componentType) == compTypes.end())
    return Fail(name + " has the wrong component type for this use");
  // This also refuses an accessor that names no buffer view at all, whose index is negative.
  if (a.bufferView < 0 || size_t(a.bufferView) >= m_.bufferViews.size())
    return Fail(name + " names buffer view " + std::to_string(a.bufferView) + ", which does not exist");
  const tg::BufferView& bv = m_.bufferViews[size_t(a.bufferView)];
  if (bv.buffer < 0 || size_t(bv.buffer) >= m_.buffers.size())
    return Fail(name + ": buffer view " + std::to_string(a.bufferView) + " names buffer " + std::to_string(bv.buffer) +
                ", which does not exist");
  const tg::Buffer& buf = m_.buffers[size_t(bv.buffer)];
  // Written as a subtraction because offset plus length could wrap around for huge values; the
  // first test makes sure the subtraction itself cannot.
  if (bv.byteOffset > buf.data.size() || bv.byteLength > buf.data.size() - bv.byteOffset)
    return Fail(name + ": buffer view " + std::to_string(a.bufferView) + " runs past the end of buffer " +
                std::to_string(bv.buffer) + " (" + std::to_string(buf.data.size()) + " bytes)");
  int compSize = tg::GetComponentSizeInBytes(uint32_t(a.componentType));
  int comps = tg::GetNumComponentsInType(uint32_t(a.type));
  if (compSize <= 0 || comps <= 0) return Fail(name + " has an unknown type");
  size_t elem = size_t(compSize) * size_t(comps);
  // A stride of 0 means the elements are packed with no gap.
  size_t stride = bv.byteStride ? bv.byteStride : elem;
  if (stride < elem) return Fail(name + ": its buffer view's stride is smaller than one element");
  if (a.count > 0) {
    // offset + stride * (count - 1) + elem <= byteLength, without overflow
    size_t room = bv.byteLength;
    // The last element needs only its own bytes, not a full stride. With 100 bytes, offset 4,
    // stride 16 and 12-byte elements, (100 - 4 - 12) / 16 = 5, so 6 elements fit and 7 are
    // refused. The tests run in this order so that no subtraction goes below zero.
    if (a.byteOffset > room || elem > room - a.byteOffset || (a.count - 1) > (room - a.byteOffset - elem) / stride)
      return Fail(name + " runs past the end of its buffer view (" + std::to_string(a.count) + " elements)");
  }
  out.base = buf.data.data() + bv.byteOffset + a.byteOffset;
  out.stride = stride;
  out.count = a.count;
  out.compSize = size_t(compSize);
  out.comps = comps;
  out.compType = a.componentType;
  out.normalized = a.normalized;
  return true;
}

// Only float components can hold infinity or NaN; integer ones pass through Float unharmed.
bool Importer::Finite(const View& v, const std::string& what) {
  for (size_t e = 0; e < v.count; ++e)
    for (int c = 0; c < v.comps; ++c)
      if (!std::isfinite(v.Float(e, c)))
        return Fail(what + ": element " + std::to_string(e) + " is not a finite number");
  return true;
}

constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
constexpr int kUByte = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
constexpr int kUShort = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
constexpr int kUInt = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
constexpr int kByte = TINYGLTF_COMPONENT_TYPE_BYTE;
constexpr int kShort = TINYGLTF_COMPONENT_TYPE_SHORT;

// glTF to Vesper: mirror X (see the header).
Vec3 MirrorPoint(float x, float y, float z) { return {-x, y, z}; }
// Mirroring X reverses the sense of turns about Y and Z and keeps those about X. A quarter turn
// about Y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
Quat MirrorRotation(float x, float y, float z, float w) { return Quat{x, -y, -z, w}; }
// Applies the X mirror on both sides of the matrix, so an entry changes sign when exactly one of
// its row and column is 0. m[0] stays, m[12], the X translation, flips. The mirror is its own
// inverse, so products of mirrored matrices equal the mirrored product.
Mat4 MirrorMatrix(const Mat4& a) {
  static const float s[4] = {-1, 1, 1, 1};
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) r.m[c * 4 + row] = a.m[c * 4 + row] * s[c] * s[row];
  return r;
}

// A node's matrix as translation, rotation and scale (glTF allows only such matrices on nodes
// that are animated; others are taken apart the same way, shear is lost).
void Decompose(const Mat4& a, Vec3& t, Quat& q, Vec3& s) {
  // The matrix is stored by columns, so the translation is in elements 12 to 14.
  t = {a.m[12], a.m[13], a.m[14]};
  Vec3 col[3];
  for (int c = 0; c < 3; ++c) col[c] = {a.m[c * 4], a.m[c * 4 + 1], a.m[c * 4 + 2]};
  s = {col[0].Length(), col[1].Length(), col[2].Length()};
  // A negative determinant means the matrix mirrors, which no quaternion can express. The sign
  // goes to the X scale, and dividing the column by it below leaves a proper rotation.
  if (Dot(Cross(col[0], col[1]), col[2]) < 0) s.x = -s.x;
  // An axis scaled to nothing has no direction to recover, so its column becomes zero instead of a
  // division by zero.
  for (int c = 0; c < 3; ++c) col[c] = std::fabs(s[c]) > 1e-12f ? col[c] / s[c] : Vec3{};
  // Rotation matrix (columns col[0..2]) to quaternion.
  float m00 = col[0].x, m11 = col[1].y, m22 = col[2].z;
  // The branches pick a quaternion component that is large enough to divide by. Identity has trace
  // 3, so k = 4 and w = 1. A half turn about X has trace -1 and m00 = 1, so the second branch
  // gives k = 4, x = 1 and w = 0.
  float tr = m00 + m11 + m22;
  if (tr > 0) {
    float k = std::sqrt(tr + 1) * 2;
    q = {(col[1].z - col[2].y) / k, (col[2].x - col[0].z) / k, (col[0].y - col[1].x) / k, 0.25f * k};
  } else if (m00 > m11 && m00 > m22) {
    float k = std::sqrt(1 + m00 - m11 - m22) * 2;
    q = {0.25f * k, (col[1].x + col[0].y) / k, (col[2].x + col[0].z) / k, (col[1].z - col[2].y) / k};
  } else if (m11 > m22) {
    float k = std::sqrt(1 + m11 - m00 - m22) * 2;
    q = {(col[1].x + col[0].y) / k, 0.25f * k, (col[2].y + col[1].z) / k, (col[2].x - col[0].z) / k};
  } else {
    float k = std::sqrt(1 + m22 - m00 - m11) * 2;
    q = {(col[2].x + col[0].z) / k, (col[2].y + col[1].z) / k, 0.25f * k, (col[0].y - col[1].x) / k};
  }
  q = q.Normalized();
}

// True for an empty list, so a field the file leaves out passes.
bool AllFinite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
}

// --- Nodes -----------------------------------------------------------------------------------

bool Importer::Nodes(ModelAsset& out) {
  const size_t n = m_.nodes.size();
  // Sized before the loop because a parent may name a child with a higher index, whose parent
  // field is set at once. It also keeps the dst references valid.
  out.nodes.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const tg::Node& src = m_.nodes[i];
    ModelNode& dst = out.nodes[i];
    const std::string what = "node " + std::to_string(i);
    if (!AllFinite(src.translation) || !AllFinite(src.rotation) || !AllFinite(src.scale) || !AllFinite(src.matrix))
      return Fail(what + ": its transform holds a value that is not a finite number");
    Vec3 t{}, s{1, 1, 1};
    Quat q{};
    // A full matrix wins over separate translation, rotation and scale. In the other branch a
    // field with an unexpected number of values is treated as absent.
    if (src.matrix.size() == 16) {
      Mat4 a;
      for (int k = 0; k < 16; ++k) a.m[k] = float(src.matrix[size_t(k)]);
      Decompose(a, t, q, s);
    } else {
      if (src.translation.size() == 3)
        t = {float(src.translation[0]), float(src.translation[1]), float(src.translation[2])};
      if (src.rotation.size() == 4)
        q = Quat{float(src.rotation[0]), float(src.rotation[1]), float(src.rotation[2]), float(src.rotation[3])}
                .Normalized();
      if (src.scale.size() == 3) s = {float(src.scale[0]), float(src.scale[1]), float(src.scale[2])};
    }
    dst.position = MirrorPoint(t.x, t.y, t.z);
    dst.rotation = MirrorRotation(q.x, q.y, q.z, q.w);
    // Scale works along the node's own axes, so the X mirror leaves it unchanged.
    dst.scale = s;
    // Negative means none. Checking mesh and skin here lets Skins index both lists without testing
    // again.
    if (src.mesh >= 0 && size_t(src.mesh) >= m_.meshes.size())
      return Fail(what + " names mesh " + std::to_string(src.mesh) + ", which does not exist");
    if (src.skin >= 0 && size_t(src.skin) >= m_.skins.size())
      return Fail(what + " names skin " + std::to_string(src.skin) + ", which does not exist");
    dst.mesh = src.mesh;
    // A skin has no use without a mesh to deform, so it is dropped.
    dst.skin = src.mesh >= 0 ? src.skin : -1;
    for (int c : src.children) {
      if (c < 0 || size_t(c) >= n) return Fail(what + " has child " + std::to_string(c) + ", which does not exist");
      if (size_t(c) == i) return Fail(what + " is its own child");
      // This also catches a child listed twice by the same node, since its parent is already set
      // the second time.
      if (out.nodes[size_t(c)].parent >= 0) return Fail("node " + std::to_string(c) + " has more than one parent");
      out.nodes[size_t(c)].parent = int(i);
      dst.children.push_back(c);
    }
  }
  // With one parent each, a cycle is a loop of nodes none of which reaches a root.
  for (size_t i = 0; i < n; ++i) {
    int p = int(i);
    // A climb without repeats ends after at most n nodes, so taking more steps than that proves a
    // loop. With two nodes that are each other's parent, n is 2 and the climb is stopped at step
    // 3.
    for (size_t steps = 0; p >= 0; ++steps, p = out.nodes[size_t(p)].parent)
      if (steps > n) return Fail("node " + std::to_string(i) + " is its own ancestor");
  }
  if (!m_.scenes.empty()) {
    // A file that names no default scene gets its first one.
    int scene = m_.defaultScene >= 0 ? m_.defaultScene : 0;
    if (size_t(scene) >= m_.scenes.size())
      return Fail("the default scene " + std::to_string(scene) + " does not exist");
    for (int r : m_.scenes[size_t(scene)].nodes) {
      if (r < 0 || size_t(r) >= n) return Fail("the scene names node " + std::to_string(r) + ", which does not exist");
      if (out.nodes[size_t(r)].parent >= 0) return Fail("the scene's root node " + std::to_string(r) + " has a parent");
      out.roots.push_back(r);
    }
  } else {
    // Without scenes, each node that has no parent counts as a root.
    for (size_t i = 0; i < n; ++i)
      if (out.nodes[i].parent < 0) out.roots.push_back(int(i));
  }
  // Names: the file's, else "Node<i>"; a name a sibling already has gets "_<i>", so every node
  // has one path of names.
  auto name = [&](std::vector<int> siblings) {
    // Starts empty for each group of siblings, so nodes under different parents may share a name.
    std::set<std::string> used;
    for (int c : siblings) {
      ModelNode& node = out.nodes[size_t(c)];
      node.name = m_.nodes[size_t(c)].name;
      if (node.name.empty()) node.name = "Node" + std::to_string(c);
      // Done before the uniqueness test, since "a/b" and "a_b" become the same name here.
      for (char& ch : node.name)
        if (ch == '/') ch = '_';  // '/' separates path names
      // If siblings 4 and 7 are both called "Arm", node 7 becomes "Arm_7".
      if (!used.insert(node.name).second) {
        node.name += "_" + std::to_string(c);
        used.insert(node.name);
      }
    }
  };
  // Not the same list as the roots: a parentless node outside the chosen scene is named as well,
  // because an animation may still address it by path.
  std::vector<int> parentless;
  for (size_t i = 0; i < n; ++i)
    if (out.nodes[i].parent < 0) parentless.push_back(int(i));
  name(parentless);
  for (size_t i = 0; i < n; ++i) name(out.nodes[i].children);
  return true;
}

// --- Materials -------------------------------------------------------------------------------

std::string PercentDecoded(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Decodes only a percent sign followed by two hex digits, so "wood%20oak.png" gives "wood
    // oak.png" while the sign in "100%" stays as it is. The casts keep bytes above 127 from
    // reaching isxdigit as negative numbers.
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(uint8_t(s[i + 1])) && std::isxdigit(uint8_t(s[i + 2]))) {
      out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Returns an empty path in three cases: no texture, an image stored inside the file, and a bad
// index. Only the last calls Fail, so the caller has to look at error_ to tell them apart.
std::string Importer::ImagePath(int texture, const std::string& what) {
  if (texture < 0) return "";
  if (size_t(texture) >= m_.textures.size()) {
    Fail(what + " names texture " + std::to_string(texture) + ", which does not exist");
    return "";
  }
  int source = m_.textures[size_t(texture)].source;
  if (source < 0 || size_t(source) >= m_.images.size()) {
    Fail(what + ": texture " + std::to_string(texture) + " names an image that does not exist");
    return "";
  }
  const tg::Image& img = m_.images[size_t(source)];
  // Costs a warning and not the import: the model still loads, just without this texture.
  if (img.uri.empty() || img.uri.rfind("data:", 0) == 0) {
    // The window loads images from files; embedded ones would need decoding here, headless too.
    Log::Warning("%s: %s uses an image stored inside the file, which is not loaded; save it as a file beside the model",
                 path_.c_str(), what.c_str());
    return "";
  }
  // File names in glTF are URIs with escapes, while the file on disk carries the plain name.
  std::string uri = PercentDecoded(img.uri);
  size_t slash = path_.rfind('/');
  // "models/../textures/wood.png" is "textures/wood.png": asset paths may not hold "..".
  std::string joined = slash == std::string::npos ? uri : path_.substr(0, slash + 1) + uri;
  // Resolves the ".." parts by text alone, without looking at the disk, and uses forward slashes
  // on every platform.
  return std::filesystem::path(joined).lexically_normal().generic_string();
}

// Materials keep the order of the file, because primitives refer to them by that index.
bool Importer::Materials(ModelAsset& out) {
  for (size_t i = 0; i < m_.materials.size(); ++i) {
    const tg::Material& src = m_.materials[i];
    auto mat = std::make_shared<Material>();
    const std::string what = "material " + std::to_string(i);
    mat->name = src.name.empty() ? "Material" + std::to_string(i) : src.name;
    const auto& pbr = src.pbrMetallicRoughness;
    const auto& bc = pbr.baseColorFactor;
    // A factor with the wrong number of values or a non-finite one is passed over, and the
    // material keeps its default color.
    if (bc.size() == 4 && AllFinite(bc)) mat->color = Color(float(bc[0]), float(bc[1]), float(bc[2]), float(bc[3]));
    const auto& em = src.emissiveFactor;
    if (em.size() == 3 && AllFinite(em)) mat->emissionColor = Color(float(em[0]), float(em[1]), float(em[2]));
    mat->SetFloat("_Metallic", float(pbr.metallicFactor));
    mat->SetFloat("_Roughness", float(pbr.roughnessFactor));
    // Set even without a texture, then to an empty path; the other maps are set only when the file
    // names one.
    mat->SetTexture("_MainTex", ImagePath(pbr.baseColorTexture.index, what));
    if (int t = pbr.metallicRoughnessTexture.index; t >= 0) mat->SetTexture("_MetallicGlossMap", ImagePath(t, what));
    if (int t = src.normalTexture.index; t >= 0) {
      mat->SetTexture("_BumpMap", ImagePath(t, what));
      mat->SetFloat("_BumpScale", float(src.normalTexture.scale));
    }
    if (int t = src.occlusionTexture.index; t >= 0) {
      mat->SetTexture("_OcclusionMap", ImagePath(t, what));
      mat->SetFloat("_OcclusionStrength", float(src.occlusionTexture.strength));
    }
    if (int t = src.emissiveTexture.index; t >= 0) mat->SetTexture("_EmissionMap", ImagePath(t, what));
    // The cutoff is passed on only for masked materials, since glTF gives it no meaning in the
    // other modes.
    if (src.alphaMode == "MASK") mat->SetFloat("_Cutoff", float(src.alphaCutoff));
    if (src.alphaMode == "BLEND") mat->SetFloat("_Blend", 1);
    if (src.doubleSided) mat->SetFloat("_DoubleSided", 1);
    // ImagePath returns a string and cannot signal failure itself, so one look at the stored error
    // covers all the texture lookups above.
    if (!error_.empty()) return false;
    out.materials.push_back(std::move(mat));
  }
  return true;
}

// --- Meshes ----------------------------------------------------------------------------------

bool Importer::Primitive(const tg::Primitive& p, const std::string& what, MeshData& mesh) {
  // A mode of -1 means it was not set, and glTF's default is triangles.
  if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1)
    return Fail(what + ": only triangle lists are supported (mode " + std::to_string(p.mode) + ")");
  if (p.material >= 0 && size_t(p.material) >= m_.materials.size())
    return Fail(what + " names material " + std::to_string(p.material) + ", which does not exist");
  // Gives the accessor index of a named attribute, or -1 when the primitive lacks it.
  auto attr = [&](const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
  };
  View pos;
  if (attr("POSITION") < 0) return Fail(what + " has no POSITION attribute");
  // The order matters: Finite may read the view only once Accessor has filled it.
  if (!Accessor(attr("POSITION"), what + " POSITION", {TINYGLTF_TYPE_VEC3}, {kFloat}, pos) ||
      !Finite(pos, what + " POSITION"))
    return false;
  const size_t n = pos.count;
  if (n == 0) return Fail(what + " has no vertices");
  // Indices are stored in 32 bits and could not reach further vertices.
  if (n > 0xFFFFFFFFu) return Fail(what + " has too many vertices");
  mesh.positions.resize(n);
  for (size_t v = 0; v < n; ++v) mesh.positions[v] = MirrorPoint(pos.Float(v, 0), pos.Float(v, 1), pos.Float(v, 2));

  // Each attribute needs one element per vertex, because the loops below read all of them by the
  // position count.
  auto sameCount = [&](const View& view, const char* name) {
    if (view.count == n) return true;
    return Fail(what + " " + name + " has " + std::to_string(view.count) + " elements for " + std::to_string(n) +
                " vertices");
  };
  if (int a = attr("NORMAL"); a >= 0) {
    View nv;
    if (!Accessor(a, what + " NORMAL", {TINYGLTF_TYPE_VEC3}, {kFloat}, nv) || !Finite(nv, what + " NORMAL") ||
        !sameCount(nv, "NORMAL"))
      return false;
    mesh.normals.resize(n);
    for (size_t v = 0; v < n; ++v)
      mesh.normals[v] = MirrorPoint(nv.Float(v, 0), nv.Float(v, 1), nv.Float(v, 2)).Normalized();
  }
  if (int a = attr("TEXCOORD_0"); a >= 0) {
    View uv;
    if (!Accessor(a, what + " TEXCOORD_0", {TINYGLTF_TYPE_VEC2}, {kFloat, kUByte, kUShort}, uv) ||
        !Finite(uv, what + " TEXCOORD_0") || !sameCount(uv, "TEXCOORD_0"))
      return false;
    mesh.uvs.resize(n);
    // glTF counts v from the image's top, Vesper (like OBJ) from its bottom.
    for (size_t v = 0; v < n; ++v) mesh.uvs[v] = {uv.Float(v, 0), 1.0f - uv.Float(v, 1)};
  } else {
    // Keeps one uv per vertex even when the file has none; they are all zero then.
    mesh.uvs.assign(n, Vec2{});
  }
  if (int a = attr("TANGENT"); a >= 0) {
    View tv;
    if (!Accessor(a, what + " TANGENT", {TINYGLTF_TYPE_VEC4}, {kFloat}, tv) || !Finite(tv, what + " TANGENT") ||
        !sameCount(tv, "TANGENT"))
      return false;
    mesh.tangents.resize(n);
    for (size_t v = 0; v < n; ++v) {
      Vec3 t = MirrorPoint(tv.Float(v, 0), tv.Float(v, 1), tv.Float(v, 2));
      mesh.tangents[v] = {t.x, t.y, t.z, tv.Float(v, 3) < 0 ? 1.0f : -1.0f};  // mirroring flips handedness
    }
  }
  int ja = attr("JOINTS_0"), wa = attr("WEIGHTS_0");
  // Joint numbers without weights, or weights without joints, cannot place a vertex.
  if ((ja >= 0) != (wa >= 0)) return Fail(what + " has only one of JOINTS_0 and WEIGHTS_0");
  if (ja >= 0) {
    View jv, wv;
    if (!Accessor(ja, what + " JOINTS_0", {TINYGLTF_TYPE_VEC4}, {kUByte, kUShort}, jv) || !sameCount(jv, "JOINTS_0") ||
        !Accessor(wa, what + " WEIGHTS_0", {TINYGLTF_TYPE_VEC4}, {kFloat, kUByte, kUShort}, wv) ||
        !Finite(wv, what + " WEIGHTS_0") || !sameCount(wv, "WEIGHTS_0"))
      return false;
    mesh.joints.resize(n);
    mesh.weights.resize(n);
    for (size_t v = 0; v < n; ++v) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) {
        mesh.joints[v][size_t(k)] = uint16_t(jv.Uint(v, k));
        // A negative weight is raised to 0 before it enters the sum, so it cannot distort the
        // rescaling.
        float w = std::max(0.0f, wv.Float(v, k));
        mesh.weights[v][size_t(k)] = w;
        sum += w;
      }
      // Rescales the four weights to add up to 1: (2, 2, 0, 0) becomes (0.5, 0.5, 0, 0). A vertex
      // whose weights are all zero is left alone, which avoids dividing by zero.
      if (sum > 0)
        for (float& w : mesh.weights[v]) w /= sum;
    }
  }
  if (p.indices >= 0) {
    View iv;
    if (!Accessor(p.indices, what + " indices", {TINYGLTF_TYPE_SCALAR}, {kUByte, kUShort, kUInt}, iv)) return false;
    if (iv.count % 3) return Fail(what + ": " + std::to_string(iv.count) + " indices do not make whole triangles");
    mesh.indices.resize(iv.count);
    for (size_t k = 0; k < iv.count; ++k) {
      uint32_t idx = iv.Uint(k, 0);
      // Checked one by one, because a valid accessor says nothing about the values inside it; a
      // larger index would read past the vertex arrays.
      if (idx >= n)
        return Fail(what + ": index " + std::to_string(idx) + " (at " + std::to_string(k) + ") is past the last of " +
                    std::to_string(n) + " vertices");
      mesh.indices[k] = idx;
    }
  } else {
    // Without an index list the vertices form triangles in the order they come, so a plain 0, 1,
    // 2... list is made.
    if (n % 3) return Fail(what + ": " + std::to_string(n) + " vertices do not make whole triangles");
    mesh.indices.resize(n);
    for (size_t k = 0; k < n; ++k) mesh.indices[k] = uint32_t(k);
  }
  // An index accessor with no elements passes the multiple-of-three test and is caught here.
  if (mesh.indices.empty()) return Fail(what + " has no triangles");
  // Mirroring turned every triangle inside out: swap two corners back.
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
  // Done after the mirroring and the corner swap, since the side a face normal points to follows
  // from the winding. Normals from the file are kept.
  if (mesh.normals.empty()) mesh.ComputeNormals();
  mesh.ComputeBounds();
  return true;
}

// Meshes and their primitives keep the file's order, so that the mesh numbers stored in the nodes
// stay valid.
bool Importer::Meshes(ModelAsset& out) {
  for (size_t i = 0; i < m_.meshes.size(); ++i) {
    const tg::Mesh& src = m_.meshes[i];
    ModelMesh mesh;
    mesh.name = src.name.empty() ? "Mesh" + std::to_string(i) : src.name;
    if (src.primitives.empty()) return Fail("mesh " + std::to_string(i) + " has no primitives");
    for (size_t p = 0; p < src.primitives.size(); ++p) {
      auto data = std::make_shared<MeshData>();
      // Built from the path and both indices, so two primitives of one mesh get separate names.
      data->name = ModelMeshPath(path_, int(i), int(p));
      if (!Primitive(src.primitives[p], "mesh " + std::to_string(i) + " primitive " + std::to_string(p), *data))
        return false;
      // The material stays an index into the file's list, already checked by Primitive; a negative
      // one means none.
      mesh.primitives.push_back({std::move(data), src.primitives[p].material});
    }
    out.meshes.push_back(std::move(mesh));
  }
  return true;
}

// --- Skins -----------------------------------------------------------------------------------

bool Importer::Skins(ModelAsset& out) {
  for (size_t i = 0; i < m_.skins.size(); ++i) {
    const tg::Skin& src = m_.skins[i];
    const std::string what = "skin " + std::to_string(i);
    ModelSkin skin;
    skin.data = std::make_shared<SkinData>();
    skin.data->name = src.name.empty() ? "Skin" + std::to_string(i) : src.name;
    if (src.joints.empty()) return Fail(what + " has no joints");
    if (src.joints.size() > SkinnedMeshRenderer::kMaxJoints)
      return Fail(what + " has " + std::to_string(src.joints.size()) + " joints; at most " +
                  std::to_string(SkinnedMeshRenderer::kMaxJoints) + " are supported");
    // The order must be kept: vertices name joints by their position in this list, and jointNames
    // and inverseBindMatrices run parallel to it. The names come from the finished nodes, so Nodes
    // must have run.
    for (int j : src.joints) {
      if (j < 0 || size_t(j) >= out.nodes.size())
        return Fail(what + " names joint node " + std::to_string(j) + ", which does not exist");
      skin.joints.push_back(j);
      skin.data->jointNames.push_back(out.nodes[size_t(j)].name);
    }
    // Gives each joint a default matrix, which stays when the file brings none.
    skin.data->inverseBindMatrices.assign(src.joints.size(), Mat4{});
    if (src.inverseBindMatrices >= 0) {
      View v;
      if (!Accessor(src.inverseBindMatrices, what + " inverse bind matrices", {TINYGLTF_TYPE_MAT4}, {kFloat}, v) ||
          !Finite(v, what + " inverse bind matrices"))
        return false;
      // Spare matrices beyond the joint count are tolerated and not read.
      if (v.count < src.joints.size())
        return Fail(what + ": " + std::to_string(v.count) + " inverse bind matrices for " +
                    std::to_string(src.joints.size()) + " joints");
      for (size_t j = 0; j < src.joints.size(); ++j) {
        Mat4 m;
        for (int k = 0; k < 16; ++k) m.m[k] = v.Float(j, k);
        // Mirrored the same way as the node transforms, or the two would no longer cancel in the
        // bind pose.
        skin.data->inverseBindMatrices[j] = MirrorMatrix(m);
      }
    }
    out.skins.push_back(std::move(skin));
  }
  // Every joint slot a skinned primitive uses must be one of its skin's joints.
  for (size_t i = 0; i < out.nodes.size(); ++i) {
    const ModelNode& node = out.nodes[i];
    // A mesh and a skin meet only on a node, so the check runs per node: the same mesh may fit one
    // skin and name too many joints for another. With 20 joints, slots 0 to 19 are valid. Slots
    // with zero weight are not checked, as they do not move the vertex.
    if (node.mesh < 0 || node.skin < 0) continue;
    size_t joints = out.skins[size_t(node.skin)].joints.size();
    for (const ModelPrimitive& p : out.meshes[size_t(node.mesh)].primitives)
      for (size_t v = 0; v < p.mesh->joints.size(); ++v)
        for (int k = 0; k < 4; ++k)
          if (p.mesh->weights[v][size_t(k)] > 0 && p.mesh->joints[v][size_t(k)] >= joints)
            return Fail("node " + std::to_string(i) + ": mesh " + std::to_string(node.mesh) + " vertex " +
                        std::to_string(v) + " names joint " + std::to_string(p.mesh->joints[v][size_t(k)]) +
                        ", but skin " + std::to_string(node.skin) + " has " + std::to_string(joints));
  }
  return true;
}

// --- Animations ------------------------------------------------------------------------------

// Rotation keys are sampled component by component and normalised (a normalised lerp); glTF
// asks for a spherical one. Keys further apart than this are filled in with spherical
// in-betweens, which keeps the difference under a hundredth of a degree.
constexpr float kMaxKeyAngle = 10.0f;

// Turns each channel into one curve per component, so a position gives three curves and a rotation
// four. Curves find their node through its path of names, which is why Nodes has to make those
// names unique first.
bool Importer::Animations(ModelAsset& out) {
  std::set<std::string> names;
  for (size_t i = 0; i < m_.animations.size(); ++i) {
    const tg::Animation& src = m_.animations[i];
    auto clip = std::make_shared<AnimationClip>();
    clip->name = src.name.empty() ? "Clip" + std::to_string(i) : src.name;
    // A second clip called "Walk" at index 3 becomes "Walk_3".
    if (!names.insert(clip->name).second) names.insert(clip->name += "_" + std::to_string(i));
    const std::string what = "animation \"" + clip->name + "\"";
    for (size_t c = 0; c < src.channels.size(); ++c) {
      const tg::AnimationChannel& ch = src.channels[c];
      const std::string cw = what + " channel " + std::to_string(c);
      if (ch.target_node < 0 || size_t(ch.target_node) >= out.nodes.size())
        return Fail(cw + " targets node " + std::to_string(ch.target_node) + ", which does not exist");
      if (ch.sampler < 0 || size_t(ch.sampler) >= src.samplers.size())
        return Fail(cw + " names sampler " + std::to_string(ch.sampler) + ", which does not exist");
      // The number of components also picks the branch below: 3 for position and scale, 4 for
      // rotation, and 0 for a target that is skipped with a warning, such as morph weights.
      int comps = ch.target_path == "translation" || ch.target_path == "scale" ? 3
                  : ch.target_path == "rotation"                               ? 4
                                                                               : 0;
      if (comps == 0) {
        Log::Warning("%s: %s animates \"%s\", which is not supported; the channel is left out", path_.c_str(),
                     cw.c_str(), ch.target_path.c_str());
        continue;
      }
      const tg::AnimationSampler& s = src.samplers[size_t(ch.sampler)];
      // Such samplers store two tangents along with each value, which the curves built here have
      // no place for.
      if (s.interpolation == "CUBICSPLINE")
        return Fail(cw + ": cubic-spline interpolation is not supported (export with linear or step keys)");
      // An empty interpolation counts as linear, the glTF default.
      bool step = s.interpolation == "STEP";
      if (!step && s.interpolation != "LINEAR" && !s.interpolation.empty())
        return Fail(cw + ": unknown interpolation \"" + s.interpolation + "\"");
      View in, outv;
      if (!Accessor(s.input, cw + " times", {TINYGLTF_TYPE_SCALAR}, {kFloat}, in) || !Finite(in, cw + " times"))
        return false;
      // Rotations may be stored as small integers, which View::Float scales back; positions and
      // scales must be floats.
      if (comps == 4) {
        if (!Accessor(s.output, cw + " values", {TINYGLTF_TYPE_VEC4}, {kFloat, kByte, kUByte, kShort, kUShort}, outv))
          return false;
      } else if (!Accessor(s.output, cw + " values", {TINYGLTF_TYPE_VEC3}, {kFloat}, outv)) {
        return false;
      }
      if (!Finite(outv, cw + " values")) return false;
      if (in.count == 0) return Fail(cw + " has no keys");
      if (outv.count != in.count)
        return Fail(cw + ": " + std::to_string(in.count) + " key times but " + std::to_string(outv.count) + " values");
      std::vector<float> times(in.count);
      for (size_t k = 0; k < in.count; ++k) {
        times[k] = in.Float(k, 0);
        if (times[k] < 0) return Fail(cw + ": key " + std::to_string(k) + " has a negative time");
        // Two keys at the same time are allowed, which makes a sudden jump.
        if (k && times[k] < times[k - 1])
          return Fail(cw + ": key times must be in order (key " + std::to_string(k) + ")");
      }
      // The clip lasts as long as its longest channel.
      clip->length = std::max(clip->length, times.back());
      const std::string nodePath = out.NodePath(ch.target_node);
      if (comps == 3) {
        bool scale = ch.target_path == "scale";
        AnimProperty first = scale ? AnimProperty::ScaleX : AnimProperty::PositionX;
        for (int a = 0; a < 3; ++a) {
          AnimCurve curve;
          curve.path = nodePath;
          // Counts up from the X property, so X, Y and Z must follow one another in AnimProperty.
          curve.property = AnimProperty(int(first) + a);
          curve.step = step;
          for (size_t k = 0; k < in.count; ++k) {
            float v = outv.Float(k, a);
            // The X mirror for positions, matching MirrorPoint in Nodes. Scales do not change
            // under it.
            if (!scale && a == 0) v = -v;
            curve.keys.push_back({times[k], v});
          }
          clip->curves.push_back(std::move(curve));
        }
        continue;
      }
      // Rotation: keep each key in the hemisphere of the one before, so lerping goes the short
      // way round, and fill in wide gaps (see kMaxKeyAngle).
      std::vector<std::pair<float, Quat>> keys;
      for (size_t k = 0; k < in.count; ++k) {
        Quat q = MirrorRotation(outv.Float(k, 0), outv.Float(k, 1), outv.Float(k, 2), outv.Float(k, 3)).Normalized();
        if (!keys.empty()) {
          // A copy and not a reference, because the pushes below can move the vector's storage.
          Quat prev = keys.back().second;
          float dot = prev.x * q.x + prev.y * q.y + prev.z * q.z + prev.w * q.w;
          // A quaternion and its negative are the same rotation, so flipping the sign costs
          // nothing and brings the key to the near side.
          if (dot < 0) q = Quat{-q.x, -q.y, -q.z, -q.w}, dot = -dot;
          // Rounding can lift the dot product of two unit quaternions just above 1, where acos
          // gives NaN; the minimum prevents that.
          float angle = 2 * std::acos(std::min(1.0f, dot)) * kRadToDeg;
          float t0 = keys.back().first;
          // Stepped keys hold their value, so in-betweens would change the motion. Two keys at the
          // same time leave no gap to fill.
          if (!step && angle > kMaxKeyAngle && times[k] > t0) {
            // A turn of 95 degrees gives ceil(9.5) = 10 parts, so 9 keys go in between, 9.5
            // degrees apart. Between times 1 and 2 they fall at 1.1, 1.2 and so on up to 1.9.
            int parts = int(std::ceil(angle / kMaxKeyAngle));
            for (int p = 1; p < parts; ++p) {
              float f = float(p) / float(parts);
              keys.push_back({Lerp(t0, times[k], f), Quat::Slerp(prev, q, f)});
            }
          }
        }
        keys.push_back({times[k], q});
      }
      for (int a = 0; a < 4; ++a) {
        AnimCurve curve;
        curve.path = nodePath;
        curve.property = AnimProperty(int(AnimProperty::RotationX) + a);
        curve.step = step;
        // The four curves share the same key times, so sampling them at one moment gives the parts
        // of one quaternion. The properties must follow in the order X, Y, Z, W.
        for (auto& [t, q] : keys) curve.keys.push_back({t, a == 0 ? q.x : a == 1 ? q.y : a == 2 ? q.z : q.w});
        clip->curves.push_back(std::move(curve));
      }
    }
    out.clips.push_back(std::move(clip));
  }
  return true;
}

// The order of the steps is fixed: Skins reads the finished nodes and meshes, and Animations needs
// the node names. The first failure ends the chain, drops the half-built asset and hands out its
// message.
std::shared_ptr<ModelAsset> Importer::Run(std::string& error) {
  auto out = std::make_shared<ModelAsset>();
  out->path = path_;
  if (!Nodes(*out) || !Materials(*out) || !Meshes(*out) || !Skins(*out) || !Animations(*out)) {
    error = error_;
    return nullptr;
  }
  return out;
}

}  // namespace

// displayPath appears in messages and is the base for texture paths, while fileDir is where
// external buffers are looked for on disk. The asset copies what it needs, so the parsed model can
// go when this returns.
std::shared_ptr<ModelAsset> ImportGltf(const std::string& displayPath, const std::string& bytes,
                                       const std::string& fileDir, std::string& error) {
  // The loader takes the length as an unsigned int, so larger sizes are refused before the casts
  // below.
  if (bytes.size() > 0x7FFFFFFFu) {
    error = displayPath + ": the file is too large";
    return nullptr;
  }
  tg::TinyGLTF loader;
  loader.SetImageLoader(&KeepImageUnread, nullptr);
  loader.SetFsCallbacks(tg::FsCallbacks{&FileExists, &ExpandPath, &ReadWholeFile, &RefuseWrite, nullptr});
  tg::Model model;
  std::string err, warn;
  // Goes by the content and not the file extension: a .glb container starts with these four
  // letters, and anything else is parsed as JSON text.
  bool binary = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
  if (binary && bytes.size() >= 12) {
    // Bytes 8 to 11 of the container header hold its total length. Comparing it first gives a
    // clear message for a partly copied file; one shorter than the 12-byte header is left for the
    // loader to refuse.
    uint32_t declared;
    std::memcpy(&declared, bytes.data() + 8, 4);
    if (declared > bytes.size()) {
      error = displayPath + ": the file is cut short (its header says " + std::to_string(declared) + " bytes, it has " +
              std::to_string(bytes.size()) + ")";
      return nullptr;
    }
  }
  bool ok = binary
                ? loader.LoadBinaryFromMemory(&model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                              unsigned(bytes.size()), fileDir)
                : loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(), unsigned(bytes.size()), fileDir);
  if (!ok) {
    // The loader's messages end in a line break, which is trimmed so that the error stays on one
    // line.
    error = displayPath + ": " + (err.empty() ? std::string("not a glTF file") : Trimmed(err));
    return nullptr;
  }
  return Importer(model, displayPath).Run(error);
}

// fullPath is where the file is read from; assetPath is the name the game knows it by, used for
// messages and texture paths.
std::shared_ptr<ModelAsset> LoadModelFile(const std::string& fullPath, const std::string& assetPath,
                                          std::string& error) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    error = assetPath + ": cannot open " + fullPath;
    return nullptr;
  }
  // The extra parentheses keep this from being read as a function declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t slash = fullPath.rfind('/');
  // Buffers named by the file are looked for beside it: "/game/models/oak.gltf" gives
  // "/game/models", and a bare file name gives the working directory.
  return ImportGltf(assetPath, bytes, slash == std::string::npos ? "." : fullPath.substr(0, slash), error);
}

}  // namespace vesper
