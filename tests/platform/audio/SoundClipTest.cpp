// Decoding WAV files (good, truncated and garbage), synthesising clips from descriptions, and
// the game's own synthesised sounds loading through the asset cache.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/audio/SoundClip.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"

using namespace vesper;

namespace {

// Checks decoding, synthesis and loading of sound clips. The small writers here append
// little-endian fields to a byte vector, MakeWav assembles them into a file in memory, and the
// reader tests decode it whole, cut short or with bytes changed. The synthesiser tests pass JSON
// text straight to SynthesizeClip and look at the samples or the error text. The last group goes
// through AssetCache, whose content root is static and is set by the first test of that group.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// Lowest byte first: 22050 is 0x5622 and becomes 22 56 00 00.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, so a tag must be at least that long.
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// A WAV file with an extra chunk before "fmt " (readers must skip what they do not know).
std::vector<uint8_t> MakeWav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                             const std::vector<uint8_t>& pcm) {
  // Resulting layout: RIFF header at 0, LIST chunk at 12 with its size at 16, fmt chunk at 24,
  // data chunk at 48, samples from 56. The damage tests below cut and patch at these offsets, so
  // moving a chunk means changing them too.
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, 0);  // patched below
  PutTag(b, "WAVE");
  PutTag(b, "LIST");
  // A reader that steps by the bare size of 3 would look for the next chunk at 23 instead of 24
  // and miss "fmt ".
  Put32(b, 3);
  b.insert(b.end(), {'a', 'b', 'c', 0});  // odd size plus its pad byte
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, format);
  Put16(b, channels);
  Put32(b, rate);
  Put32(b, rate * channels * bits / 8);
  Put16(b, uint16_t(channels * bits / 8));
  Put16(b, bits);
  PutTag(b, "data");
  Put32(b, uint32_t(pcm.size()));
  b.insert(b.end(), pcm.begin(), pcm.end());
  // The RIFF size leaves out its own tag and size field: a 68-byte file stores 60.
  uint32_t riff = uint32_t(b.size() - 8);
  std::memcpy(&b[4], &riff, 4);
  return b;
}

std::vector<uint8_t> Pcm16(const std::vector<int16_t>& s) {
  std::vector<uint8_t> b;
  // The cast keeps the two's complement bits, so -2 is stored as FE FF.
  for (int16_t v : s) Put16(b, uint16_t(v));
  return b;
}

}  // namespace

TEST(WavReader, DecodesPcmAndFloatFormats) {
  SoundClip clip;
  std::string err;
  // 16-bit mono at 44.1 kHz: values come through unchanged.
  ASSERT_TRUE(DecodeWav(MakeWav(1, 1, 44100, 16, Pcm16({0, 16384, -32768, 32767})).data(),
                        MakeWav(1, 1, 44100, 16, Pcm16({0, 16384, -32768, 32767})).size(), clip, err))
      << err;
  EXPECT_EQ(clip.channels, 1);
  ASSERT_EQ(clip.frames(), 4);
  // Samples are scaled by 1/32768: 16384 gives 0.5 and -32768 gives exactly -1.
  EXPECT_FLOAT_EQ(clip.samples[1], 0.5f);
  EXPECT_FLOAT_EQ(clip.samples[2], -1.0f);

  // 8-bit stereo: unsigned samples centred on 128, interleaved left/right.
  auto wav8 = MakeWav(1, 2, 44100, 8, {128, 255, 0, 128});
  ASSERT_TRUE(DecodeWav(wav8.data(), wav8.size(), clip, err)) << err;
  // The clip still held the four mono frames from before, so decoding has to replace its contents,
  // not add to them.
  EXPECT_EQ(clip.channels, 2);
  EXPECT_EQ(clip.frames(), 2);
  EXPECT_FLOAT_EQ(clip.samples[0], 0.0f);
  // 255 is 127 steps above the centre, 127/128 or about 0.992, hence the tolerance.
  EXPECT_NEAR(clip.samples[1], 1.0f, 0.01f);
  EXPECT_FLOAT_EQ(clip.samples[2], -1.0f);

  // 32-bit float.
  std::vector<uint8_t> f(8);
  float vals[2] = {0.25f, -0.75f};
  std::memcpy(f.data(), vals, 8);
  // Format tag 3 is floating point in WAV; the values are stored as they are, without scaling.
  auto wavF = MakeWav(3, 1, 44100, 32, f);
  ASSERT_TRUE(DecodeWav(wavF.data(), wavF.size(), clip, err)) << err;
  EXPECT_FLOAT_EQ(clip.samples[1], -0.75f);
}

