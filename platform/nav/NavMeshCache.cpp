// File layout: 8-byte magic, then little-endian u64 hash, u64 byte count, u64 FNV-1a checksum
// of the bytes, then the bytes (a Detour tile).
#include "platform/nav/NavMeshCache.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/CacheFolder.h"
#include "platform/core/Log.h"

namespace vesper {
namespace {

constexpr char kMagic[8] = {'V', 'N', 'A', 'V', 'M', 'S', 'H', '1'};
// 32 bytes: magic at 0, hash at 8, byte count at 16, checksum at 24, and the data from 32 on.
constexpr size_t kHeader = 8 + 3 * 8;

// A local static is built on first use, so it is ready even if called during another file's static
// initialisation.
std::string& OverrideFolder() {
  static std::string folder;
  return folder;
}
bool& Enabled() {
  static bool on = true;
  return on;
}

uint64_t Checksum(const uint8_t* data, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) {
    h ^= data[i];
    h *= 1099511628211ull;
  }
  return h;
}

// Shifting fixes the byte order whatever the host uses: 0x0102 is stored as 02 01 and six zeros.
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
uint64_t GetU64(const uint8_t* p) {
  uint64_t v = 0;
  // The widening must come before the shift, since an int cannot be shifted by up to 56 bits.
  for (int i = 0; i < 8; ++i) v |= uint64_t(p[i]) << (8 * i);
  return v;
}

}  // namespace

std::string NavMeshCache::Folder() {
  if (!OverrideFolder().empty()) return OverrideFolder();
  return CacheFolder::Root() + "/navmesh";
}

void NavMeshCache::SetFolder(std::string folder) { OverrideFolder() = std::move(folder); }
void NavMeshCache::SetEnabled(bool on) { Enabled() = on; }
bool NavMeshCache::enabled() { return Enabled(); }

std::string NavMeshCache::PathFor(uint64_t hash) {
  char name[32];
  // Zero padding gives names of equal length: hash 255 becomes 00000000000000ff.bin, 20 characters
  // and well within the buffer.
  std::snprintf(name, sizeof name, "%016" PRIx64 ".bin", hash);
  return Folder() + "/" + name;
}

bool NavMeshCache::Read(uint64_t hash, std::vector<uint8_t>& data) {
  // Cleared first, so a false return never leaves old bytes with the caller.
  data.clear();
  if (!Enabled()) return false;
  const std::string path = PathFor(hash);
  std::ifstream in(path, std::ios::binary);
  // A missing file is an ordinary miss and is not logged.
  if (!in) return false;
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The size test must come first: it keeps the header reads in bounds and the subtraction from
  // wrapping. Comparing the stored hash catches a file sitting under another hash's name.
  const bool ok = file.size() >= kHeader && std::memcmp(file.data(), kMagic, 8) == 0 && GetU64(&file[8]) == hash &&
                  GetU64(&file[16]) == file.size() - kHeader &&
                  GetU64(&file[24]) == Checksum(file.data() + kHeader, file.size() - kHeader);
  if (!ok) {
    Log::Warning("%s: damaged navigation cache file, baking again", path.c_str());
    return false;
  }
  data.assign(file.begin() + kHeader, file.end());
  return true;
}

bool NavMeshCache::Write(uint64_t hash, const std::vector<uint8_t>& data) {
  if (!Enabled()) return false;
  const std::string path = PathFor(hash);
  std::error_code ec;
  // A failure here is not reported on its own; opening the temporary file then fails and logs it.
  std::filesystem::create_directories(Folder(), ec);
  std::vector<uint8_t> file(kMagic, kMagic + 8);
  PutU64(file, hash);
  PutU64(file, data.size());
  PutU64(file, Checksum(data.data(), data.size()));
  file.insert(file.end(), data.begin(), data.end());
  // Placed beside the final file so that the rename stays within one folder.
  const std::string tmp = path + ".tmp";
  {
    // The inner block closes the stream, flushing its buffer, before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()))) {
      Log::Warning("%s: cannot write the navigation cache", tmp.c_str());
      return false;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    Log::Warning("%s: cannot write the navigation cache: %s", path.c_str(), ec.message().c_str());
    // Reuses ec, so the rename's message has to be logged before this call.
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace vesper
