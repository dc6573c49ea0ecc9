// Device events in, per-frame input state out (see Input.h).
#include "platform/input/Input.h"

#include <algorithm>
#include <set>

#include "platform/core/Log.h"

namespace vesper {

VESPER_ENGINE_SYSTEM(Input, SystemOrder::Input);

namespace {
// The three tables are parallel: one index gives a button's name, key and mouse button, with -1
// for no mouse button. The same index travels as the code of a Button event and indexes fedHeld_,
// so reordering the rows changes what a recorded event means.
constexpr std::string_view kButtonNames[] = {"Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel"};
constexpr KeyCode kButtonKeys[] = {KeyCode::LeftControl, KeyCode::LeftAlt, KeyCode::LeftShift,
                                   KeyCode::Space,       KeyCode::Return,  KeyCode::Escape};
constexpr int kButtonMouse[] = {0, 1, 2, -1, -1, -1};

// touches() returns a reference, so it needs a list that outlives the call even when there is no
// current world.
const std::vector<Touch>& NoTouches() {
  static const std::vector<Touch> none;
  return none;
}
const std::string& NoText() {
  static const std::string none;
  return none;
}
}  // namespace

Input::Input(World& world) { (void)world; }

// Input is a system of the world, so the static readers and feeders act on whichever world is
// current at the time of the call. With no world this is null: readers then report nothing held
// and fed events are dropped.
Input* Input::Instance() {
  World* w = World::Current();
  return w ? &w->System<Input>() : nullptr;
}

namespace {
// One observer serves the whole process, whichever world is current. Setting a new one replaces
// it, and an empty function turns observing off.
std::function<void(const Input::Event&)>& FeedObserver() {
  static std::function<void(const Input::Event&)> observer;
  return observer;
}
}  // namespace

void Input::SetFeedObserver(std::function<void(const Event&)> observer) { FeedObserver() = std::move(observer); }

// Takes the same route as the typed Feed calls, so a replayed event reaches the observer too.
void Input::FeedEvent(const Event& e) { Push(e); }

std::string_view Input::ButtonName(int code) {
  return code >= 0 && code < kButtonCount ? kButtonNames[code] : std::string_view();
}

void Input::Push(Event e) {
  Input* in = Instance();
  if (!in) return;
  // Only what reaches a world is recorded: a replay feeds the same world the same events.
  if (FeedObserver()) FeedObserver()(e);
  // Feeding only queues. The state changes when OnFrameStart applies the queue, so an event fed in
  // the middle of a frame does not alter what readers see until the next frame start.
  in->queue_.push_back(std::move(e));
}

int Input::ButtonIndex(std::string_view name) {
  for (int i = 0; i < kButtonCount; ++i)
    if (kButtonNames[i] == name) return i;
  return -1;
}

bool Input::IsButtonName(std::string_view name) { return ButtonIndex(name) >= 0; }

// Applies one event. Returns false when the event ends something that started this frame, or
// starts again something that ended this frame: such an event (and everything after it) waits
// for the next frame, so a press and release fed between the same two frames are still seen as a
// press, then a release, and a quick release and second press as a release, then a press.
bool Input::Apply(const Event& e, bool& touchedThisFrame) {
  // True when this input went down earlier in the same frame. One list serves touches, mouse
  // buttons, keys and named buttons, so their key ranges must stay apart: mouse button 2 is -1002,
  // named button 2 is -3002.
  auto began = [&](int64_t key) {
    return std::find(changedThisFrame_.begin(), changedThisFrame_.end(), key) != changedThisFrame_.end();
  };
  // Keys for the "began this frame" list: touches by source (>= 0 assumed), others offset.
  const int64_t kMouseKey = -1000, kKeyKey = -2000, kButtonKey = -3000;
  switch (e.kind) {
    case EventKind::TouchDown: {
      auto it = std::find_if(slots_.begin(), slots_.end(), [&](const TouchSlot& s) { return s.source == e.source; });
      if (it != slots_.end()) {
        // The finished touch stays listed until the next frame start removes its slot; the waiting
        // down then gets a fresh slot and is seen as Began.
        if (it->touch.phase == TouchPhase::Ended || it->touch.phase == TouchPhase::Canceled) return false;
        // A second down from a source that is still down moves its touch instead of adding a
        // finger.
        it->touch.position = e.position;
        break;
      }
      std::set<int> used;
      // Picks the smallest free id: with 0 and 2 in use, the new touch gets 1. Touches that ended
      // this frame still hold theirs, so no id is handed out twice within one frame's list.
      for (const TouchSlot& s : slots_) used.insert(s.touch.fingerId);
      int id = 0;
      while (used.count(id)) ++id;
      TouchSlot s;
      s.source = e.source;
      s.touch.fingerId = id;
      s.touch.position = e.position;
      s.touch.phase = TouchPhase::Began;
      // The delta then covers only movement after the down: a down at (10, 10) and a move to (14,
      // 10) in one frame give a delta of (4, 0), with the phase still Began.
      s.previous = e.position;
      slots_.push_back(s);
      changedThisFrame_.push_back(e.source);
      break;
    }
    case EventKind::TouchMove:
    case EventKind::TouchUp: {
      auto it = std::find_if(slots_.begin(), slots_.end(), [&](const TouchSlot& s) {
        return s.source == e.source && s.touch.phase != TouchPhase::Ended;
      });
      // Without a slot there is nothing to move or end, as for a finger whose down was discarded
      // while input was suspended.
      if (it == slots_.end()) break;
      if (e.kind == EventKind::TouchUp) {
        if (began(e.source)) return false;
        it->touch.phase = TouchPhase::Ended;
      } else if (it->touch.phase == TouchPhase::Stationary) {
        it->touch.phase = TouchPhase::Moved;
      }
      it->touch.position = e.position;
      touchedThisFrame = true;
      break;
    }
    case EventKind::MousePos: mouse_ = e.position; break;
    case EventKind::MouseButton:
      if (e.code < 0 || e.code > 2) break;
      if (!e.down && began(kMouseKey - e.code)) return false;
      // The button was held at the frame start and released since. Pressing it again now would
      // leave it held both then and now, and neither the release nor the press would be seen.
      if (e.down && !mouseHeld_[e.code] && mouseWas_[e.code]) return false;
      if (e.down && !mouseHeld_[e.code]) changedThisFrame_.push_back(kMouseKey - e.code);
      mouseHeld_[e.code] = e.down;
      break;
    case EventKind::Text: text_ += e.text; break;
    case EventKind::Key:
      if (e.code <= 0 || e.code >= kKeyCount) break;
      if (!e.down && began(kKeyKey - e.code)) return false;
      if (e.down && !keyHeld_[e.code] && keyWas_[e.code]) return false;
      if (e.down && !keyHeld_[e.code]) changedThisFrame_.push_back(kKeyKey - e.code);
      keyHeld_[e.code] = e.down;
      break;
    case EventKind::Button:
      if (!e.down && began(kButtonKey - e.code)) return false;
      if (e.down && !fedHeld_[e.code] && fedWas_[e.code]) return false;
      if (e.down && !fedHeld_[e.code]) changedThisFrame_.push_back(kButtonKey - e.code);
      fedHeld_[e.code] = e.down;
      break;
    case EventKind::Reset:
      // The slots stay so that readers see Canceled for one frame. The Was arrays are left alone,
      // so whatever was held at the frame start reads as released in this frame.
      for (TouchSlot& s : slots_) s.touch.phase = TouchPhase::Canceled;
      mouseHeld_ = {};
      keyHeld_ = {};
      fedHeld_ = {};
      break;
  }
  return true;
}

void Input::OnFrameStart() {
  std::erase_if(slots_, [](const TouchSlot& s) {
    return s.touch.phase == TouchPhase::Ended || s.touch.phase == TouchPhase::Canceled;
  });
  for (TouchSlot& s : slots_) {
    s.touch.phase = TouchPhase::Stationary;
    s.previous = s.touch.position;
  }
  // These copies must come before any event is applied, as the Down and Up readers compare them
  // with the new state. Together with clearing changedThisFrame_ they also let the event that
  // stopped the last frame go through: press, release, press, release of one key fed at once take
  // four frames, one each.
  mouseWas_ = mouseHeld_;
  keyWas_ = keyHeld_;
  fedWas_ = fedHeld_;
  mousePrev_ = mouse_;
  text_.clear();
  changedThisFrame_.clear();
  // While suspended, everything fed is thrown away and a Reset takes its place each frame, so
  // nothing stays held.
  if (suspended_) {
    queue_.clear();
    Event reset{};
    reset.kind = EventKind::Reset;
    queue_.push_back(reset);
  }

  size_t used = 0;
  bool touched = false;
  for (; used < queue_.size(); ++used)
    if (!Apply(queue_[used], touched)) break;
  queue_.erase(queue_.begin(), queue_.begin() + long(used));

  touches_.clear();
  // Built after all events, so each touch appears once with its whole movement for the frame,
  // including those that just ended.
  for (TouchSlot& s : slots_) {
    s.touch.deltaPosition = s.touch.position - s.previous;
    touches_.push_back(s.touch);
  }
}

// --- Reading ---

int Input::touchCount() { return int(touches().size()); }

Touch Input::GetTouch(int index) {
  const auto& t = touches();
  return index >= 0 && index < int(t.size()) ? t[size_t(index)] : Touch{};
}

// The list behind the reference is rebuilt at each frame start; copy it to keep touches for
// longer.
const std::vector<Touch>& Input::touches() {
  Input* in = Instance();
  return in ? in->touches_ : NoTouches();
}

Vec2 Input::mousePosition() {
  Input* in = Instance();
  return in ? in->mouse_ : Vec2{};
}

Vec2 Input::mouseDelta() {
  Input* in = Instance();
  return in ? in->mouse_ - in->mousePrev_ : Vec2{};
}

bool Input::GetMouseButton(int b) {
  Input* in = Instance();
  return in && b >= 0 && b < 3 && in->mouseHeld_[size_t(b)];
}
bool Input::GetMouseButtonDown(int b) {
  Input* in = Instance();
  return in && b >= 0 && b < 3 && in->mouseHeld_[size_t(b)] && !in->mouseWas_[size_t(b)];
}
bool Input::GetMouseButtonUp(int b) {
  Input* in = Instance();
  return in && b >= 0 && b < 3 && !in->mouseHeld_[size_t(b)] && in->mouseWas_[size_t(b)];
}

const std::string& Input::inputString() {
  Input* in = Instance();
  return in ? in->text_ : NoText();
}

bool Input::GetKey(KeyCode k) {
  Input* in = Instance();
  return in && in->keyHeld_[size_t(k)];
}
bool Input::GetKeyDown(KeyCode k) {
  Input* in = Instance();
  return in && in->keyHeld_[size_t(k)] && !in->keyWas_[size_t(k)];
}
bool Input::GetKeyUp(KeyCode k) {
  Input* in = Instance();
  return in && !in->keyHeld_[size_t(k)] && in->keyWas_[size_t(k)];
}

// The arrays are parameters so the same test can run on the current state and on the one at the
// frame start. Edges are taken on the combined result: clicking mouse button 0 while LeftControl
// is already held gives no new GetButtonDown for "Fire1".
bool Input::ButtonHeld(int i, const std::array<bool, kKeyCount>& keys, const std::array<bool, 3>& mouse,
                       const std::array<bool, kButtonCount>& fed) const {
  return fed[size_t(i)] || keys[size_t(kButtonKeys[i])] || (kButtonMouse[i] >= 0 && mouse[size_t(kButtonMouse[i])]);
}

namespace {
int CheckedButton(std::string_view name, int index) {
  if (index < 0) {
    // Remembers the names already reported, so a wrong name asked for every frame logs one error.
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(std::string(name)).second)
      Log::Error("input button \"%.*s\" is not defined", int(name.size()), name.data());
  }
  return index;
}
}  // namespace

