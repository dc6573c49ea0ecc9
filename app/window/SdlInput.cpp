// SDL touch, mouse, keyboard and game controller events → the input service (see SdlInput.h).
#include "app/window/SdlInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>
#include <vector>

#include "gameplay/GameManager.h"
#include "platform/core/CallbackList.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/packages/FixedJoystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace vesper::app {

// ---------------------------------------------------------------------------------------------
// Mappings

namespace input_map {

Vec2 KeysToStick(bool up, bool down, bool left, bool right) {
  Vec2 v{float(right) - float(left), float(up) - float(down)};
  return v.Length() > 1 ? v.Normalized() : v;
}

Vec2 StickToVector(int16_t x, int16_t y, float deadZone) {
  // SDL's range is -32768..32767; the extra step on the negative side is clamped away.
  Vec2 v{std::max(-1.0f, float(x) / 32767.0f), -std::max(-1.0f, float(y) / 32767.0f)};
  float len = v.Length();
  if (len <= deadZone || deadZone >= 1) return {};
  float scaled = std::min(1.0f, (len - deadZone) / (1 - deadZone));
  return v * (scaled / len);
}

Vec2 CombineSticks(Vec2 a, Vec2 b) {
  Vec2 v = a + b;
  return v.Length() > 1 ? v.Normalized() : v;
}

Vec2 StickLookDelta(Vec2 stick, float dt) { return stick * (stick.Length() * kStickLookSpeed * std::max(0.0f, dt)); }

KeyCode KeyFromSdl(int32_t key) {
  if (key >= SDLK_0 && key <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (key - SDLK_0));
  if (key >= SDLK_a && key <= SDLK_z) return KeyCode(int(KeyCode::A) + (key - SDLK_a));
  switch (key) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
  }
}

KeyCode MenuKeyFromPadButton(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::UpArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::DownArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::LeftArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::RightArrow;
    case SDL_CONTROLLER_BUTTON_A: return KeyCode::Return;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK: return KeyCode::Escape;
    default: return KeyCode::None;
  }
}

KeyCode StickToMenuArrow(Vec2 v, KeyCode held) {
  auto along = [&](KeyCode k) {
    switch (k) {
      case KeyCode::UpArrow: return v.y;
      case KeyCode::DownArrow: return -v.y;
      case KeyCode::LeftArrow: return -v.x;
      case KeyCode::RightArrow: return v.x;
      default: return 0.0f;
    }
  };
  if (held != KeyCode::None && along(held) >= kStickArrowRelease) return held;
  KeyCode k = std::fabs(v.x) >= std::fabs(v.y) ? (v.x >= 0 ? KeyCode::RightArrow : KeyCode::LeftArrow)
                                               : (v.y >= 0 ? KeyCode::UpArrow : KeyCode::DownArrow);
  return along(k) >= kStickArrowPress ? k : KeyCode::None;
}

int MouseButtonFromSdl(int button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

Vec2 WindowToScreen(Vec2 p, Vec2 from, Vec2 to) {
  if (from.x <= 0 || from.y <= 0) return {p.x, to.y - p.y};
  return {p.x * to.x / from.x, to.y - p.y * to.y / from.y};
}

Vec2 JoystickPoint(const Rect& r, Vec2 v) {
  if (v.Length() > 1) v = v.Normalized();
  Vec2 half = r.size() * (0.5f * 0.999f);
  return r.center() + Vec2{v.x * half.x, v.y * half.y};
}

}  // namespace input_map

using namespace input_map;

// ---------------------------------------------------------------------------------------------
// State

