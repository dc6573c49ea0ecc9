// Any bytes as a .mat.json material and as a .profile.json post-processing profile.
#include "platform/render/Material.h"
#include "platform/render/PostProcessProfile.h"
#include "tests/fuzz/FuzzSupport.h"

// Gives the same text to both loaders, whatever the first one says, and each refusal must explain
// itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesper;
  fuzz::Setup();
  const std::string text = fuzz::Text(data, size);
  Material material;
  std::string error;
  fuzz::RequireMessage(Material::FromJson("Fuzz.mat.json", text, material, error), error, "material");
  PostProcessProfile profile;
  // Otherwise the material's message could hide a profile refusal that has none.
  error.clear();
  fuzz::RequireMessage(PostProcessProfile::FromJson("Fuzz.profile.json", text, profile, error), error, "profile");
  return 0;
}
