// The window's input devices as the game sees them. Fingers and the mouse go to the input
// service, which hands them to the UI's pointer path exactly as the headless `tap` does; typed
// text and keys go there too. Held movement keys and game controller sticks have no pointer of
// their own, so they hold a finger of their own on the on-screen joystick and the touch look
// field; controller buttons and Escape press the on-screen buttons they stand for. On menu
// screens a controller also stands for the keys: the d-pad and left stick are the arrows, A is
// Return and B or Back is Escape, which the menus' key handling reads.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

union SDL_Event;

namespace vesper {
class World;
class SceneObject;
}  // namespace vesper

namespace vesper::app {

/// The mappings from device values to game input, apart from any device.
namespace input_map {

/// Stick travel (of 1) that reads as zero, so a worn stick does not walk the player.
constexpr float kStickDeadZone = 0.2f;
/// Look speed of a fully deflected right stick, in screen pixels per second.
constexpr float kStickLookSpeed = 900;

/// Held direction keys → a joystick vector: each axis -1, 0 or 1, length 1 on diagonals.
Vec2 KeysToStick(bool up, bool down, bool left, bool right);
/// A controller stick (SDL axis values, y down) → a vector in the unit disc with y up. Inside
/// the dead zone it is zero; beyond it the travel is rescaled to start from zero.
Vec2 StickToVector(int16_t x, int16_t y, float deadZone = kStickDeadZone);
/// Joystick vectors from keys and sticks added together, no longer than 1.
Vec2 CombineSticks(Vec2 a, Vec2 b);
/// A look stick → pixels to turn by this frame; the square response leaves fine aiming near
/// the centre.
Vec2 StickLookDelta(Vec2 stick, float dt);
/// An SDL key symbol → the input service's key; KeyCode::None for any other key.
KeyCode KeyFromSdl(int32_t sdlKey);
/// Stick travel (of 1) along one direction that reads as that arrow key on menu screens, and
/// the travel below which a held arrow lets go (lower, so a stick resting near the threshold
/// does not press the arrow again and again).
constexpr float kStickArrowPress = 0.5f;
constexpr float kStickArrowRelease = 0.3f;
/// A controller button → the key it stands for on menu screens: the d-pad the arrows, A
/// Return (press the focused button), B and Back Escape (back out); KeyCode::None for the rest.
KeyCode MenuKeyFromPadButton(int sdlButton);
/// The arrow key a stick stands for on menu screens, given the one it stood for until now
/// (`held`, KeyCode::None at rest): the direction of the larger axis once it passes
/// kStickArrowPress; a held arrow stays until its own direction falls below kStickArrowRelease.
KeyCode StickToMenuArrow(Vec2 stick, KeyCode held);
/// An SDL mouse button (1 left, 2 middle, 3 right) → the input service's (0 left, 1 right,
/// 2 middle); -1 for the others.
int MouseButtonFromSdl(int sdlButton);
/// A window position (origin top-left, y down, in `from` units) → screen pixels of `to` size
/// with the origin bottom-left and y up.
Vec2 WindowToScreen(Vec2 position, Vec2 from, Vec2 to);
/// The point of the rectangle that holds a joystick on it at `v`: just inside the edge at full
/// deflection, so the point still lands on the joystick.
Vec2 JoystickPoint(const Rect& r, Vec2 v);

}  // namespace input_map

class SdlInput {
 public:
  SdlInput();
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  /// One SDL event. Window size in pixels maps positions to the UI's screen coordinates.
  void HandleEvent(const SDL_Event& event, World& world, int windowWidth, int windowHeight);
  /// Once per frame before the world steps: held keys / gamepad sticks → joystick, look, buttons.
  void Update(World& world, float unscaledDt);

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace vesper::app
