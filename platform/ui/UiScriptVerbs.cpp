// The UI and input playtest verbs (see UiScriptVerbs.h and docs/playtest-scripts.md).
#include "platform/ui/UiScriptVerbs.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/script/ScriptVerbs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace vesper {

namespace {

// Device finger ids the scripts use; far from anything a window reports for real fingers.
constexpr int64_t kTapFinger = 900000001, kLookFinger = 900000002, kMoveFinger = 900000003, kDragFinger = 900000004;

// The whole string has to be a number: "1.5" passes, while "1.5s" fails because parsing stops
// before the end. Infinity, NaN and numbers too large for a float are refused too. `out` may be
// overwritten even on failure.
bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

// The shown object's screen rectangle, or false with the reason in `found`.
bool ScreenRectOf(SceneObject& obj, const std::string& query, Rect& out, std::string& expected, std::string& found) {
  // Filled in before the check, so it is set on success as well.
  expected = query + " shown on screen";
  return ShownScreenRect(obj, out, found);
}

// The first shown object carrying a component of one of the named types.
SceneObject* FindShownWith(World& w, std::initializer_list<const char*> typeNames) {
  SceneObject* found = nullptr;
  // The callback returns true to go on to the next object and false to stop. Objects are the outer
  // loop, so the earliest object with any of the types wins, whatever the order of the names.
  w.ForEachObject([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return true;
    for (const char* t : typeNames)
      if (Component* c = o.GetComponent(t); c && c->enabled()) {
        found = &o;
        return false;
      }
    return true;
  });
  return found;
}

// Turns a script's object query into an object. On null, `expected` and `found` are already
// filled, so a verb can simply return false.
SceneObject* Resolve(ScriptContext& ctx, const std::string& query, std::string& expected, std::string& found) {
  std::string err;
  SceneObject* o = ResolveObjectQuery(ctx.world(), query, &err);
  if (!o) {
    expected = "an object " + query;
    // The resolver's own message is preferred; "none" stands in when it gave no reason.
    found = err.empty() ? "none" : err;
  }
  return o;
}

// Runs `seconds` of frames with the finger moving from `from` to `to`, ending exactly at `to`;
// there it rests `hold` seconds (at least a frame) before it lifts.
void DragOver(ScriptContext& ctx, int64_t finger, Vec2 from, Vec2 to, float seconds, float hold = 0) {
  // The press gets a frame of its own, so it is handled at `from` before any movement arrives.
  Input::FeedTouchDown(finger, from);
  ctx.RunFrame();
  float dt = ctx.world().time().unscaledDeltaTime;
  if (seconds > 0)
    ctx.RunFrames(seconds, [&](float elapsed) {
      // Aims for where the finger should be one frame further on: with 1 second, frames of 0.1 and
      // 0.4 elapsed, k is 0.5, halfway. The cap keeps the last step from overshooting, and a zero
      // frame time goes straight to the end.
      float k = dt > 0 ? std::min((elapsed + dt) / seconds, 1.0f) : 1.0f;
      Input::FeedTouchMove(finger, from + (to - from) * k);
    });
  // Lands on `to` exactly, however the frames divided the time; with zero seconds this is the only
  // move.
  Input::FeedTouchMove(finger, to);
  ctx.RunFrame();
  if (hold > 0) ctx.RunFrames(hold, {});
  Input::FeedTouchUp(finger, to);
  // Lets the game handle the lift before the script's next verb runs.
  ctx.RunFrame();
}

using Args = std::vector<std::string>;

void RegisterTap() {
  ScriptVerbs::Register(
      {"tap", "tap OBJECT", 1, 1, [](ScriptContext& ctx, const Args& a, std::string& ex, std::string& fd) {
         SceneObject* o = Resolve(ctx, a[0], ex, fd);
         Rect r;
         // The null test comes first, since ScreenRectOf takes a reference; both failures have
         // already written their messages.
         if (!o || !ScreenRectOf(*o, a[0], r, ex, fd)) return false;
         // Press and release where the object is: whatever lies on top there gets it.
         Input::FeedTouchDown(kTapFinger, r.center());
         // Press and release are fed in separate frames, so the game sees the finger down before
         // it sees it lift.
         ctx.RunFrame();
         Input::FeedTouchUp(kTapFinger, r.center());
         ctx.RunFrame();
         return true;
       }});
}

void RegisterLook() {
  ScriptVerbs::Register(
      {"look", "look DX DY SECONDS", 3, 3, [](ScriptContext& ctx, const Args& a, std::string& ex, std::string& fd) {
         float dx, dy, s;
         // The sign of SECONDS is tested only after all three have parsed, so `s` is never read
         // unset.
         if (!ParseFloat(a[0], dx) || !ParseFloat(a[1], dy) || !ParseFloat(a[2], s) || s < 0) {
           ex = "look DX DY SECONDS with numbers and SECONDS >= 0";
           fd = a[0] + " " + a[1] + " " + a[2];
           return false;
         }
         // Either kind of look field will do; the first shown object carrying one is used.
         SceneObject* field = FindShownWith(ctx.world(), {"TouchLookField", "FixedTouchField"});
         Rect r;
         if (!field) {
           ex = "a shown touch look field";
           fd = "none";
           return false;
         }
         if (!ScreenRectOf(*field, field->Path(), r, ex, fd)) return false;
         // DX and DY are screen pixels from the field's centre, so a long look may end outside the
         // field's rectangle.
         DragOver(ctx, kLookFinger, r.center(), r.center() + Vec2{dx, dy}, s);
         return true;
       }});
}

void RegisterMove() {
  ScriptVerbs::Register(
      {"move", "move X Y SECONDS", 3, 3, [](ScriptContext& ctx, const Args& a, std::string& ex, std::string& fd) {
         float x, y, s;
         if (!ParseFloat(a[0], x) || !ParseFloat(a[1], y) || !ParseFloat(a[2], s) || s < 0) {
           ex = "move X Y SECONDS with numbers and SECONDS >= 0";
           fd = a[0] + " " + a[1] + " " + a[2];
           return false;
         }
         SceneObject* stick = FindShownWith(ctx.world(), {"FixedJoystick"});
         Rect r;
         if (!stick) {
           ex = "a shown joystick";
           fd = "none";
           return false;
         }
         if (!ScreenRectOf(*stick, stick->Path(), r, ex, fd)) return false;
         Vec2 v{x, y};
         // Shortened to length 1 only when longer: 3 4 becomes 0.6 0.8, while 0.5 0 stays a half
         // deflection.
         if (v.Length() > 1) v = v.Normalized();
         // Just inside the edge, so a full deflection still lands on the joystick.
         Vec2 half = r.size() * 0.5f * 0.999f;
         // On a 200 by 200 pixel joystick `half` is 99.9, so a deflection of 1 0 presses 99.9
         // pixels right of the centre.
         Vec2 p = r.center() + Vec2{v.x * half.x, v.y * half.y};
         Input::FeedTouchDown(kMoveFinger, p);
         // Zero SECONDS is raised to a tiny positive time, so the time asked for is never empty.
         // The finger is pressed at its final place, without a drag from the centre.
         ctx.RunFrames(std::max(s, 1e-6f), {});
         Input::FeedTouchUp(kMoveFinger, p);
         ctx.RunFrame();
         return true;
       }});
}

void RegisterType() {
  ScriptVerbs::Register({"type", "type TEXT", 1, -1, [](ScriptContext& ctx, const Args& a, std::string&, std::string&) {
                           std::string text;
                           // The arguments are joined again with single spaces: New and Game are
                           // typed as "New Game".
                           for (size_t i = 0; i < a.size(); ++i) text += (i ? " " : "") + a[i];
                           Input::FeedText(text);
                           ctx.RunFrame();
                           return true;
                         }});
}

// Only feeds the button's new state: it runs no frame, and the verb does not let go by itself, so
// a script writes "hold Fire1 off" when it is done.
void RegisterHold() {
  ScriptVerbs::Register(
      {"hold", "hold NAME on|off", 2, 2, [](ScriptContext&, const Args& a, std::string& ex, std::string& fd) {
         if (a[1] != "on" && a[1] != "off") {
           ex = "on or off";
           fd = a[1];
           return false;
         }
         // The input system decides which names exist; the names in the message are a copy to keep
         // in step with it.
         if (!Input::FeedButton(a[0], a[1] == "on")) {
           ex = "an input button name (Fire1, Fire2, Fire3, Jump, Submit, Cancel)";
           fd = a[0];
           return false;
         }
         return true;
       }});
}

void RegisterDrag() {
  ScriptVerbs::Register({"drag", "drag OBJECT DX DY SECONDS [HOLD]", 4, 5,
                         [](ScriptContext& ctx, const Args& a, std::string& ex, std::string& fd) {
                           // HOLD starts at 0 because the argument is optional; the size test
                           // below comes before a[4] is read.
                           float dx, dy, s, hold = 0;
                           if (!ParseFloat(a[1], dx) || !ParseFloat(a[2], dy) || !ParseFloat(a[3], s) || s < 0 ||
                               (a.size() > 4 && (!ParseFloat(a[4], hold) || hold < 0))) {
                             ex = "drag OBJECT DX DY SECONDS [HOLD] with numbers and SECONDS, HOLD >= 0";
                             fd = a[1] + " " + a[2] + " " + a[3] + (a.size() > 4 ? " " + a[4] : "");
                             return false;
                           }
                           SceneObject* o = Resolve(ctx, a[0], ex, fd);
                           Rect r;
                           if (!o || !ScreenRectOf(*o, a[0], r, ex, fd)) return false;
                           // From the centre: whatever lies on top there (a scroll view's page
                           // or card) takes the finger, as a real swipe would.
                           DragOver(ctx, kDragFinger, r.center(), r.center() + Vec2{dx, dy}, s, hold);
                           return true;
                         }});
}

constexpr const char* kKeyNames = kScriptKeyNames;

void RegisterPress() {
  ScriptVerb verb{"press", "press KEY", 1, 1, [](ScriptContext& ctx, const Args& a, std::string& ex, std::string& fd) {
                    KeyCode k;
                    if (!KeyCodeByName(a[0], k)) {
                      ex = std::string("a key name (") + kKeyNames + ")";
                      fd = a[0];
                      return false;
                    }
                    // Down for one frame, up for one: what a quick key press (or a gamepad
                    // button the window maps to this key) gives a screen.
                    Input::FeedKey(k, true);
                    ctx.RunFrame();
                    Input::FeedKey(k, false);
                    ctx.RunFrame();
                    return true;
                  }};
  // Checks the key name from the arguments alone, with no script context; an empty string means it
  // is good. The verb looks the name up again when it runs.
  verb.check = [](const Args& a) {
    KeyCode k;
    return KeyCodeByName(a[0], k) ? std::string() : "unknown key \"" + a[0] + "\" (" + kKeyNames + ")";
  };
  ScriptVerbs::Register(std::move(verb));
}

void RegisterAim() {
  ScriptVerbs::Register(
      {"aim", "aim OBJECT", 1, 1, [](ScriptContext& ctx, const Args& a, std::string& ex, std::string& fd) {
         SceneObject* o = Resolve(ctx, a[0], ex, fd);
         if (!o) return false;
         // The controller is found and called by name through the registry, so this file needs no
         // header of the game's player code.
         SceneObject* player = FindShownWith(ctx.world(), {"FirstPersonController"});
         if (!player) {
           ex = "a shown first-person controller";
           fd = "none";
           return false;
         }
         std::string err;
         // Aims at the position of the object's transform, not at a screen rectangle, so the
         // target need not be on a canvas. No frame is run here.
         Value target(o->transform().position());
         if (Registry::CallOn(*player, "FirstPersonController", "LookAt", target, &err) != Registry::CallResult::Ok) {
           ex = "the controller to turn";
           fd = err;
           return false;
         }
         return true;
       }});
}

void RegisterInteractableChecks() {
  // Registers two verbs from one body. `want` is captured by value, because the lambdas are called
  // after the loop variable is gone.
  for (bool want : {true, false}) {
    std::string kind = want ? "interactable" : "notinteractable";
    ScriptVerbs::Register({"expect " + kind, "expect " + kind + " OBJECT", 1, 1,
                           [want](ScriptContext& ctx, const Args& a, std::string& ex, std::string& fd) {
                             SceneObject* o = Resolve(ctx, a[0], ex, fd);
                             if (!o) return false;
                             auto* s = o->GetComponent<Selectable>();
                             ex = a[0] + (want ? " interactable" : " not interactable");
                             if (!s) return fd = "no button, slider or drop-down on it", false;
                             // Looks at the switch alone, not at IsInteractable, so a hidden or
                             // disabled control can still count as interactable.
                             if (s->interactable() == want) return true;
                             fd = want ? "not interactable" : "interactable";
                             return false;
                           }});
  }
}

}  // namespace

