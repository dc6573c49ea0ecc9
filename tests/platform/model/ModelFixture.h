// Shared by the model tests: the shipped test models (written by tools/make_models.py), a
// scratch folder for broken copies of them, and quaternion checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/model/GltfImporter.h"

namespace modeltest {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string ContentFile(const std::string& rel) { return std::string(VESPER_SOURCE_DIR "/content/") + rel; }

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vesper::AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
    vesper::Log::SetStderr(false);
    vesper::Log::Clear();
  }

  std::shared_ptr<vesper::ModelAsset> Load(const std::string& rel) {
    std::string error;
    auto m = vesper::LoadModelFile(ContentFile(rel), rel, error);
    EXPECT_TRUE(m) << error;
    return m;
  }

  /// A fresh folder of this test's own under TEST_TMPDIR (or the system's temp folder).
  std::string Scratch() {
    namespace fs = std::filesystem;
    const char* base = std::getenv("TEST_TMPDIR");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path(base ? base : fs::temp_directory_path().string()) / "vesper-model-tests" /
                   (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
  }
};

/// The angle between two rotations in degrees, whichever hemisphere each is written in.
inline float AngleBetween(const vesper::Quat& a, const vesper::Quat& b) {
  float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2 * std::acos(std::min(1.0f, d)) * vesper::kRadToDeg;
}

}  // namespace modeltest
