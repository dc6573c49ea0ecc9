// The `.sfx.json` synthesiser: layers of noise and tones, each with an envelope, optional
// low-pass filter and modulation, rendered once per repetition of the pattern. It gives the game
// its footsteps, breathing, stingers and drones without outside recordings.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/SoundClip.h"
#include "platform/core/Random.h"
#include "platform/scene/JsonDoc.h"

namespace vesper {

namespace {

constexpr double kMaxSeconds = 120;
constexpr double kTwoPi = 6.283185307179586;

// Reads optional fields of a JSON object with range checks; the first problem is kept with its
// place in the file and the path of the field, so the author can find it.
class Reader {
 public:
  Reader(const JsonDoc& doc, const JsonNode& obj, std::string path, std::string& error)
      : doc_(doc), obj_(obj), path_(std::move(path)), error_(error) {}

  bool ok() const { return error_.empty(); }

  double Num(const char* key, double def, double lo, double hi) {
    const JsonNode* n = obj_.Find(key);
    if (!n || !ok()) return def;
    if (!n->IsNumber()) return Fail(*n, key, "expected a number"), def;
    double v = n->Number();
    if (!(v >= lo && v <= hi)) return Fail(*n, key, "must be in [" + Fmt(lo) + ", " + Fmt(hi) + "]"), def;
    return v;
  }
  std::string Str(const char* key, const std::string& def, std::initializer_list<const char*> allowed) {
    const JsonNode* n = obj_.Find(key);
    if (!n || !ok()) return def;
    if (!n->IsString()) return Fail(*n, key, "expected a string"), def;
    std::string list;
    for (const char* a : allowed) {
      if (n->s == a) return n->s;
      list += (list.empty() ? "" : ", ") + std::string(a);
    }
    Fail(*n, key, "unknown value \"" + n->s + "\" (expected " + list + ")");
    return def;
  }
  const JsonNode* Obj(const char* key) {
    const JsonNode* n = obj_.Find(key);
    if (!n || !ok()) return nullptr;
    if (!n->IsObject()) return Fail(*n, key, "expected an object"), nullptr;
    return n;
  }
  /// A reader of the member object `n` (found with Obj(key)).
  Reader Member(const JsonNode& n, const char* key) const { return Reader(doc_, n, Path(key), error_); }
  std::string Path(const char* key) const { return path_.empty() ? key : path_ + "." + key; }
  void Fail(const JsonNode& at, const char* key, const std::string& what) {
    if (ok()) error_ = doc_.Where(at.offset) + ": " + Path(key) + ": " + what;
  }

