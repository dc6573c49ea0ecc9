// The input service: touches, mouse, typed text, a few keys and named buttons, as the game reads
// them during a frame. The window and the playtest scripts push device events in with the Feed
// calls between frames; the service turns them into this frame's state at frame start, the way a
// phone's input system does (a touch begins, moves or rests, and ends; typed text lasts a frame).
//
// The static calls act on the input of World::Current(), which is the world being stepped.
// Screen positions are in pixels with the origin at the bottom-left corner and y up.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace vesper {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;  ///< small number, the lowest free one when the finger went down
  Vec2 position;
  Vec2 deltaPosition;  ///< movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
  None,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Space,
  Return,
  Escape,
  Backspace,
  Tab,
  LeftShift,
  LeftControl,
  LeftAlt,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  Count
};

class Input : public EngineSystem {
 public:
  explicit Input(World& world);
  /// Where World::System<T>() finds it (see VESPER_ENGINE_SYSTEM).
  static const size_t kSystemIndex;
  void OnFrameStart() override;

  // --- Reading (this frame) ---
  static int touchCount();
  /// The i-th current touch in the order the fingers went down; a default touch when out of range.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static Vec2 mousePosition();
  /// Mouse movement since the previous frame.
  static Vec2 mouseDelta();
  /// 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  /// Text typed since the previous frame.
  static const std::string& inputString();
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  /// Named buttons: "Fire1" (left control, left mouse), "Fire2" (left alt, right mouse), "Fire3"
  /// (left shift, middle mouse), "Jump" (space), "Submit" (return), "Cancel" (escape). An unknown
  /// name reads false and logs one error.
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  /// "Horizontal" and "Vertical" from the arrows and WASD (-1, 0 or 1); "Mouse X" and "Mouse Y"
  /// the mouse movement of this frame in pixels. Unknown names read 0.
  static float GetAxisRaw(std::string_view name);
  static bool IsButtonName(std::string_view name);

  // --- Feeding (between frames; applied at the next frame start) ---
  /// `source` is the device's own finger id; the touch gets the lowest free fingerId.
  static void FeedTouchDown(int64_t source, Vec2 position);
  static void FeedTouchMove(int64_t source, Vec2 position);
  static void FeedTouchUp(int64_t source, Vec2 position);
  static void FeedMousePosition(Vec2 position);
  static void FeedMouseButton(int button, bool down);
  static void FeedText(std::string_view text);
  static void FeedKey(KeyCode key, bool down);
  /// Holds or releases a named button directly (scripts, on-screen buttons). False for an
  /// unknown name.
  static bool FeedButton(std::string_view name, bool down);
  /// Forgets every touch, button and key (the app lost focus).
  static void FeedReset();

  /// While suspended (something of the platform covers the game, e.g. a full-screen advert) each
  /// frame drops what was fed and reads as no touches, buttons or keys; touches held when it
  /// began end as canceled.
  void SetSuspended(bool suspended) { suspended_ = suspended; }
  bool suspended() const { return suspended_; }

  // --- Recording ---
  /// One fed device event, as the Feed calls queue it: what a recording stores. `code` is the
  /// mouse button, the KeyCode or the named button's index (see ButtonName).
  enum class EventKind { TouchDown, TouchMove, TouchUp, MousePos, MouseButton, Text, Key, Button, Reset };
  struct Event {
    EventKind kind;
    int64_t source = 0;
    Vec2 position;
    int code = 0;
    bool down = false;
    std::string text;
  };
  /// Called with every event fed to the current world's input, in feeding order (process-wide;
  /// an empty function stops it).
  static void SetFeedObserver(std::function<void(const Event&)> observer);
  /// Queues a recorded event as its Feed call would (seen by the observer too).
  static void FeedEvent(const Event& e);
  /// The named button of index `code`; empty out of range.
  static std::string_view ButtonName(int code);
  static int ButtonCode(std::string_view name) { return ButtonIndex(name); }

 private:
  /// The input of World::Current(); nullptr without a world.
  static Input* Instance();
  struct TouchSlot {
    Touch touch;
    int64_t source = 0;
    Vec2 previous;
  };
  static constexpr int kButtonCount = 6;
  static constexpr int kKeyCount = int(KeyCode::Count);

  static void Push(Event e);
  static int ButtonIndex(std::string_view name);
  bool ButtonHeld(int index, const std::array<bool, kKeyCount>& keys, const std::array<bool, 3>& mouse,
                  const std::array<bool, kButtonCount>& fed) const;
  bool Apply(const Event& e, bool& touchedThisFrame);

  std::vector<Event> queue_;
  std::vector<TouchSlot> slots_;
  std::vector<Touch> touches_;
  Vec2 mouse_, mousePrev_;
  std::array<bool, 3> mouseHeld_{}, mouseWas_{};
  std::array<bool, kKeyCount> keyHeld_{}, keyWas_{};
  std::array<bool, kButtonCount> fedHeld_{}, fedWas_{};
  std::string text_;
  bool suspended_ = false;
  std::vector<int64_t> changedThisFrame_;  // touch sources / mouse (-1) that began this frame
};

}  // namespace vesper
