/*
 * Folds the world and the settings store into one running 64-bit value, and renders such a value
 * as text. StateHash feeds a local Fnv, whose typed helpers all end in Bytes. Each step builds on
 * the last, so adding or reordering a fed item breaks the match with hashes already recorded.
 */
#include "platform/script/StateHash.h"

#include <cstdio>
#include <cstring>

#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"

namespace vesper {

namespace {

struct Fnv {
  uint64_t h = 14695981039346656037ull;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // Length first, so "ab"+"c" and "a"+"bc" differ.
  void Text(const std::string& s) {
    U64(s.size());
    Bytes(s.data(), s.size());
  }
  // Takes the bytes in memory order, so the result depends on the machine's endianness.
  void U64(uint64_t v) { Bytes(&v, sizeof v); }
  void Bool(bool b) { U64(b ? 1 : 0); }
  void F64(double d) {
    if (d == 0) d = 0;  // -0 and 0 are the same position
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    U64(bits);
  }
  void V3(const Vec3& v) {
    F64(v.x);
    F64(v.y);
    F64(v.z);
  }
};

}  // namespace

uint64_t StateHash(const World& world) {
  Fnv f;
  f.Text(world.sceneName());
  world.ForEachObject([&](SceneObject& o) {
    f.Text(o.name());
    f.Bool(o.activeSelf());
    const Transform& t = o.transform();
    f.V3(t.localPosition());
    const Quat& q = t.localRotation();
    // By components: q and -q are the same rotation but hash differently.
    f.F64(q.x);
    f.F64(q.y);
    f.F64(q.z);
    f.F64(q.w);
    f.V3(t.localScale());
    for (const Component* c : o.components()) {
      f.Text(c->typeName());
      f.Bool(c->enabled());
    }
    return true;
  });
  for (const SettingsStore::Entry& e : SettingsStore::Instance().List()) {
    f.Text(e.key);
    // Keeps int 1 and string "1" apart, as both render as "1". List walks a sorted map, so the
    // order of writes does not matter.
    f.U64(uint64_t(e.type));
    f.Text(e.value);
  }
  const TimeState& time = world.time();
  f.F64(time.time);
  f.F64(time.unscaledTime);
  f.U64(time.frameCount);
  f.F64(time.timeScale);
  return f.h;
}

std::string FormatStateHash(uint64_t hash) {
  // 16 digits plus the terminator; 255 gives 00000000000000ff.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}

}  // namespace vesper
