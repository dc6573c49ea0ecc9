/*
 * Turns sounds the audio system reports as heard into short text lines with a rough direction.
 * With captions on, a frame walks the entries newer than `seen_`, matches each clip to its text
 * and hands accepted ones to Show, which queues a line with an expiry time. It then drops expired
 * lines and rebuilds the label from the rest.
 */
#include "gameplay/SoundCaptions.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"

using namespace vesper;

namespace {
constexpr float kOnListener = 1.0f;  // metres across within which a sound is the player's own
constexpr float kFloor = 2.2f;       // metres up or down that read as another floor
// Fallback passed to GetString: getting it back is taken to mean the saved value is not text.
constexpr const char* kNotText = "\x01";
}  // namespace

void SoundCaptions::Reflect(ComponentType& t) {
  t.Field("label", &SoundCaptions::label)
      .Required()
      .Field("clips", &SoundCaptions::clips)
      .Field("texts", &SoundCaptions::texts)
      .Field("minLoudness", &SoundCaptions::minLoudness)
      .Field("showSeconds", &SoundCaptions::showSeconds)
      .Field("repeatSeconds", &SoundCaptions::repeatSeconds)
      .Field("maxLines", &SoundCaptions::maxLines)
      .Field("on", &SoundCaptions::on)
      .Field("lastCaption", &SoundCaptions::lastCaption)
      .Field("captionCount", &SoundCaptions::captionCount);
}

// Height wins only when it exceeds both kFloor and the ground distance: 3 m up and 2 m across
// reads "above", but at 4 m across the angle decides. That angle is 0 straight ahead and positive
// to the right, so 3 m forward and 3 m right gives 45 degrees, "right". An empty result means too
// close to have a direction.
std::string SoundCaptions::Direction(const Vec3& offset, const Vec3& right, const Vec3& forward) {
  Vec3 flat{offset.x, 0, offset.z};
  float across = flat.Length();
  if (std::fabs(offset.y) > kFloor && std::fabs(offset.y) > across) return offset.y > 0 ? "above" : "below";
  if (across < kOnListener) return "";
  Vec3 f{forward.x, 0, forward.z};
  Vec3 r{right.x, 0, right.z};
  // A listener looking straight up or down still has a right axis in the ground plane.
  if (f.Length() < 1e-3f) f = Cross(r, Vec3::Up());
  float x = Dot(flat, r.Normalized());
  float z = Dot(flat, f.Normalized());
  float angle = std::atan2(x, z) * 180.0f / 3.14159265f;
  if (std::fabs(angle) <= 35) return "ahead";
  if (std::fabs(angle) >= 145) return "behind";
  return angle > 0 ? "right" : "left";
}

void SoundCaptions::OnEnable() {
  // Only what is heard from now on is captioned, not what sounded while this was off.
  const auto& heard = world().System<AudioSystem>().heard();
  seen_ = heard.empty() ? 0 : heard.back().seq;
}

bool SoundCaptions::ReadSetting() {
  SettingsStore& store = SettingsStore::Instance();
  if (!store.HasKey(kSettingKey)) return false;
  std::string problem;
  std::string text = store.GetString(kSettingKey, kNotText);
  int v = store.GetInt(kSettingKey, 0);
  if (text != kNotText)
    problem = "is text (\"" + text + "\"), not 0 or 1";
  else if (v != 0 && v != 1)
    problem = "is " + std::to_string(v) + ", not 0 or 1";
  if (problem.empty()) {
    reportedSetting_ = false;
    return v == 1;
  }
  if (!reportedSetting_)
    Log::Warning("SoundCaptions \"%s\": saved \"%s\" %s; captions stay off", object().Path().c_str(), kSettingKey,
                 problem.c_str());
  // Keeps the warning from repeating every frame; a valid 0 or 1 re-arms it.
  reportedSetting_ = true;
  return false;
}

// Past maxLines the oldest line goes first, and a maxLines of zero or less still keeps one.
void SoundCaptions::Show(const std::string& caption, double now) {
  lines_.push_back({caption, now + showSeconds});
  while (int(lines_.size()) > std::max(1, maxLines)) lines_.erase(lines_.begin());
  lastCaption = caption;
  ++captionCount;
}

void SoundCaptions::OnFrame() {
  AudioSystem& sys = world().System<AudioSystem>();
  const auto& heard = sys.heard();
  uint64_t newest = heard.empty() ? seen_ : heard.back().seq;
  on = ReadSetting();
  Text* text = label.Get();
  if (!on) {
    // Sounds heard while captions are off count as seen, so switching them on shows no backlog.
    seen_ = newest;
    lines_.clear();
    if (text && text->object().activeSelf()) text->object().SetActive(false);
    return;
  }
  if (!Require(label, "label")) return;
  if (clips.size() != texts.size() && !reportedLists_) {
    Log::Warning("SoundCaptions \"%s\": %zu clips but %zu texts; the extra entries are ignored",
                 object().Path().c_str(), clips.size(), texts.size());
    reportedLists_ = true;
  }
  // Unscaled, so lines still expire while a panel has slowed time.
  double now = world().time().unscaledTime;
  std::optional<AudioSystem::ListenerPose> ear = sys.listener();
  size_t n = std::min(clips.size(), texts.size());
  for (const AudioSystem::Heard& h : heard) {
    if (h.seq <= seen_) continue;
    if (h.loudness < minLoudness) continue;
    size_t i = 0;
    while (i < n && clips[i].path() != h.clip) ++i;
    if (i == n) continue;
    const std::string& what = texts[i];
    auto last = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.text == what; });
    // Repeats are judged by text, so clips sharing a text share one wait. A skipped repeat leaves
    // `at` alone: with repeatSeconds at 5, sounds at 0, 3 and 6 seconds are captioned at 0 and 6.
    if (last != shown_.end() && now - last->at < repeatSeconds) continue;
    if (last == shown_.end()) last = shown_.insert(shown_.end(), Shown{what, now});
    last->at = now;
    std::string dir = ear && h.positional ? Direction(h.position - ear->position, ear->right, ear->forward) : "";
    Show(dir.empty() ? "[" + what + "]" : "[" + what + ", " + dir + "]", now);
  }
  // Covers quiet, unlisted and repeated sounds too, so none is reconsidered next frame.
  seen_ = newest;
  std::erase_if(lines_, [now](const Line& l) { return l.until <= now; });
  std::string shownText;
  for (const Line& l : lines_) shownText += (shownText.empty() ? "" : "\n") + l.text;
  text->SetText(shownText);
  bool visible = !lines_.empty();
  if (text->object().activeSelf() != visible) text->object().SetActive(visible);
}
