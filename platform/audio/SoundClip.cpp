// Decoding of WAV and OGG files into SoundClip, and the file loader the asset cache uses.
#include "platform/audio/SoundClip.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace vesper {

// Linear interpolation between the two frames around the position. In a mono clip of 100 frames,
// position 99.25 blends 0.75 of frame 99 with 0.25 of frame 0 when wrapping; without wrap the
// missing neighbour counts as 0, so the result is 0.75 of frame 99. An empty clip returns early,
// which also keeps the modulo below from dividing by zero.
float SoundClip::SampleAt(double frame, int channel, bool wrap) const {
  int n = frames();
  if (n == 0 || channel < 0 || channel >= channels || frame < 0) return 0;
  int i0 = int(frame);
  float f = float(frame - double(i0));
  auto at = [&](int i) -> float {
    // With wrap the index is reduced by modulo, not by one length, so a position several loops
    // past the end still lands inside the clip.
    if (i >= n) {
      if (!wrap) return 0;
      i %= n;
    }
    return samples[size_t(i) * size_t(channels) + size_t(channel)];
  };
  if (i0 >= n && !wrap) return 0;
  return at(i0) + (at(i0 + 1) - at(i0)) * f;
}

// Each output frame is mapped back to a source position and interpolated there. From 22050 Hz the
// step is 0.5, so 100 frames become 200. Input already at the target rate, or with a channel count
// or rate that is not positive, comes back unchanged.
std::vector<float> ResampleTo44100(const std::vector<float>& in, int channels, int fromRate) {
  if (fromRate == SoundClip::kSampleRate || channels <= 0 || fromRate <= 0) return in;
  size_t inFrames = in.size() / size_t(channels);
  if (inFrames == 0) return {};
  size_t outFrames = size_t(double(inFrames) * SoundClip::kSampleRate / fromRate);
  // A very short input can round down to zero frames; at least one is kept so that a sound with
  // data never turns empty.
  if (outFrames == 0) outFrames = 1;
  std::vector<float> out(outFrames * size_t(channels));
  double step = double(fromRate) / SoundClip::kSampleRate;
  for (size_t o = 0; o < outFrames; ++o) {
    double pos = double(o) * step;
    size_t i0 = std::min(size_t(pos), inFrames - 1);
    // Clamped to the last frame, so the tail holds its value: in the 22050 Hz example, output 199
    // sits at 99.5 and both neighbours are frame 99.
    size_t i1 = std::min(i0 + 1, inFrames - 1);
    float f = float(pos - double(i0));
    for (int c = 0; c < channels; ++c) {
      float a = in[i0 * size_t(channels) + size_t(c)];
      float b = in[i1 * size_t(channels) + size_t(c)];
      out[o * size_t(channels) + size_t(c)] = a + (b - a) * f;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// WAV

namespace {
// Assembled byte by byte, so the pointer needs no alignment and the host's byte order does not
// matter.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
}  // namespace

// Walks the chunks up to the first data chunk, then validates the format, converts to float and
// resamples. `out` is written only at the very end, so a failed decode leaves it as it was.
bool DecodeWav(const uint8_t* data, size_t size, SoundClip& out, std::string& error) {
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    error = "not a WAV file (no RIFF/WAVE header)";
    return false;
  }
  bool haveFormat = false;
  uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  const uint8_t* pcm = nullptr;
  size_t pcmBytes = 0;
  size_t pos = 12;
  while (pos + 8 <= size) {
    const uint8_t* chunk = data + pos;
    uint32_t chunkSize = U32(chunk + 4);
    size_t bodyAt = pos + 8;
    // Compared by subtraction because adding an untrusted 32-bit size to the offset could overflow
    // where size_t is 32 bits. The loop condition guarantees that bodyAt is at most size, so the
    // subtraction cannot wrap.
    if (chunkSize > size - bodyAt) {
      error = "chunk \"" + std::string(reinterpret_cast<const char*>(chunk), 4) + "\" at byte " + std::to_string(pos) +
              " runs past the end of the file (truncated?)";
      return false;
    }
    const uint8_t* body = data + bodyAt;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16) {
        error = "fmt chunk too short";
        return false;
      }
      format = U16(body);
      channels = U16(body + 2);
      rate = U32(body + 4);
      blockAlign = U16(body + 12);
      bits = U16(body + 14);
      if (format == kFormatExtensible) {
        if (chunkSize < 26) {
          error = "extensible fmt chunk too short";
          return false;
        }
        format = U16(body + 24);  // the first two bytes of the sub-format GUID are the format tag
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) {
        error = "data chunk before the fmt chunk";
        return false;
      }
      pcm = body;
      pcmBytes = chunkSize;
      break;
    }
    // An odd chunk of 5 bytes with its body at 44 puts the next header at 50. If the pad byte is
    // absent at the end of the file, pos ends up one past size and the loop simply stops.
    pos = bodyAt + chunkSize + (chunkSize & 1u);  // chunks are padded to even sizes
  }
  if (!haveFormat) {
    error = "no fmt chunk";
    return false;
  }
  if (!pcm) {
    error = "no data chunk";
    return false;
  }
  if (channels != 1 && channels != 2) {
    error = std::to_string(channels) + " channels (only mono and stereo are supported)";
    return false;
  }
  if (rate < 1000 || rate > 384000) {
    error = "unsupported sample rate " + std::to_string(rate);
    return false;
  }
  // Passing this check means bits is at least 8, which the division by bytesPerSample below relies
  // on.
  bool pcmInt = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool pcmFloat = format == kFormatFloat && bits == 32;
  if (!pcmInt && !pcmFloat) {
    error = "unsupported sample format (tag " + std::to_string(format) + ", " + std::to_string(bits) +
            " bits); expected 8/16/24/32-bit PCM or 32-bit float";
    return false;
  }
  size_t bytesPerSample = bits / 8;
  // Samples must be tightly packed: 16-bit stereo needs 4. 24-bit samples stored in 4-byte slots
  // are refused, since the loop below steps by bits / 8.
  if (blockAlign != bytesPerSample * channels) {
    error = "block alignment " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) +
            " channels of " + std::to_string(bits) + " bits";
    return false;
  }
  size_t count = pcmBytes / bytesPerSample;
  count -= count % channels;  // a trailing partial frame is dropped
  std::vector<float> samples(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = pcm + i * bytesPerSample;
    float v = 0;
    if (pcmFloat) {
      std::memcpy(&v, p, 4);
      // A NaN or infinity would spread to neighbouring frames through the resampler's
      // interpolation.
      if (!std::isfinite(v)) v = 0;
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned with silence at 128, so 0 gives -1 and 255 gives about
      // 0.992. The wider integer formats are signed.
      v = (float(p[0]) - 128.0f) / 128.0f;
    } else if (bits == 16) {
      v = float(int16_t(U16(p))) / 32768.0f;
    } else if (bits == 24) {
      // The three bytes go into the top of the word so that their sign bit lands in bit 31;
      // shifting back down by 8 then extends the sign. Bytes FF FF FF become -1, not 16777215.
      int32_t s = int32_t((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24)) >> 8;
      v = float(s) / 8388608.0f;
    } else {
      v = float(double(int32_t(U32(p))) / 2147483648.0);
    }
    samples[i] = v;
  }
  out.channels = channels;
  out.samples = ResampleTo44100(samples, channels, int(rate));
  return true;
}

