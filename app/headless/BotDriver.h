// The bot's hands: between frames it looks at the level (where the player stands and faces,
// what is on screen) and feeds the input a player's fingers would give this frame, carrying
// out a plan's steps one after another. Everything it does goes through the input layer: the
// joystick and the look field are dragged, buttons are tapped, keys pressed, so a run can be
// recorded and replayed like a person's.
//
// Walking follows a navigation-mesh path from the player to the target, re-planned as it goes:
// the joystick is held toward the next corner (in the body's frame) while the look field turns
// the body to face the way it walks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/headless/BotPlan.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"
#include "platform/ui/RectTransform.h"

namespace vesper {
class World;
class SceneObject;
class FirstPersonController;
}  // namespace vesper

namespace vesper::app {

class BotDriver {
 public:
  /// `steps` run in order; `activity` picks the level's trail for `trail` steps. The world must
  /// outlive the driver.
  BotDriver(World& world, std::vector<BotStep> steps, int activity);
  ~BotDriver();
  BotDriver(const BotDriver&) = delete;
  BotDriver& operator=(const BotDriver&) = delete;

  /// Before each frame of `dt` unscaled seconds: advances the current step and feeds this
  /// frame's input. Does nothing once the plan is over.
  void BeforeFrame(float dt);

  /// Every step carried out.
  bool finished() const { return step_ >= steps_.size(); }
  /// A step could not be carried out; `failure()` says why.
  bool stuck() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  /// The step running now (or the one that stuck); steps().size() once finished.
  size_t stepIndex() const { return step_; }
  const std::vector<BotStep>& steps() const { return steps_; }
  /// Prints each step as it starts, and what the walker decides, on stdout.
  void SetVerbose(bool on) { verbose_ = on; }
  /// Lifts every finger and releases held keys (after the plan, so nothing stays pressed).
  void ReleaseAll();

 private:
  struct Finger {
    explicit Finger(int64_t id) : source(id) {}
    int64_t source;
    bool down = false;
    Vec2 pos;
  };
  /// What a step wants from the hands this frame.
  struct Intent {
    std::optional<Vec2> move;    ///< joystick deflection, -1..1 each
    std::optional<float> yaw;    ///< body yaw to turn to, degrees
    std::optional<float> pitch;  ///< camera pitch to turn to, degrees (down is positive)
    float maxTurn = 720;         ///< degrees per second the look may turn at most
    bool handsFree = false;      ///< lift the joystick and look fingers (for a tap)
  };

  void StartStep();
  void Fail(const std::string& why);
  void Done();
  /// Runs the current step's logic; fills `intent`.
  void RunStep(float dt, Intent& intent);
  void Actuate(const Intent& intent, float dt);
  void TrackLook();

  // Step kinds.
  void Walk(float dt, Intent& intent, bool chase);
  void Trail(float dt, Intent& intent);
  void Aim(Intent& intent);
  void Tap(Intent& intent, bool hold);
  bool ConditionHolds(std::string& why);

  /// Moves toward `target` along the mesh; true once within `within` (or at the end of a
  /// partial path). Sets `failure_` when it stops getting closer.
  bool Steer(const Vec3& target, float within, float dt, Intent& intent, bool moving, const std::string& what);

  SceneObject* Player() const;
  FirstPersonController* Controller() const;
  SceneObject* Resolve(const std::string& query, std::string* error = nullptr) const;
  /// The shown control of one of the types, and its screen rectangle.
  bool ControlRect(const char* type, const char* otherType, Rect& rect, SceneObject** obj = nullptr) const;
  /// Where to put a finger on the look field: its point nearest the centre that no button covers.
  std::optional<Vec2> LookPressPoint(const Rect& field, SceneObject& fieldObject) const;
  /// Something of the platform holds the game's input (a full-screen advert), or the controls
  /// are hidden (a cutscene): the bot waits, and the time does not count as being stuck.
  bool Covered() const;
  /// The game holds the player where he stands (a trap's jaws, an attack: his body made
  /// kinematic): walking cannot move him, and the level's outcome is on its way.
  bool Held() const;

  void Press(Finger& f, Vec2 p);
  void MoveTo(Finger& f, Vec2 p);
  void Lift(Finger& f);

  World& world_;
  std::vector<BotStep> steps_;
  int activity_;
  size_t step_ = 0;
  bool started_ = false;
  std::string failure_;
  bool verbose_ = false;
  float sincePrint_ = 0;

  Finger stick_{910000001}, look_{910000002}, tap_{910000003};
  float pendingYaw_ = 0, pendingPitch_ = 0;  ///< degrees of look fed and not yet applied
  float lastYaw_ = 0, lastPitch_ = 0;
  int sinceLookFed_ = 0;
  bool keyDown_ = false;
  int keyCode_ = 0;

  // The current step's state.
  float elapsed_ = 0;  ///< game seconds since the step began
  float idle_ = 0;     ///< seconds without covering ground (walk, trail, chase)
  Vec3 checkpoint_;    ///< where the player stood when idle_ was last reset
  float replanIn_ = 0;
  NavMeshPath path_;
  size_t corner_ = 0;
  std::vector<Vec3> trail_;
  size_t trailAt_ = 0;
  int phase_ = 0;  ///< tap/press/hold: 0 waiting, 1 down, 2 released
  float heldFor_ = 0;
  int taps_ = 0;
  int steady_ = 0;  ///< aim: frames on target in a row
  Log::SinkId sink_ = -1;
};

}  // namespace vesper::app