TEST(WavReader, ResamplesToTheMixerRateKeepingTheLength) {
  std::vector<int16_t> ramp(22050);  // one second at 22.05 kHz
  // Each sample's value is its own index, so a resampled value shows where it was read: output
  // frame 201 lies at source position 100.5. The largest index, 22049, still fits in 16 bits.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i);
  auto wav = MakeWav(1, 1, 22050, 16, Pcm16(ramp));
  SoundClip clip;
  std::string err;
  ASSERT_TRUE(DecodeWav(wav.data(), wav.size(), clip, err)) << err;
  EXPECT_EQ(clip.frames(), 44100);
  EXPECT_NEAR(clip.length(), 1.0f, 1e-4f);
  // Halfway between two source samples lies their mean.
  EXPECT_NEAR(clip.samples[201], (100.5f) / 32768.0f, 1e-6f);
}

TEST(WavReader, RejectsDamagedFilesWithAReason) {
  auto good = MakeWav(1, 1, 44100, 16, Pcm16({1, 2, 3, 4, 5, 6}));
  // The data chunk still claims 12 bytes, but only 7 are left.
  auto truncated = std::vector<uint8_t>(good.begin(), good.end() - 5);
  auto noData = std::vector<uint8_t>(good.begin(), good.begin() + 48);  // through the fmt chunk
  auto threeChannels = MakeWav(1, 3, 44100, 16, Pcm16({1, 2, 3}));
  auto adpcm = MakeWav(2, 1, 44100, 4, {1, 2});
  auto badRate = MakeWav(1, 1, 0, 16, Pcm16({1}));
  std::vector<uint8_t> hugeChunk = good;
  // The size becomes 0x7FFFFFFF, the largest signed 32-bit value, so a bounds check that added an
  // offset to it in that type would overflow.
  hugeChunk[16] = 0xFF, hugeChunk[17] = 0xFF, hugeChunk[18] = 0xFF, hugeChunk[19] = 0x7F;  // LIST size
  std::vector<uint8_t> garbage(200);
  // A fixed pattern, so a failure repeats. The first byte is 11, which already rules out a RIFF
  // tag.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 37 + 11);
  std::vector<uint8_t> riffOnly = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* expect;
  };
  // The last column is a part of the message, so each file must fail for its own reason and not
  // merely fail. The empty case may pass a null pointer with size 0.
  std::vector<Case> cases = {
      {"truncated", truncated, "truncated"},     {"no data", noData, "no data chunk"},
      {"3 channels", threeChannels, "channels"}, {"adpcm", adpcm, "unsupported sample format"},
      {"rate 0", badRate, "sample rate"},        {"chunk too big", hugeChunk, "runs past the end"},
      {"garbage", garbage, "not a WAV file"},    {"empty", {}, "not a WAV file"},
      {"header only", riffOnly, "no fmt chunk"},
  };
  for (const Case& c : cases) {
    SoundClip clip;
    std::string err;
    EXPECT_FALSE(DecodeWav(c.bytes.data(), c.bytes.size(), clip, err)) << c.name;
    EXPECT_NE(err.find(c.expect), std::string::npos) << c.name << ": " << err;
  }
}

// Under the sanitizers this shows the reader never looks past the bytes it was given.
TEST(WavReader, EveryPrefixAndByteFlipOfAFileIsSafe) {
  auto good = MakeWav(1, 2, 22050, 16, Pcm16({1, -2, 3, -4, 5, -6, 7, -8}));
  for (size_t n = 0; n <= good.size(); ++n) {
    std::vector<uint8_t> prefix(good.begin(), good.begin() + long(n));  // own buffer: exact bounds
    SoundClip clip;
    std::string err;
    bool ok = DecodeWav(prefix.data(), prefix.size(), clip, err);
    // Only the full 72 bytes may decode; a file short by a single byte must be refused.
    EXPECT_EQ(ok, n == good.size()) << n << " bytes: " << err;
  }
  for (size_t i = 0; i < good.size(); ++i) {
    // Flips all bits, the top bit and the lowest bit of each byte in turn.
    for (uint8_t x : {uint8_t(0xFF), uint8_t(0x80), uint8_t(0x01)}) {
      std::vector<uint8_t> bent = good;
      bent[i] ^= x;
      SoundClip clip;
      std::string err;
      bool ok = DecodeWav(bent.data(), bent.size(), clip, err);
      // Some flips, such as one inside a sample, still leave a valid file, so success is allowed;
      // a failure has to give a reason.
      EXPECT_TRUE(ok || !err.empty()) << "byte " << i;
    }
  }
}