bool Input::GetButton(std::string_view name) {
  Input* in = Instance();
  int i = CheckedButton(name, ButtonIndex(name));
  return in && i >= 0 && in->ButtonHeld(i, in->keyHeld_, in->mouseHeld_, in->fedHeld_);
}
bool Input::GetButtonDown(std::string_view name) {
  Input* in = Instance();
  int i = CheckedButton(name, ButtonIndex(name));
  return in && i >= 0 && in->ButtonHeld(i, in->keyHeld_, in->mouseHeld_, in->fedHeld_) &&
         !in->ButtonHeld(i, in->keyWas_, in->mouseWas_, in->fedWas_);
}
bool Input::GetButtonUp(std::string_view name) {
  Input* in = Instance();
  int i = CheckedButton(name, ButtonIndex(name));
  return in && i >= 0 && !in->ButtonHeld(i, in->keyHeld_, in->mouseHeld_, in->fedHeld_) &&
         in->ButtonHeld(i, in->keyWas_, in->mouseWas_, in->fedWas_);
}

// Opposite keys cancel and doubled ones are clamped: RightArrow with D sums to 2 and returns 1, D
// with A returns 0. The mouse axes return the frame's movement unclamped, and an unknown name
// gives 0 without a log entry.
float Input::GetAxisRaw(std::string_view name) {
  auto key = [](KeyCode k) { return GetKey(k) ? 1.0f : 0.0f; };
  if (name == "Horizontal")
    return std::clamp(key(KeyCode::RightArrow) + key(KeyCode::D) - key(KeyCode::LeftArrow) - key(KeyCode::A), -1.0f,
                      1.0f);
  if (name == "Vertical")
    return std::clamp(key(KeyCode::UpArrow) + key(KeyCode::W) - key(KeyCode::DownArrow) - key(KeyCode::S), -1.0f, 1.0f);
  if (name == "Mouse X") return mouseDelta().x;
  if (name == "Mouse Y") return mouseDelta().y;
  return 0;
}