namespace {

// Device ids of the fingers the keys and sticks hold; real SDL finger ids are folded below them.
constexpr int64_t kMoveFinger = 910000001, kLookFinger = 910000002;
constexpr int64_t kRealFingerLimit = 900000000;
// A look finger this far from where it went down is lifted and put back: screen positions stay
// small enough for float precision however long the player turns one way.
constexpr float kLookFingerReach = 20000;

enum class ButtonAction { Interact, Use, Throw, Pause };

// A finger pressed by code on one UI element. `target` tells when the scene under it changed.
struct HeldFinger {
  explicit HeldFinger(int64_t id) : source(id) {}
  int64_t source;
  bool down = false;
  ObjectRef target;
  Vec2 position, pressPosition;
};

struct Pad {
  SDL_GameController* handle = nullptr;  // null for events from a controller we did not open
  std::array<int16_t, SDL_CONTROLLER_AXIS_MAX> axes{};
  std::vector<KeyCode> keysDown;  // menu keys its buttons hold, let go when it is unplugged
};

// Shown on a switched-on canvas and pressable: what a finger could tap.
bool Pressable(Button* b) {
  if (!b || !b->IsInteractable()) return false;
  auto* rt = b->GetComponent<RectTransform>();
  Canvas* c = rt ? rt->canvas() : nullptr;
  return c && c->isActiveAndEnabled();
}

// Whether `o` is shown with an enabled component of one of these types on a switched-on canvas,
// with a screen rect (set in `rect`) a finger could land in.
bool ShownWith(SceneObject& o, std::initializer_list<const char*> typeNames, Rect& rect) {
  if (!o.activeInHierarchy()) return false;
  for (const char* t : typeNames)
    if (Component* c = o.GetComponent(t); c && c->enabled()) {
      auto* rt = o.GetComponent<RectTransform>();
      Canvas* canvas = rt ? rt->canvas() : nullptr;
      if (!canvas || !canvas->isActiveAndEnabled()) continue;
      rect = rt->ScreenRect();
      if (rect.width() <= 0 || rect.height() <= 0) continue;
      return true;
    }
  return false;
}

// The first object ShownWith those types, and its screen rect.
SceneObject* FindShownWith(World& w, std::initializer_list<const char*> typeNames, Rect& rect) {
  SceneObject* found = nullptr;
  w.ForEachObject([&](SceneObject& o) {
    if (!ShownWith(o, typeNames, rect)) return true;
    found = &o;
    return false;
  });
  return found;
}

// What a held finger works: the element it holds while that still qualifies, else the first
// one shown. The scene is walked only when the finger has nothing to hold.
SceneObject* HeldOrFirstShownWith(World& w, const HeldFinger& f, std::initializer_list<const char*> typeNames,
                                  Rect& rect) {
  if (SceneObject* held = f.down ? f.target.Get() : nullptr; held && ShownWith(*held, typeNames, rect)) return held;
  return FindShownWith(w, typeNames, rect);
}

// A point in `r` where a press reaches `target` (nothing else lies on top there), trying the
// centre first. False when the element is covered everywhere we look.
bool ReachablePoint(World& w, SceneObject& target, const Rect& r, Vec2 preferred, Vec2& out) {
  UiSystem& ui = w.System<UiSystem>();
  auto reaches = [&](Vec2 p) { return FindHandler<PointerDownHandler>(ui.Raycast(p)) == &target; };
  if (reaches(preferred)) return out = preferred, true;
  constexpr int kSteps = 6;
  for (int j = 0; j < kSteps; ++j)
    for (int i = 0; i < kSteps; ++i) {
      Vec2 p{r.min.x + r.width() * (float(i) + 0.5f) / kSteps, r.min.y + r.height() * (float(j) + 0.5f) / kSteps};
      if (reaches(p)) return out = p, true;
    }
  return false;
}

// The first pressable button whose scene binding calls `operation` and that a finger could
// reach: one lying under a panel's backdrop (the pause button behind the win panel) is left
// alone, as a tap could not press it either.
Button* FindButtonCalling(World& w, std::string_view operation) {
  for (Button* b : w.FindComponents<Button>()) {
    if (!Pressable(b)) continue;
    for (const PersistentCall& call : b->onClick.persistentCalls()) {
      if (call.operation != operation) continue;
      Rect r = b->GetComponent<RectTransform>()->ScreenRect();
      Vec2 p;
      if (r.width() > 0 && r.height() > 0 && ReachablePoint(w, b->object(), r, r.center(), p)) return b;
    }
  }
  return nullptr;
}

void Press(HeldFinger& f, SceneObject& target, Vec2 p) {
  Input::FeedTouchDown(f.source, p);
  f.down = true;
  f.target = &target;
  f.position = f.pressPosition = p;
}

void Lift(HeldFinger& f) {
  if (f.down) Input::FeedTouchUp(f.source, f.position);
  f.down = false;
  f.target = nullptr;
}

}  // namespace

struct SdlInput::State {
  bool controllerSubsystem = false;
  // Movement keys by their place on the keyboard (scancode), the same on every layout.
  std::array<bool, 8> moveKeys{};  // W, S, A, D, Up, Down, Left, Right
  std::map<SDL_JoystickID, Pad> pads;
  std::vector<ButtonAction> pending;
  HeldFinger move{kMoveFinger}, look{kLookFinger};
  KeyCode stickArrow = KeyCode::None;  // the arrow the left sticks hold for the menus