// Tests go from the object outwards to its canvas, and the first that fails gives the reason.
// `out` is written before the test for emptiness, so it means something only when true is
// returned.
bool ShownScreenRect(SceneObject& obj, Rect& out, std::string& why) {
  if (!obj.activeInHierarchy()) return why = "it is hidden", false;
  auto* rt = obj.GetComponent<RectTransform>();
  if (!rt) return why = "it has no RectTransform", false;
  auto layout = rt->Layout();
  Canvas* canvas = rt->canvas();
  // Both are tested before use: the canvas is dereferenced on the next line and the layout after
  // it.
  if (!layout || !canvas) return why = "it is not on a canvas", false;
  if (!canvas->isActiveAndEnabled()) return why = "its canvas is off", false;
  out = layout->Screen();
  if (out.width() <= 0 || out.height() <= 0) return why = "an empty rectangle", false;
  return true;
}

// Names are matched exactly, so a lowercase letter is refused, and `out` is left alone when
// nothing matches.
bool KeyCodeByName(std::string_view name, KeyCode& out) {
  static const std::pair<const char*, KeyCode> kNames[] = {
      {"Up", KeyCode::UpArrow},       {"Down", KeyCode::DownArrow},      {"Left", KeyCode::LeftArrow},
      {"Right", KeyCode::RightArrow}, {"Return", KeyCode::Return},       {"Escape", KeyCode::Escape},
      {"Tab", KeyCode::Tab},          {"Backspace", KeyCode::Backspace}, {"Space", KeyCode::Space},
  };
  for (const auto& [n, k] : kNames)
    if (name == n) return out = k, true;
  // Digits and letters are reached by offset, which relies on their key codes being consecutive:
  // "D" is KeyCode::A plus 3.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return out = KeyCode(int(KeyCode::Alpha0) + (name[0] - '0')), true;
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
    return out = KeyCode(int(KeyCode::A) + (name[0] - 'A')), true;
  return false;
}

void RegisterUiScriptVerbs() {
  // "tap" stands for the whole set, so a second call adds nothing. If another module registered a
  // verb of that name first, none of these would be added.
  if (ScriptVerbs::Find("tap")) return;
  RegisterTap();
  RegisterLook();
  RegisterMove();
  RegisterType();
  RegisterHold();
  RegisterDrag();
  RegisterPress();
  RegisterAim();
  RegisterInteractableChecks();
}

}  // namespace vesper
