// Window devices into the game: the value mappings, and SDL events played into a small UI scene
// (a button, the joystick, the look field) through the same pointer path a tap takes.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/window/SdlInput.h"
#include "gameplay/GameManager.h"
#include "menus/MenuKeys.h"
#include "platform/core/Registry.h"
#include "platform/packages/FixedJoystick.h"
#include "platform/packages/TouchLookField.h"
#include "platform/ui/Button.h"
#include "tests/platform/ui/UiTestKit.h"

using namespace vesper;
using namespace vesper::app;
using namespace vesper::app::input_map;

namespace {

void ExpectVec(Vec2 got, Vec2 want, const std::string& what, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
}

constexpr float kDiag = 0.70710678f;

}  // namespace

TEST(InputMapping, KeysAndSticksBecomeJoystickVectors) {
  struct KeyCase {
    bool up, down, left, right;
    Vec2 want;
  } keys[] = {
      {true, false, false, false, {0, 1}},  {false, true, false, true, {kDiag, -kDiag}},
      {true, true, false, false, {0, 0}},   {true, true, true, false, {-1, 0}},
      {false, false, false, false, {0, 0}},
  };
  for (const KeyCase& k : keys)
    ExpectVec(
        KeysToStick(k.up, k.down, k.left, k.right), k.want,
        "keys " + std::to_string(k.up) + std::to_string(k.down) + std::to_string(k.left) + std::to_string(k.right));

  struct StickCase {
    int16_t x, y;
    Vec2 want;
  } sticks[] = {
      {0, -32768, {0, 1}},                    // up on the stick is negative in SDL; the extra step is clamped
      {32767, 0, {1, 0}},                     //
      {5000, -3000, {0, 0}},                  // inside the dead zone
      {int16_t(32767 * 0.6f), 0, {0.5f, 0}},  // the travel past the dead zone starts from zero
      {32767, 32767, {kDiag, -kDiag}},        // corners of the square gate stay in the unit disc
  };
  for (const StickCase& s : sticks)
    ExpectVec(StickToVector(s.x, s.y), s.want, "stick " + std::to_string(s.x) + "," + std::to_string(s.y), 2e-3f);

  ExpectVec(CombineSticks({1, 0}, {0, 1}), {kDiag, kDiag}, "keys and stick together");
  ExpectVec(StickLookDelta({0.5f, 0}, 0.1f), {0.25f * kStickLookSpeed * 0.1f, 0}, "half a stick turns a quarter speed");
}

TEST(InputMapping, PositionsKeysAndMouseButtons) {
  // Window units (top-left, y down) to pixels (bottom-left, y up), here on a double-density screen.
  ExpectVec(WindowToScreen({0, 0}, {640, 360}, {1280, 720}), {0, 720}, "top-left corner");
  ExpectVec(WindowToScreen({320, 90}, {640, 360}, {1280, 720}), {640, 540}, "scaled and flipped");
  ExpectVec(WindowToScreen({10, 20}, {0, 0}, {100, 100}), {10, 80}, "unknown window size: flip only");

  struct {
    int32_t sdl;
    KeyCode want;
  } keys[] = {{SDLK_0, KeyCode::Alpha0},   {SDLK_9, KeyCode::Alpha9},        {SDLK_a, KeyCode::A},
              {SDLK_z, KeyCode::Z},        {SDLK_KP_ENTER, KeyCode::Return}, {SDLK_LALT, KeyCode::LeftAlt},
              {SDLK_RCTRL, KeyCode::None}, {SDLK_F1, KeyCode::None}};
  for (const auto& k : keys) EXPECT_EQ(KeyFromSdl(k.sdl), k.want) << SDL_GetKeyName(k.sdl);

  EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_LEFT), 0);
  EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_RIGHT), 1);  // the one "Fire2" reads
  EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_MIDDLE), 2);
  EXPECT_EQ(MouseButtonFromSdl(SDL_BUTTON_X1), -1);
}

