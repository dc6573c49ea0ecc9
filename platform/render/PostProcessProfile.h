// Screen effects settings: chromatic aberration, vignette, bloom, tone mapping, film grain and
// fog, each present or not, with an enabled flag (and an intensity in 0..1 where it has one). An
// effect the profile leaves out takes the renderer's own look. Authored as `.profile.json` files (see
// docs/content-formats.md) and copied into each volume that uses one, so effects driven on one
// camera leave the file's values alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace vesper {

struct ChromaticAberrationSettings {
  bool enabled = true;
  float intensity = 0;
};

struct VignetteSettings {
  bool enabled = true;
  float intensity = 0;
  Color color = Color::Black();
  float smoothness = 0.4f;  ///< 0 hard edge .. 1 soft
};

/// Glow around what is brighter than `threshold` (emissive surfaces, bulbs, lit spots).
struct BloomSettings {
  bool enabled = true;
  float intensity = 0.4f;
  float threshold = 0.9f;  ///< linear brightness where the glow starts
};

struct ToneMappingSettings {
  bool enabled = true;  ///< off: colours past white clip
  float exposure = 1;   ///< scales the picture's light before the curve
};

struct GrainSettings {
  bool enabled = true;
  float intensity = 0;  ///< 0..1; 0.1 is a faint film
};

/// Exponential fog: a fraction exp(-density * metres) of a surface's colour reaches the eye, the
/// rest is `color` (lit by the flashlight where it shines through it).
struct FogSettings {
  bool enabled = true;
  Color color = Color::Black();
  float density = 0.035f;  ///< per metre
};

struct PostProcessProfile {
  std::string name;
  std::optional<ChromaticAberrationSettings> chromaticAberration;
  std::optional<VignetteSettings> vignette;
  std::optional<BloomSettings> bloom;
  std::optional<ToneMappingSettings> toneMapping;
  std::optional<GrainSettings> grain;
  std::optional<FogSettings> fog;

  /// The settings if the profile has them, else nullptr.
  ChromaticAberrationSettings* TryGetChromaticAberration() {
    return chromaticAberration ? &*chromaticAberration : nullptr;
  }
  VignetteSettings* TryGetVignette() { return vignette ? &*vignette : nullptr; }
  /// Intensities as the screen pass applies them: 0 when absent or disabled, clamped to 0..1.
  float chromaticAberrationAmount() const {
    return chromaticAberration && chromaticAberration->enabled ? Clamp01(chromaticAberration->intensity) : 0;
  }
  float vignetteAmount() const { return vignette && vignette->enabled ? Clamp01(vignette->intensity) : 0; }

  /// Parses a profile (the JSON text of a .profile.json file). Errors read
  /// "displayPath:line:col: message".
  static bool FromJson(const std::string& displayPath, std::string_view text, PostProcessProfile& out,
                       std::string& error);
};

}  // namespace vesper