 private:
  static std::string Fmt(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
  }
  const JsonDoc& doc_;
  const JsonNode& obj_;
  std::string path_;
  std::string& error_;
};

struct Envelope {
  double attack = 0.005, decay = 0, sustain = 1, release = 0.005;
  // The gain rises over `attack`, falls to `sustain` over `decay` and to 0 over `release` at the
  // layer's end; stages that do not fit the layer shrink in proportion (RenderLayer).
};

struct Layer {
  std::string type;   // noise | tone
  std::string color;  // white | pink | brown
  std::string wave;   // sine | square | saw | triangle
  double gain = 0.5, start = 0, length = -1;
  double frequency = 440, frequencyEnd = -1;
  bool exponentialSweep = false;
  double vibratoRate = 0, vibratoDepth = 0;  // Hz of wobble, Hz of depth
  double tremoloRate = 0, tremoloDepth = 0;  // Hz, 0..1
  double cutoff = 0, cutoffEnd = -1;         // low-pass, Hz (0: none)
  double pan = 0;                            // -1 left .. 1 right (stereo clips)
  Envelope env;
};

bool ReadLayer(const JsonDoc& doc, const JsonNode& j, const std::string& path, Layer& l, std::string& error) {
  if (!j.IsObject()) {
    error = doc.Where(j.offset) + ": " + path + ": expected an object";
    return false;
  }
  Reader r(doc, j, path, error);
  if (!j.Find("type")) {
    r.Fail(j, "type", "missing (noise or tone)");
    return false;
  }
  l.type = r.Str("type", "", {"noise", "tone"});
  l.gain = r.Num("gain", l.gain, 0, 4);
  l.start = r.Num("start", 0, 0, kMaxSeconds);
  l.length = r.Num("length", -1, 0, kMaxSeconds);
  l.pan = r.Num("pan", 0, -1, 1);
  if (l.type == "noise") {
    l.color = r.Str("color", "white", {"white", "pink", "brown"});
  } else {
    l.wave = r.Str("wave", "sine", {"sine", "square", "saw", "triangle"});
    l.frequency = r.Num("frequency", l.frequency, 1, 20000);
    l.frequencyEnd = r.Num("frequencyEnd", -1, 1, 20000);
    l.exponentialSweep = r.Str("sweep", "linear", {"linear", "exponential"}) == "exponential";
    if (const JsonNode* v = r.Obj("vibrato")) {
      Reader vr = r.Member(*v, "vibrato");
      l.vibratoRate = vr.Num("rate", 0, 0, 1000);
      l.vibratoDepth = vr.Num("depth", 0, 0, 10000);
    }
  }
  if (const JsonNode* t = r.Obj("tremolo")) {
    Reader tr = r.Member(*t, "tremolo");
    l.tremoloRate = tr.Num("rate", 0, 0, 1000);
    l.tremoloDepth = tr.Num("depth", 0, 0, 1);
  }
  if (const JsonNode* f = r.Obj("lowpass")) {
    Reader fr = r.Member(*f, "lowpass");
    l.cutoff = fr.Num("cutoff", 0, 1, 22000);
    l.cutoffEnd = fr.Num("cutoffEnd", -1, 1, 22000);
  }
  if (const JsonNode* e = r.Obj("envelope")) {
    Reader er = r.Member(*e, "envelope");
    l.env.attack = er.Num("attack", l.env.attack, 0, kMaxSeconds);
    l.env.decay = er.Num("decay", l.env.decay, 0, kMaxSeconds);
    l.env.sustain = er.Num("sustain", l.env.sustain, 0, 1);
    l.env.release = er.Num("release", l.env.release, 0, kMaxSeconds);
  }
  return r.ok();
}

// sin(2π·turns) for any `turns`, without a call into libm: folded onto a quarter wave, then a
// Taylor polynomial to the 15th power, which is within 1e-11 there.
double SinTurns(double turns) {
  double x = turns - std::nearbyint(turns);  // [-0.5, 0.5]
  if (x > 0.25)
    x = 0.5 - x;
  else if (x < -0.25)
    x = -0.5 - x;
  const double a = kTwoPi * x, a2 = a * a;
  double p = -1.0 / 1307674368000.0;  // -1/15!
  p = p * a2 + 1.0 / 6227020800.0;
  p = p * a2 - 1.0 / 39916800.0;
  p = p * a2 + 1.0 / 362880.0;
  p = p * a2 - 1.0 / 5040.0;
  p = p * a2 + 1.0 / 120.0;
  p = p * a2 - 1.0 / 6.0;
  return a + a * a2 * p;
}

enum class Source { White, Pink, Brown, Sine, Square, Saw, Triangle };

Source SourceOf(const Layer& l) {
  if (l.type == "noise") return l.color == "brown" ? Source::Brown : l.color == "pink" ? Source::Pink : Source::White;
  if (l.wave == "square") return Source::Square;
  if (l.wave == "saw") return Source::Saw;
  if (l.wave == "triangle") return Source::Triangle;
  return Source::Sine;
}

// A unit phasor turned by a fixed angle each sample: sin and cos of a steadily running phase at
// the cost of a complex multiply. Renormalised now and then so rounding cannot grow its length.
class Rotor {
 public:
  /// `cycles` per sample; starts at phase 0 (sin 0, cos 1).
  explicit Rotor(double cycles) : stepC_(std::cos(kTwoPi * cycles)), stepS_(std::sin(kTwoPi * cycles)) {}
  double sin() const { return s_; }
  double cos() const { return c_; }
  void Advance() {
    const double c = c_ * stepC_ - s_ * stepS_;
    s_ = s_ * stepC_ + c_ * stepS_;
    c_ = c;
    if (++n_ == 4096) {
      n_ = 0;
      const double k = 1 / std::sqrt(c_ * c_ + s_ * s_);
      c_ *= k, s_ *= k;
    }
  }