TEST(InputMapping, GamepadStandsForTheMenuKeys) {
  struct {
    SDL_GameControllerButton button;
    KeyCode want;
  } buttons[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::UpArrow},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::DownArrow},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LeftArrow},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::RightArrow},
      {SDL_CONTROLLER_BUTTON_A, KeyCode::Return},
      {SDL_CONTROLLER_BUTTON_B, KeyCode::Escape},
      {SDL_CONTROLLER_BUTTON_BACK, KeyCode::Escape},
      {SDL_CONTROLLER_BUTTON_X, KeyCode::None},
      {SDL_CONTROLLER_BUTTON_START, KeyCode::None},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::None},
  };
  for (const auto& b : buttons)
    EXPECT_EQ(MenuKeyFromPadButton(b.button), b.want) << SDL_GameControllerGetStringForButton(b.button);

  const KeyCode None = KeyCode::None, Up = KeyCode::UpArrow, Down = KeyCode::DownArrow, Left = KeyCode::LeftArrow,
                Right = KeyCode::RightArrow;
  struct {
    Vec2 stick;
    KeyCode held, want;
  } sticks[] = {
      {{0, 0}, None, None},        {{0, 0.49f}, None, None},   // short of the press threshold
      {{0, 0.5f}, None, Up},       {{0, -0.9f}, None, Down},   // y is up, as StickToVector gives it
      {{-0.6f, 0.4f}, None, Left}, {{0.7f, 0.71f}, None, Up},  // the larger axis decides
      {{0, 0.35f}, Up, Up},                                    // held until below the release threshold
      {{0, 0.29f}, Up, None},      {{0.8f, 0.3f}, Up, Up},     // a held arrow wins over a larger axis
      {{0.8f, 0.2f}, Up, Right},   {{0, -0.4f}, Up, None},     // reversing short of the press: at rest
  };
  for (const auto& c : sticks)
    EXPECT_EQ(StickToMenuArrow(c.stick, c.held), c.want)
        << "stick (" << c.stick.x << ", " << c.stick.y << ") held " << int(c.held);
}

namespace {

// Stands in for the gameplay controller's pause operations.
struct PauseProbe : Component {
  static inline std::vector<std::string>* calls = nullptr;
  void PauseGame() { calls->push_back("pause"); }
  void ResumeGame() { calls->push_back("resume"); }
  void DontSkip() { calls->push_back("dont skip"); }
  void DisableRewardedWarningPanel() { calls->push_back("no guidance"); }
  void DisableRewardedVideoPanel() { calls->push_back("guidance failed ok"); }
};

class SdlInputTest : public ::testing::Test {
 protected:
  static constexpr int kW = 1280, kH = 720;
  static constexpr SDL_JoystickID kPad = 7;

  testkit::UiScene ui;
  SdlInput input;
  std::vector<std::string> calls;
  Button* button = nullptr;
  FixedJoystick* stick = nullptr;
  TouchLookField* look = nullptr;

  void SetUp() override {
    Registry::Instance()
        .Register<PauseProbe>("PauseProbe")
        .Op("PauseGame", &PauseProbe::PauseGame)
        .Op("ResumeGame", &PauseProbe::ResumeGame)
        .Op("DontSkip", &PauseProbe::DontSkip)
        .Op("DisableRewardedWarningPanel", &PauseProbe::DisableRewardedWarningPanel)
        .Op("DisableRewardedVideoPanel", &PauseProbe::DisableRewardedVideoPanel);
    PauseProbe::calls = &calls;
    look = &ui.Element("Look", {640, 0}, {640, 720}).AddComponent<TouchLookField>();
    stick = &ui.Panel("Joystick", {100, 100}, {200, 200}).AddComponent<FixedJoystick>();
    // A button over the middle of the look field: window x 900..1020, y 270..390 from the top.
    button = &ui.Panel("Button", {900, 330}, {120, 120}).AddComponent<Button>();
    button->onClick.AddListener([this] { calls.push_back("click"); });
  }
  void TearDown() override { PauseProbe::calls = nullptr; }