  Vec2 KeyStick() const {
    return KeysToStick(moveKeys[0] || moveKeys[4], moveKeys[1] || moveKeys[5], moveKeys[2] || moveKeys[6],
                       moveKeys[3] || moveKeys[7]);
  }
  Vec2 PadStick(SDL_GameControllerAxis x, SDL_GameControllerAxis y) const {
    Vec2 sum;
    for (const auto& [id, pad] : pads)
      sum = CombineSticks(sum, StickToVector(pad.axes[size_t(x)], pad.axes[size_t(y)]));
    return sum;
  }
  void Forget() {
    moveKeys = {};
    move.down = look.down = false;
    move.target = look.target = nullptr;
    stickArrow = KeyCode::None;  // the reset let go of it
    for (auto& [id, pad] : pads) pad.keysDown.clear();
  }
  void OpenPad(int deviceIndex) {
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
      Log::Warning("gamepad %d could not be opened: %s", deviceIndex, SDL_GetError());
      return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    if (pads.count(id) && pads[id].handle) {
      SDL_GameControllerClose(gc);  // already open (SDL reports the ones present at start twice)
      return;
    }
    pads[id].handle = gc;
    const char* name = SDL_GameControllerName(gc);
    Log::Info("gamepad connected: %s", name ? name : "unnamed");
  }
  void ClosePad(SDL_JoystickID id) {
    auto it = pads.find(id);
    if (it == pads.end()) return;
    if (it->second.handle) SDL_GameControllerClose(it->second.handle);
    for (KeyCode k : it->second.keysDown) Input::FeedKey(k, false);
    pads.erase(it);
  }
};

SdlInput::SdlInput() : s_(std::make_unique<State>()) {
  // Without controller support (no joystick devices on the machine) the rest still works.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
    s_->controllerSubsystem = true;
  else
    Log::Warning("gamepads unavailable: %s", SDL_GetError());
}

SdlInput::~SdlInput() {
  for (auto& [id, pad] : s_->pads)
    if (pad.handle) SDL_GameControllerClose(pad.handle);
  s_->pads.clear();
  if (s_->controllerSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// ---------------------------------------------------------------------------------------------
// Events

void SdlInput::HandleEvent(const SDL_Event& e, World& world, int windowWidth, int windowHeight) {
  (void)world;  // the feed calls reach the input of the world being stepped
  Vec2 pixels{float(windowWidth), float(windowHeight)};
  // Mouse positions come in window units, which differ from pixels on high-density screens.
  auto mousePoint = [&](int x, int y, uint32_t windowId) {
    Vec2 units = pixels;
    if (SDL_Window* win = SDL_GetWindowFromID(windowId)) {
      int w = 0, h = 0;
      SDL_GetWindowSize(win, &w, &h);
      if (w > 0 && h > 0) units = {float(w), float(h)};
    }
    return WindowToScreen({float(x), float(y)}, units, pixels);
  };

  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // SDL's copy of the mouse; the mouse itself comes too
      int64_t source =
          int64_t((uint64_t(e.tfinger.touchId) * 1000003u + uint64_t(e.tfinger.fingerId)) % uint64_t(kRealFingerLimit));
      Vec2 p{e.tfinger.x * pixels.x, (1 - e.tfinger.y) * pixels.y};
      if (e.type == SDL_FINGERDOWN)
        Input::FeedTouchDown(source, p);
      else if (e.type == SDL_FINGERMOTION)
        Input::FeedTouchMove(source, p);
      else
        Input::FeedTouchUp(source, p);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // SDL's copy of a finger
      Input::FeedMousePosition(mousePoint(e.motion.x, e.motion.y, e.motion.windowID));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int button = MouseButtonFromSdl(e.button.button);
      if (button < 0) break;
      Input::FeedMousePosition(mousePoint(e.button.x, e.button.y, e.button.windowID));
      Input::FeedMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_TEXTINPUT: Input::FeedText(e.text.text); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      if (down && e.key.repeat) break;
      if (KeyCode k = KeyFromSdl(e.key.keysym.sym); k != KeyCode::None) Input::FeedKey(k, down);
      static constexpr SDL_Scancode kMoveScancodes[] = {SDL_SCANCODE_W,    SDL_SCANCODE_S,    SDL_SCANCODE_A,
                                                        SDL_SCANCODE_D,    SDL_SCANCODE_UP,   SDL_SCANCODE_DOWN,
                                                        SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT};
      for (size_t i = 0; i < std::size(kMoveScancodes); ++i)
        if (e.key.keysym.scancode == kMoveScancodes[i]) s_->moveKeys[i] = down;
      if (down && e.key.keysym.sym == SDLK_ESCAPE) s_->pending.push_back(ButtonAction::Pause);
      break;
    }
    case SDL_WINDOWEVENT:
      // Keys and fingers released while another window has focus never report their release.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        Input::FeedReset();
        s_->Forget();
      }
      break;
    case SDL_CONTROLLERDEVICEADDED: s_->OpenPad(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: s_->ClosePad(SDL_JoystickID(e.cdevice.which)); break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) s_->pads[e.caxis.which].axes[e.caxis.axis] = e.caxis.value;
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      // The menus read the keys these stand for; in a level nothing reads them, and the
      // buttons press the level's own controls below.
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (KeyCode k = MenuKeyFromPadButton(e.cbutton.button); k != KeyCode::None) {
        std::vector<KeyCode>& held = s_->pads[e.cbutton.which].keysDown;
        auto at = std::find(held.begin(), held.end(), k);
        if (down && at == held.end()) held.push_back(k);
        if (!down && at != held.end()) held.erase(at);
        Input::FeedKey(k, down);
      }
      if (!down) break;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: s_->pending.push_back(ButtonAction::Interact); break;
        case SDL_CONTROLLER_BUTTON_X: s_->pending.push_back(ButtonAction::Use); break;
        case SDL_CONTROLLER_BUTTON_B: s_->pending.push_back(ButtonAction::Throw); break;
        case SDL_CONTROLLER_BUTTON_BACK:  // backs out of a level's panel as Escape does
        case SDL_CONTROLLER_BUTTON_START: s_->pending.push_back(ButtonAction::Pause); break;
        default: break;
      }
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Per frame