TEST(OggReader, RejectsGarbage) {
  // Starts with the genuine Ogg page tag but ends after ten bytes, inside the page header, so
  // checking the tag alone would not reject it.
  std::vector<uint8_t> garbage = {'O', 'g', 'g', 'S', 0, 2, 9, 9, 9, 9};
  SoundClip clip;
  std::string err;
  EXPECT_FALSE(DecodeOgg(garbage.data(), garbage.size(), clip, err));
  EXPECT_FALSE(err.empty());
}

TEST(SoundSynth, ClipHasTheDescribedLengthAndSound) {
  SoundClip clip;
  std::string err;
  ASSERT_TRUE(SynthesizeClip("s.sfx.json", R"({"duration": 0.25, "repeat": {"count": 3, "interval": 0.5},
      "layers": [{"type": "tone", "wave": "square", "frequency": 300, "gain": 0.5}]})",
                             clip, err))
      << err;
  EXPECT_NEAR(clip.length(), 1.25f, 1e-3f);  // two gaps of 0.5 s, then the last 0.25 s pass
  // Uses time * 44100 directly as a sample index, which is right only for a mono clip. The windows
  // stay 0.05 s clear of the edges: passes begin at 0, 0.5 and 1.0 s and last 0.25 s each.
  auto rms = [&](float from, float to) {
    double sum = 0;
    int n = 0;
    for (int i = int(from * 44100); i < int(to * 44100); ++i, ++n)
      sum += double(clip.samples[size_t(i)]) * clip.samples[size_t(i)];
    return std::sqrt(sum / n);
  };
  EXPECT_GT(rms(0.05f, 0.2f), 0.3);   // a pass sounds
  EXPECT_LT(rms(0.3f, 0.45f), 1e-6);  // the gap between passes is silent
  EXPECT_GT(rms(1.05f, 1.2f), 0.3);   // the third pass
}

TEST(SoundSynth, ReportsWhatIsWrongWhere) {
  struct Case {
    const char* json;
    const char* expect;
  };
  // Positions are line and column counted from 1 and point at the offending value: in the second
  // "sinus" case four spaces and "wave": put it at column 13. A duration of 100 is below the 120 s
  // limit by itself; the five repeats take the clip over it.
  const Case cases[] = {
      {R"({"layers": [{"type": "tone"}]})", "duration: missing"},
      {R"({"duration": -1, "layers": [{"type": "tone"}]})", "duration: must be in"},
      {R"({"duration": 1})", "layers"},
      {R"({"duration": 1, "layers": [{"type": "tone", "wave": "sinus"}]})", "layers[0].wave: unknown value \"sinus\""},
      {R"({"duration": 1, "layers": [{"type": "noise"}, {"type": "noise", "lowpass": {"cutoff": "low"}}]})",
       "layers[1].lowpass.cutoff: expected a number"},
      {R"({"duration": 1, "layers": [{"gain": 1}]})", "layers[0].type: missing"},
      {R"({"duration": 100, "repeat": {"count": 5}, "layers": [{"type": "noise"}]})", "at most 120 s"},
      {"{\"duration\": 1,\n  \"layers\": [}", "s.sfx.json:2:14: syntax error"},
      {"{\"duration\": 1,\n  \"layers\": [{\"type\": \"tone\",\n    \"wave\": \"sinus\"}]}",
       "s.sfx.json:3:13: layers[0].wave: unknown value"},
      {"{\"duration\": 1e999}", "s.sfx.json:1:14: number overflow"},
  };
  for (const Case& c : cases) {
    SoundClip clip;
    std::string err;
    EXPECT_FALSE(SynthesizeClip("s.sfx.json", c.json, clip, err)) << c.json;
    EXPECT_NE(err.find(c.expect), std::string::npos) << c.json << " -> " << err;
  }
}