  void Send(const SDL_Event& e) { input.HandleEvent(e, ui.world, kW, kH); }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      input.Update(ui.world, testkit::kDt);
      ui.Step();
    }
  }
  // Window positions are pixels from the top-left, as SDL reports them.
  static SDL_Event Finger(uint32_t type, float x, float y, SDL_TouchID device = 3, SDL_FingerID finger = 11) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x / kW;
    e.tfinger.y = y / kH;
    return e;
  }
  static SDL_Event MouseButton(bool down, int button, int x, int y, uint32_t which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = uint8_t(button);
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event MouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  static SDL_Event Key(SDL_Keycode sym, SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
  }
  static SDL_Event Axis(SDL_GameControllerAxis axis, int16_t value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = kPad;
    e.caxis.axis = uint8_t(axis);
    e.caxis.value = value;
    return e;
  }
  static SDL_Event PadButton(SDL_GameControllerButton b, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = kPad;
    e.cbutton.button = uint8_t(b);
    return e;
  }
  // A button on the canvas whose scene binding calls `operation` on the probe.
  Button& BoundButton(const std::string& name, const char* operation, Vec2 corner, SceneObject* parent = nullptr) {
    SceneObject& probe = ui.world.CreateObject(name + "Target");
    probe.AddComponent<PauseProbe>();
    Button& b = ui.Panel(name, corner, {80, 80}, parent).AddComponent<Button>();
    b.onClick.AddPersistentCall({probe.ref(), "PauseProbe", operation, {}, false});
    return b;
  }
};

}  // namespace

TEST_F(SdlInputTest, FingersAndTheMouseTapThroughThePointerPath) {
  Send(Finger(SDL_FINGERDOWN, 960, 280));
  // SDL also reports a finger as a mouse; the copy must not press a second time.
  Send(MouseButton(true, SDL_BUTTON_LEFT, 960, 280, SDL_TOUCH_MOUSEID));
  Frames();
  Send(Finger(SDL_FINGERUP, 960, 280));
  Send(MouseButton(false, SDL_BUTTON_LEFT, 960, 280, SDL_TOUCH_MOUSEID));
  Frames();
  EXPECT_EQ(calls, std::vector<std::string>{"click"});

  // The mouse clicks on its own, and its touch copy from SDL is ignored.
  Send(MouseButton(true, SDL_BUTTON_LEFT, 960, 280));
  Send(Finger(SDL_FINGERDOWN, 960, 280, SDL_MOUSE_TOUCHID));
  Frames();
  Send(MouseButton(false, SDL_BUTTON_LEFT, 960, 280));
  Send(Finger(SDL_FINGERUP, 960, 280, SDL_MOUSE_TOUCHID));
  Frames();
  EXPECT_EQ(calls, (std::vector<std::string>{"click", "click"}));

  // Mirrored in y the point lies off the button: a wrong flip shows here.
  Send(Finger(SDL_FINGERDOWN, 960, 440));
  Frames();
  Send(Finger(SDL_FINGERUP, 960, 440));
  Frames();
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SdlInputTest, MouseDragLooksRightButtonIsFire2AndTextArrives) {
  Send(MouseButton(true, SDL_BUTTON_LEFT, 800, 600));
  Frames();
  Vec2 sum;
  for (int i = 1; i <= 3; ++i) {
    Send(MouseMove(800 + 10 * i, 600 + 5 * i));  // right and down the window
    Frames();
    sum += look->lookDelta();
  }
  ExpectVec(sum, {30, -15}, "look follows the mouse, y up");
  Send(MouseButton(false, SDL_BUTTON_LEFT, 830, 615));
  Frames();
  EXPECT_FALSE(look->pressed());

  Send(MouseButton(true, SDL_BUTTON_RIGHT, 10, 10));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "7");
  Send(text);
  Frames();
  EXPECT_TRUE(Input::GetButton("Fire2"));
  EXPECT_EQ(Input::inputString(), "7");
  Send(MouseButton(false, SDL_BUTTON_RIGHT, 10, 10));
  Frames();
  EXPECT_FALSE(Input::GetButton("Fire2"));
  EXPECT_EQ(Input::inputString(), "");
}

