// A sound clip: float PCM at the mixer's rate, decoded from WAV or OGG files or synthesised
// from a short `.sfx.json` description (see docs/content-formats.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesper {

struct SoundClip {
  static constexpr int kSampleRate = 44100;

  std::string name;
  int channels = 1;            ///< 1 or 2
  std::vector<float> samples;  ///< interleaved, kSampleRate frames per second, nominally -1..1

  int frames() const { return channels > 0 ? int(samples.size() / size_t(channels)) : 0; }
  float length() const { return float(frames()) / float(kSampleRate); }
  /// The sample of `channel` at a fractional frame position, interpolated; 0 outside the clip.
  /// With `wrap` the clip continues from its start past the end (looping playback).
  float SampleAt(double frame, int channel, bool wrap = false) const;
};

/// Decoders. Each returns false with `error` saying what is wrong (never reads past `size`).
/// The result is converted to kSampleRate.
bool DecodeWav(const uint8_t* data, size_t size, SoundClip& out, std::string& error);
bool DecodeOgg(const uint8_t* data, size_t size, SoundClip& out, std::string& error);
/// Builds a clip from the JSON text of a `.sfx.json` description. Errors read
/// "displayPath:line:col: message".
bool SynthesizeClip(const std::string& displayPath, std::string_view jsonText, SoundClip& out, std::string& error);

/// Loads by extension: .wav, .ogg, .sfx.json. Used by the asset cache; `displayPath` names the
/// file in the errors of a description.
bool LoadSoundClipFile(const std::string& fullPath, const std::string& displayPath, SoundClip& out, std::string& error);

/// Linear resampling of interleaved PCM from `fromRate` to kSampleRate.
std::vector<float> ResampleTo44100(const std::vector<float>& in, int channels, int fromRate);

}  // namespace vesper