// ---------------------------------------------------------------------------------------------
// OGG Vorbis

bool DecodeOgg(const uint8_t* data, size_t size, SoundClip& out, std::string& error) {
  // stb_vorbis takes the length as an int.
  if (size > size_t(INT_MAX)) {
    error = "file too large";
    return false;
  }
  int channels = 0, rate = 0;
  short* pcm = nullptr;
  // On success the return value counts frames per channel, and pcm is an interleaved buffer
  // allocated by the library that every path from here must free.
  int frames = stb_vorbis_decode_memory(data, int(size), &channels, &rate, &pcm);
  if (frames < 0 || !pcm) {
    std::free(pcm);
    error = "not a readable Ogg Vorbis stream";
    return false;
  }
  if (channels < 1 || rate < 1000) {
    std::free(pcm);
    error = "Ogg Vorbis stream with " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
    return false;
  }
  // More than two channels fold down to stereo: even channels left, odd right.
  int outChannels = channels >= 2 ? 2 : 1;
  // Starts at zero because the loop adds into it: several source channels can share one output
  // side.
  std::vector<float> samples(size_t(frames) * size_t(outChannels), 0.0f);
  for (size_t f = 0; f < size_t(frames); ++f) {
    for (int c = 0; c < channels; ++c) {
      float v = float(pcm[f * size_t(channels) + size_t(c)]) / 32768.0f;
      samples[f * size_t(outChannels) + size_t(c % outChannels)] += v;
    }
  }
  if (channels > 2) {
    // With six channels each side sums three, and 2 / 6 brings the sum back to their average.
    float scale = 2.0f / float(channels);
    for (float& s : samples) s *= scale;
  }
  std::free(pcm);
  out.channels = outChannels;
  out.samples = ResampleTo44100(samples, outChannels, rate);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Files

namespace {
// Only `s` is lowercased, so the suffix must be given in lower case: "STEP.WAV" matches ".wav".
bool EndsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}
}  // namespace

bool LoadSoundClipFile(const std::string& fullPath, const std::string& displayPath, SoundClip& out,
                       std::string& error) {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) {
    error = "cannot open " + fullPath;
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole path.
  // The name is set before decoding, so it changes even when the decode fails.
  out.name = fullPath.substr(fullPath.find_last_of('/') + 1);
  if (EndsWith(fullPath, ".wav")) return DecodeWav(bytes.data(), bytes.size(), out, error);
  if (EndsWith(fullPath, ".ogg")) return DecodeOgg(bytes.data(), bytes.size(), out, error);
  if (EndsWith(fullPath, ".sfx.json"))
    return SynthesizeClip(displayPath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), out,
                          error);
  error = "unknown sound file type (expected .wav, .ogg or .sfx.json)";
  return false;
}

}  // namespace vesper