TEST_F(SdlInputTest, MovementKeysHoldTheJoystick) {
  struct Case {
    std::vector<SDL_Scancode> keys;
    Vec2 want;
  } cases[] = {
      {{SDL_SCANCODE_W}, {0, 1}},
      {{SDL_SCANCODE_W, SDL_SCANCODE_D}, {kDiag, kDiag}},
      {{SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT}, {-kDiag, -kDiag}},
      {{SDL_SCANCODE_W, SDL_SCANCODE_S}, {0, 0}},
  };
  for (const Case& c : cases) {
    std::string what = "keys";
    for (SDL_Scancode k : c.keys) {
      what += std::string(" ") + SDL_GetScancodeName(k);
      // The symbol is what the layout prints; movement goes by the key's place.
      Send(Key(SDLK_q, k, true));
    }
    Frames(2);
    ExpectVec(stick->Direction(), c.want, what, 2e-3f);
    for (SDL_Scancode k : c.keys) Send(Key(SDLK_q, k, false));
    Frames(2);
    ExpectVec(stick->Direction(), {0, 0}, what + " released");
    EXPECT_EQ(Input::touchCount(), 0) << what;
  }

  // The joystick replaced while a key is held (a scene change): the finger moves to the new one.
  Send(Key(SDLK_w, SDL_SCANCODE_W, true));
  Frames(2);
  ui.world.Destroy(stick->object());
  Frames();
  stick = &ui.Panel("Joystick2", {100, 300}, {200, 200}).AddComponent<FixedJoystick>();
  Frames(3);
  ExpectVec(stick->Direction(), {0, 1}, "new joystick", 2e-3f);
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(SdlInputTest, GamepadSticksMoveAndLook) {
  Send(Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768));
  Send(Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
  Send(Axis(SDL_CONTROLLER_AXIS_RIGHTY, 32767));
  Frames(3);
  ExpectVec(stick->Direction(), {0, 1}, "left stick up", 2e-3f);
  float perFrame = kStickLookSpeed * testkit::kDt * kDiag;
  ExpectVec(look->lookDelta(), {perFrame, -perFrame}, "right stick right and down", 0.05f);
  EXPECT_FALSE(button->pressed());  // the look finger found a spot clear of the button

  Send(Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0));
  Send(Axis(SDL_CONTROLLER_AXIS_RIGHTY, 0));
  Frames(2);
  EXPECT_FALSE(look->pressed());
  ExpectVec(look->lookDelta(), {0, 0}, "right stick released");

  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = kPad;
  Send(removed);
  Frames(2);
  ExpectVec(stick->Direction(), {0, 0}, "controller unplugged");
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, EscapeAndStartPauseThenResume) {
  BoundButton("PauseButton", "PauseGame", {20, 600});
  SceneObject& panel = ui.Element("PausePanel", {400, 200}, {400, 300});
  BoundButton("ResumeButton", "ResumeGame", {20, 20}, &panel);
  panel.SetActive(false);
  Frames();

  Send(Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true));
  Send(Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true, /*repeat=*/true));
  Frames();
  EXPECT_EQ(calls, std::vector<std::string>{"pause"});
  EXPECT_TRUE(Input::GetButton("Cancel"));  // still the key the game can read
  Send(Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false));

  panel.SetActive(true);  // what the pause operation shows
  Send(PadButton(SDL_CONTROLLER_BUTTON_START));
  Frames();
  EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume"}));
}

// The skip and guidance dialogs hide the controls, pause button and all, so Escape has to
// find their refusal to get the player out; and a button under a panel's backdrop (the pause
// button behind the win panel) cannot be tapped, so Escape does not press it either.
TEST_F(SdlInputTest, EscapeBacksOutOfDialogsAndSkipsCoveredButtons) {
  BoundButton("PauseButton", "PauseGame", {20, 600});
  struct Dialog {
    const char* refusal;
    const char* call;
  };
  for (const Dialog& d : {Dialog{"DontSkip", "dont skip"}, Dialog{"DisableRewardedWarningPanel", "no guidance"},
                          Dialog{"DisableRewardedVideoPanel", "guidance failed ok"}}) {
    SCOPED_TRACE(d.refusal);
    calls.clear();
    SceneObject& dialog = ui.Element(std::string("Dialog") + d.refusal, {400, 200}, {400, 300});
    BoundButton(std::string("No") + d.refusal, d.refusal, {20, 20}, &dialog);
    Frames();
    Send(Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true));
    Send(Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false));
    Frames();
    EXPECT_EQ(calls, std::vector<std::string>{d.call});
    dialog.SetActive(false);
  }

  calls.clear();
  SceneObject& backdrop = ui.Panel("WinBackdrop", {0, 0}, {float(kW), float(kH)});
  Frames();
  Send(Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true));
  Frames();
  EXPECT_TRUE(calls.empty());
  Send(Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false));
  backdrop.SetActive(false);
  Send(Key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true));
  Frames();
  EXPECT_EQ(calls, std::vector<std::string>{"pause"});
}