TEST(SoundSynth, LoopCrossfadeJoinsTheEndToTheStart) {
  SoundClip clip;
  std::string err;
  // Attack and release are zero so that no fade to silence can bring the two ends together; only
  // the crossfade can.
  ASSERT_TRUE(SynthesizeClip("s.sfx.json", R"({"duration": 1, "loopCrossfade": 0.2,
      "layers": [{"type": "noise", "color": "brown", "gain": 1, "envelope": {"attack": 0, "release": 0}}]})",
                             clip, err))
      << err;
  // The crossfade must not change the length: one second stays 44100 frames.
  ASSERT_EQ(clip.frames(), 44100);
  // Brown noise moves little from one sample to the next, so across the loop point it must too.
  float jump = std::fabs(clip.samples.front() - clip.samples.back());
  EXPECT_LT(jump, 0.05f);
}

// The shipped sounds as the first synthesiser made them (every 997th sample, in
// data/synth-reference.txt): a faster synthesiser must still make the same sounds.
TEST(SoundSynth, ShippedSoundsMatchTheReferenceOutput) {
  std::ifstream ref(VESPER_SOURCE_DIR "/tests/platform/audio/data/synth-reference.txt");
  ASSERT_TRUE(ref);
  std::string line;
  std::getline(ref, line);  // the header comment
  int clips = 0;
  std::string name;
  int channels = 0;
  size_t samples = 0;
  // Each record is a name, channel count and sample count, followed by one value per 997th sample;
  // 44100 samples would have 45 values. The inner loop must consume exactly those, or the next
  // name would be read from the middle of the numbers.
  while (ref >> name >> channels >> samples) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(VESPER_SOURCE_DIR "/content/sounds/") + name + ".sfx.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SoundClip clip;
    std::string err;
    ASSERT_TRUE(SynthesizeClip(name, text, clip, err)) << err;
    ASSERT_EQ(clip.channels, channels);
    // Checked before the loop, since the count from the file decides both how far the clip is
    // indexed and how many values are read.
    ASSERT_EQ(clip.samples.size(), samples);
    double worst = 0;
    // The step is odd, so in an interleaved stereo clip the samples compared alternate between
    // left and right.
    for (size_t i = 0; i < samples; i += 997) {
      float expected = 0;
      ASSERT_TRUE(ref >> expected);
      worst = std::max(worst, double(std::fabs(clip.samples[i] - expected)));
    }
    EXPECT_LT(worst, 1e-4);
    ++clips;
  }
  // The outer loop ends quietly at the first record it cannot read, so without this count an empty
  // or shortened reference file would pass.
  EXPECT_EQ(clips, 6);
}

TEST(GameSounds, EveryShippedSoundLoadsAndIsAudible) {
  AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
  for (const char* path : {"sounds/footsteps.sfx.json", "sounds/breathing.sfx.json", "sounds/stinger.sfx.json",
                           "sounds/door_creak.sfx.json", "sounds/lock_click.sfx.json", "sounds/music_bed.sfx.json"}) {
    std::string err;
    auto clip = AssetCache::Load<SoundClip>(path, &err);
    ASSERT_TRUE(clip) << path << ": " << err;
    float peak = 0;
    for (float s : clip->samples) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(clip->length(), 0.1f) << path;
    EXPECT_GT(peak, 0.3f) << path;
    EXPECT_LE(peak, 1.0f) << path;
  }
}

TEST(GameSounds, AMissingOrUnknownFileIsAnErrorNotACrash) {
  Log::SetStderr(false);
  std::string err;
  EXPECT_FALSE(AssetCache::Load<SoundClip>("sounds/nothing_here.wav", &err));
  EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
  std::string txt = testing::TempDir() + "/vesper_clip.mp3";
  // The file really exists, so the load has to fail on its type and not on opening it.
  std::ofstream(txt) << "ID3";
  EXPECT_FALSE(AssetCache::Load<SoundClip>(txt, &err));
  EXPECT_NE(err.find("unknown sound file type"), std::string::npos) << err;
  Log::SetStderr(true);
}

// Through the asset cache, as a sound source reaches it, a broken description names its own
// file, line and column.
TEST(GameSounds, ABrokenDescriptionNamesItsFileLineAndColumn) {
  const std::string path = testing::TempDir() + "/vesper_broken.sfx.json";
  std::ofstream(path) << "{\"duration\": 1,\n  \"layers\": [{\"type\": \"tone\", \"gain\": 9}]}";
  std::string err;
  EXPECT_FALSE(AssetCache::Load<SoundClip>(path, &err));
  // Searching backwards from position 0 matches only at the start, so the message must begin with
  // the path. Column 39 is the 9 itself, not the "gain" key.
  EXPECT_EQ(err.rfind(path + ":2:39: layers[0].gain: must be in [0, 4]", 0), 0u) << err;
}