void SdlInput::Update(World& world, float unscaledDt) {
  State& s = *s_;

  // Button presses wait for here so their callbacks run with the world between frames, in order.
  std::vector<ButtonAction> actions;
  actions.swap(s.pending);
  for (ButtonAction a : actions) {
    Button* target = nullptr;
    if (a == ButtonAction::Pause) {
      // One key both ways: it backs out of the panel on screen (resume, or the refusal of the
      // skip and guidance dialogs, which have no other way out but their buttons), else pauses.
      static constexpr std::string_view kBackOps[] = {"ResumeGame", "DontSkip", "DisableRewardedWarningPanel",
                                                      "DisableRewardedVideoPanel", "PauseGame"};
      for (std::string_view op : kBackOps)
        if ((target = FindButtonCalling(world, op))) break;
    } else if (GameManager* gm = GameManager::instance.Get()) {
      target = a == ButtonAction::Interact ? gm->Interactionbtn.Get()
               : a == ButtonAction::Use    ? gm->UseBtn.Get()
                                           : gm->Throwbtn.Get();
    }
    if (Pressable(target)) target->Press();
  }

  // Menus: the left sticks stand for the arrow keys as well.
  KeyCode arrow = StickToMenuArrow(s.PadStick(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY), s.stickArrow);
  if (arrow != s.stickArrow) {
    if (s.stickArrow != KeyCode::None) Input::FeedKey(s.stickArrow, false);
    if (arrow != KeyCode::None) Input::FeedKey(arrow, true);
    s.stickArrow = arrow;
  }

  // Movement: keys and left sticks hold a finger on the joystick where that deflection lies.
  Vec2 moveVec = CombineSticks(s.KeyStick(), s.PadStick(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY));
  Rect stickRect;
  SceneObject* stick = moveVec == Vec2{} ? nullptr : HeldOrFirstShownWith(world, s.move, {"FixedJoystick"}, stickRect);
  if (s.move.down && (!stick || !(s.move.target == ObjectRef(stick)))) {
    Lift(s.move);  // released, or the joystick went away; a new one is pressed next frame
  } else if (stick) {
    Vec2 p = JoystickPoint(stickRect, moveVec);
    if (!s.move.down) {
      // Where something covers that point, press where the joystick can be reached and slide
      // to the point on the next frames.
      if (ReachablePoint(world, *stick, stickRect, p, p)) {
        Press(s.move, *stick, p);
      }
    } else if (!(p == s.move.position)) {
      Input::FeedTouchMove(s.move.source, p);
      s.move.position = p;
    }
  }

  // Looking: the right stick drags a finger over the look field by its deflection.
  Vec2 lookVec = s.PadStick(SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
  Rect fieldRect;
  SceneObject* field = lookVec == Vec2{}
                           ? nullptr
                           : HeldOrFirstShownWith(world, s.look, {"TouchLookField", "FixedTouchField"}, fieldRect);
  bool tooFar = s.look.down && (s.look.position - s.look.pressPosition).Length() > kLookFingerReach;
  if (s.look.down && (!field || !(s.look.target == ObjectRef(field)) || tooFar)) {
    Lift(s.look);
  } else if (field) {
    if (!s.look.down) {
      Vec2 p;
      if (ReachablePoint(world, *field, fieldRect, fieldRect.center(), p)) {
        Press(s.look, *field, p);
      }
    } else {
      s.look.position += StickLookDelta(lookVec, unscaledDt);
      Input::FeedTouchMove(s.look.source, s.look.position);
    }
  }
}

}  // namespace vesper::app