// --- Feeding ---

void Input::FeedTouchDown(int64_t source, Vec2 p) { Push({EventKind::TouchDown, source, p, 0, true, {}}); }
void Input::FeedTouchMove(int64_t source, Vec2 p) { Push({EventKind::TouchMove, source, p, 0, false, {}}); }
void Input::FeedTouchUp(int64_t source, Vec2 p) { Push({EventKind::TouchUp, source, p, 0, false, {}}); }
void Input::FeedMousePosition(Vec2 p) { Push({EventKind::MousePos, 0, p, 0, false, {}}); }
void Input::FeedMouseButton(int button, bool down) { Push({EventKind::MouseButton, 0, {}, button, down, {}}); }
// The text is copied into the event, so the caller's buffer need not last until the next frame
// start.
void Input::FeedText(std::string_view text) { Push({EventKind::Text, 0, {}, 0, false, std::string(text)}); }
void Input::FeedKey(KeyCode key, bool down) { Push({EventKind::Key, 0, {}, int(key), down, {}}); }
// False means the name is unknown and nothing was queued. True says only that the name is known,
// as Push drops the event when there is no world.
bool Input::FeedButton(std::string_view name, bool down) {
  int i = ButtonIndex(name);
  if (i < 0) return false;
  Push({EventKind::Button, 0, {}, i, down, {}});
  return true;
}
void Input::FeedReset() { Push({EventKind::Reset, 0, {}, 0, false, {}}); }

}  // namespace vesper