// A menu screen's key handling driven by a controller alone: the d-pad and stick move the focus
// one button per push, A presses it, B backs out, and unplugging lets go of what it held.
TEST_F(SdlInputTest, GamepadDrivesTheMenuKeys) {
  auto& keys = ui.canvas->AddComponent<MenuKeys>();
  auto make = [&](const char* name, float x) {
    Button& b = ui.Panel(name, {x, 600}, {80, 60}).AddComponent<Button>();
    b.onClick.AddListener([this, name] { calls.push_back(name); });
    return &b;
  };
  Button* other = make("other", 300);
  Button* back = make("back", 20);
  keys.back = {Ref<Button>(back)};
  auto push = [&](SDL_GameControllerButton b) {
    Send(PadButton(b));
    Frames();
    Send(PadButton(b, false));
    Frames();
  };

  push(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(keys.focused.Get(), button);  // the first button in scene order
  Send(Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767));
  Frames(5);  // held down: one step, not one a frame
  EXPECT_EQ(keys.focused.Get(), other);
  Send(Axis(SDL_CONTROLLER_AXIS_LEFTY, 0));
  Frames();
  push(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(calls, std::vector<std::string>{"other"});
  push(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(calls, (std::vector<std::string>{"other", "back"}));
  push(SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_EQ(calls.size(), 3u);

  Send(PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT));
  Frames();
  ASSERT_TRUE(Input::GetKey(KeyCode::LeftArrow));
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = kPad;
  Send(removed);
  Frames();
  EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
}

TEST_F(SdlInputTest, FaceButtonsPressTheControllersButtons) {
  ui.world.BeginBuild();
  auto& gm = ui.world.CreateObject("GameManager").AddComponent<GameManager>();
  gm.SetEnabled(false);  // only its button references are wanted here
  gm.Environment = ui.world.CreateObject("Environment").ref();
  auto make = [&](const char* name, float x) {
    Button& b = ui.Panel(name, {x, 20}, {60, 60}).AddComponent<Button>();
    b.onClick.AddListener([this, name] { calls.push_back(name); });
    return Ref<Button>(&b);
  };
  gm.Interactionbtn = make("interact", 700);
  gm.UseBtn = make("use", 780);
  gm.Throwbtn = make("throw", 860);
  ui.world.EndBuild();
  ASSERT_EQ(GameManager::instance.Get(), &gm);

  for (auto b : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_B}) Send(PadButton(b));
  Frames();
  EXPECT_EQ(calls, (std::vector<std::string>{"interact", "use", "throw"}));

  gm.Interactionbtn->object().SetActive(false);  // nothing to interact with: the button is hidden
  Send(PadButton(SDL_CONTROLLER_BUTTON_A));
  Frames();
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(SdlInputTest, LosingFocusReleasesKeysButtonsAndFingers) {
  Send(Key(SDLK_w, SDL_SCANCODE_W, true));
  Send(MouseButton(true, SDL_BUTTON_RIGHT, 10, 10));
  Frames(2);
  ASSERT_TRUE(Input::GetButton("Fire2"));
  ASSERT_GT(stick->Direction().y, 0.9f);

  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Send(lost);
  Frames(2);
  EXPECT_FALSE(Input::GetButton("Fire2"));
  ExpectVec(stick->Direction(), {0, 0}, "joystick after focus loss");
  EXPECT_EQ(Input::touchCount(), 0);
}