 private:
  double c_ = 1, s_ = 0;
  double stepC_, stepS_;
  int n_ = 0;
};

// Adds one rendering of `l` to `mix` (interleaved, `channels`) starting at frame `at`. What does
// not change from sample to sample is worked out once: the kind of source, the envelope's
// stages, the filter's coefficient when the cutoff does not sweep, and every oscillator whose
// rate is fixed runs as a Rotor rather than a sin or cos per sample.
void RenderLayer(const Layer& l, double passLength, int channels, size_t at, double gain, uint64_t seed,
                 std::vector<float>& mix) {
  const double sr = SoundClip::kSampleRate, invSr = 1 / sr;
  double len = l.length >= 0 ? l.length : passLength - l.start;
  if (len <= 0) return;
  size_t first = at + size_t(l.start * sr);
  size_t count = size_t(len * sr);
  const size_t ch = size_t(channels);
  if (first >= mix.size() / ch) return;
  count = std::min(count, mix.size() / ch - first);
  const Source source = SourceOf(l);
  Random rng(seed);
  double phase = 0, lp = 0;
  double pink[3] = {0, 0, 0};
  double brown = 0;
  const double fEnd = l.frequencyEnd > 0 ? l.frequencyEnd : l.frequency;
  const double cEnd = l.cutoffEnd > 0 ? l.cutoffEnd : l.cutoff;
  const double leftGain = std::min(1.0, 1 - l.pan);
  const double rightGain = std::min(1.0, 1 + l.pan);
  const size_t fullCount = size_t(len * sr);  // the sweep runs over the whole layer, cut or not
  const double uStep = fullCount > 1 ? 1.0 / double(fullCount - 1) : 0;
  const bool fixedFrequency = fEnd == l.frequency && l.vibratoRate <= 0;
  const bool sweptCutoff = l.cutoff > 0 && cEnd != l.cutoff;
  const double fixedAlpha = l.cutoff > 0 ? 1 - std::exp(-kTwoPi * l.cutoff / sr) : 0;
  const double fRatio = l.exponentialSweep ? fEnd / l.frequency : 1;
  Rotor tone(l.frequency / sr), vibrato(l.vibratoRate / sr), tremolo(l.tremoloRate / sr);

  // The envelope's stages, shrunk in proportion when they do not fit the layer.
  double a = l.env.attack, d = l.env.decay, r = l.env.release;
  const double total = a + d + r;
  if (total > len && total > 0) {
    const double k = len / total;
    a *= k, d *= k, r *= k;
  }
  const double sustain = l.env.sustain, releaseStart = len - r;
  const double layerGain = l.gain * gain;

  for (size_t i = 0; i < count; ++i) {
    const size_t frame = first + i;
    const double t = double(i) * invSr;
    const double u = double(i) * uStep;  // 0..1 through the layer
    double s;
    switch (source) {
      case Source::White: s = rng.Range(-1.0f, 1.0f); break;
      case Source::Brown:
        brown = (brown + 0.02 * rng.Range(-1.0f, 1.0f)) / 1.02;  // leaky integrator keeps it from drifting off
        s = brown * 3.5;
        break;
      case Source::Pink: {
        // Three one-pole bands at spread-out corners, summed roughly flat per octave.
        const double w = rng.Range(-1.0f, 1.0f);
        pink[0] = 0.99765 * pink[0] + w * 0.0990460;
        pink[1] = 0.96300 * pink[1] + w * 0.2965164;
        pink[2] = 0.57000 * pink[2] + w * 1.0526913;
        s = (pink[0] + pink[1] + pink[2] + w * 0.1848) * 0.25;
        break;
      }
      default: {
        if (source == Source::Sine && fixedFrequency) {
          s = tone.sin();
          tone.Advance();
          break;
        }
        double f = l.exponentialSweep ? l.frequency * std::pow(fRatio, u) : l.frequency + (fEnd - l.frequency) * u;
        if (l.vibratoRate > 0) {
          f += l.vibratoDepth * vibrato.sin();
          vibrato.Advance();
        }
        switch (source) {
          case Source::Square: s = phase < 0.5 ? 1 : -1; break;
          case Source::Saw: s = 2 * phase - 1; break;
          case Source::Triangle: s = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; break;
          default: s = SinTurns(phase); break;
        }
        phase += std::max(0.0, f) * invSr;
        phase -= std::floor(phase);
        break;
      }
    }
    if (l.cutoff > 0) {
      const double alpha = sweptCutoff ? 1 - std::exp(-kTwoPi * (l.cutoff + (cEnd - l.cutoff) * u) / sr) : fixedAlpha;
      lp += alpha * (s - lp);
      s = lp;
    }
    if (l.tremoloRate > 0) {
      s *= 1 - l.tremoloDepth * 0.5 * (1 - tremolo.cos());
      tremolo.Advance();
    }
    double env;
    if (t < a)
      env = t / a;
    else if (t < a + d)
      env = 1 + (sustain - 1) * ((t - a) / d);
    else if (t > releaseStart)
      env = sustain * ((len - t) / r);
    else
      env = sustain;
    s *= env * layerGain;
    if (channels == 2) {
      mix[frame * 2] += float(s * leftGain);
      mix[frame * 2 + 1] += float(s * rightGain);
    } else {
      mix[frame] += float(s);
    }
  }
}

}  // namespace

bool SynthesizeClip(const std::string& displayPath, std::string_view jsonText, SoundClip& out, std::string& error) {
  auto doc = ParseJson(displayPath, jsonText, error);
  if (!doc) return false;
  const JsonNode& j = doc->root;
  if (!j.IsObject()) {
    error = doc->Where(j.offset) + ": expected a JSON object";
    return false;
  }
  error.clear();
  Reader r(*doc, j, "", error);
  if (!j.Find("duration")) {
    r.Fail(j, "duration", "missing (seconds of one pass)");
    return false;
  }
  double duration = r.Num("duration", 0, 0.001, kMaxSeconds);
  int channels = int(r.Num("channels", 1, 1, 2));
  double gain = r.Num("gain", 1, 0, 4);
  double normalize = r.Num("normalize", 0, 0, 1);
  uint64_t seed = uint64_t(r.Num("seed", 1, 0, 4294967295.0));
  double crossfade = r.Num("loopCrossfade", 0, 0, 10);
  int repeatCount = 1;
  double interval = duration, jitter = 0, gainJitter = 0;
  if (const JsonNode* rep = r.Obj("repeat")) {
    Reader rr = r.Member(*rep, "repeat");
    repeatCount = int(rr.Num("count", 1, 1, 1000));
    interval = rr.Num("interval", duration, 0, kMaxSeconds);
    jitter = rr.Num("jitter", 0, 0, 1);
    gainJitter = rr.Num("gainJitter", 0, 0, 1);
  }
  if (!r.ok()) return false;
  const JsonNode* lit = j.Find("layers");
  if (!lit || !lit->IsArray() || lit->items.empty()) {
    r.Fail(lit ? *lit : j, "layers", "expected a non-empty list of layers");
    return false;
  }
  std::vector<Layer> layers;
  for (size_t i = 0; i < lit->items.size(); ++i) {
    Layer l;
    if (!ReadLayer(*doc, lit->items[i], "layers[" + std::to_string(i) + "]", l, error)) return false;
    layers.push_back(l);
  }
  double total = interval * (repeatCount - 1) + duration;
  if (total > kMaxSeconds) {
    char b[96];
    std::snprintf(b, sizeof b, "the pattern lasts %.1f s; at most %.0f s is allowed", total, kMaxSeconds);
    error = doc->Where(j.offset) + ": " + b;
    return false;
  }
  // For a seamless loop the layers run `crossfade` seconds past the end, and that overhang is
  // faded into the start: the last sample then leads straight into the first.
  size_t totalFrames = size_t(total * SoundClip::kSampleRate);
  size_t fadeFrames = std::min(totalFrames, size_t(crossfade * SoundClip::kSampleRate));
  std::vector<float> mix((totalFrames + fadeFrames) * size_t(channels), 0.0f);
  Random rng(seed);
  for (int p = 0; p < repeatCount; ++p) {
    // Jitter only delays a pass, and the last pass is cut at the clip's end rather than
    // lengthening it, so the described length is the clip's length.
    double offset = interval * p + (jitter > 0 && p > 0 ? rng.Range(0.0f, float(jitter)) : 0.0);
    double passGain = gain * (1 - (gainJitter > 0 ? rng.Range(0.0f, float(gainJitter)) : 0.0f));
    size_t at = size_t(offset * SoundClip::kSampleRate);
    for (size_t li = 0; li < layers.size(); ++li)
      RenderLayer(layers[li], duration + crossfade, channels, at, passGain, seed * 7919 + uint64_t(p) * 131 + li, mix);
  }
  if (fadeFrames > 0) {
    size_t ch = size_t(channels);
    for (size_t i = 0; i < fadeFrames; ++i) {
      float w = float(i) / float(fadeFrames);
      for (size_t c = 0; c < ch; ++c) {
        float& head = mix[i * ch + c];
        head = head * w + mix[(totalFrames + i) * ch + c] * (1 - w);
      }
    }
    mix.resize(totalFrames * ch);
  }
  float peak = 0;
  for (float s : mix) peak = std::max(peak, std::fabs(s));
  float scale = normalize > 0 && peak > 0 ? float(normalize) / peak : 1.0f;
  for (float& s : mix) s = std::clamp(s * scale, -1.0f, 1.0f);
  out.channels = channels;
  out.samples = std::move(mix);
  return true;
}

}  // namespace vesper
