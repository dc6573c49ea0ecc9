#include "app/headless/BotDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "gameplay/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/packages/FirstPersonController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/script/ScriptVerbs.h"
#include "platform/ui/UiScriptVerbs.h"
#include "platform/ui/UiSystem.h"
#include "player/key.h"

namespace vesper::app {

namespace {

// Walking: how close a path corner counts as passed, how long the walker may stand without
// getting anywhere before the step is stuck, and how often it looks for a new path (a moving
// target more often).
constexpr float kCornerReach = 0.35f;
constexpr float kPathEndReach = 0.3f;
constexpr float kStuckSeconds = 4;
constexpr float kProgressMetres = 0.3f;
constexpr float kReplanSeconds = 1.0f;
constexpr float kChaseReplanSeconds = 0.4f;
// Looking: the share of the remaining turn (after what is still on its way, see TrackLook)
// asked for each frame.
constexpr float kLookGain = 1.0f;
constexpr float kAimTolerance = 0.6f;  // degrees
constexpr int kAimSteadyFrames = 3;

std::mutex g_logMutex;
std::string g_watchedLog;  // the text an `until log` step waits for, empty for none
bool g_logSeen = false;

float Signed(float degrees) {
  float a = std::fmod(degrees + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}

float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

std::string FormatPoint(const Vec3& p) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", double(p.x), double(p.y), double(p.z));
  return buf;
}

std::string Metres(float m) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f m", double(m));
  return buf;
}

std::string Seconds(float s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g s", double(s));
  return buf;
}

float DefaultTimeout(const BotStep& s) {
  using K = BotStep::Kind;
  switch (s.kind) {
    case K::Walk: return 90;
    case K::Trail: return 180;
    case K::Chase: return 120;
    case K::Aim: return 5;
    case K::Tap: return 15;
    case K::Hold: return s.seconds + 15;
    case K::Press: return 1;
    case K::Until: return 30;
    case K::Wait: return s.seconds + 1;
  }
  return 30;
}

}  // namespace

BotDriver::BotDriver(World& world, std::vector<BotStep> steps, int activity)
    : world_(world), steps_(std::move(steps)), activity_(activity) {
  sink_ = Log::AddSink([](const LogLine& line) {
    // Scene parsing logs from its own thread.
    std::lock_guard lock(g_logMutex);
    if (!g_watchedLog.empty() && line.text.find(g_watchedLog) != std::string::npos) g_logSeen = true;
  });
}

BotDriver::~BotDriver() {
  Log::RemoveSink(sink_);
  std::lock_guard lock(g_logMutex);
  g_watchedLog.clear();
}

// --- Fingers ---------------------------------------------------------------------------------

void BotDriver::Press(Finger& f, Vec2 p) {
  Input::FeedTouchDown(f.source, p);
  f.down = true;
  f.pos = p;
}

void BotDriver::MoveTo(Finger& f, Vec2 p) {
  Input::FeedTouchMove(f.source, p);
  f.pos = p;
}

void BotDriver::Lift(Finger& f) {
  Input::FeedTouchUp(f.source, f.pos);
  f.down = false;
}

void BotDriver::ReleaseAll() {
  if (look_.down) Lift(look_);
  if (stick_.down) Lift(stick_);
  if (tap_.down) Lift(tap_);
  if (keyDown_) Input::FeedKey(KeyCode(keyCode_), false);
  keyDown_ = false;
}

// --- Looking at the level --------------------------------------------------------------------

SceneObject* BotDriver::Player() const {
  GameManager* gm = world_.FindComponent<GameManager>();
  return gm ? gm->Player.Get() : nullptr;
}

FirstPersonController* BotDriver::Controller() const {
  SceneObject* p = Player();
  return p ? p->GetComponent<FirstPersonController>() : nullptr;
}

SceneObject* BotDriver::Resolve(const std::string& query, std::string* error) const {
  return ResolveObjectQuery(world_, query, error);
}

bool BotDriver::ControlRect(const char* type, const char* otherType, Rect& rect, SceneObject** obj) const {
  SceneObject* found = nullptr;
  world_.ForEachObject([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return true;
    for (const char* t : {type, otherType})
      if (t)
        if (Component* c = o.GetComponent(t); c && c->enabled()) {
          found = &o;
          return false;
        }
    return true;
  });
  std::string why;
  if (!found || !ShownScreenRect(*found, rect, why)) return false;
  if (obj) *obj = found;
  return true;
}

std::optional<Vec2> BotDriver::LookPressPoint(const Rect& field, SceneObject& fieldObject) const {
  // A player puts the thumb down where no button is: the field's free point nearest its centre.
  const UiSystem& ui = world_.System<UiSystem>();
  std::optional<Vec2> best;
  float bestDistance = 0;
  const Vec2 c = field.center();
  for (int iy = 0; iy <= 8; ++iy)
    for (int ix = 0; ix <= 8; ++ix) {
      Vec2 p{field.min.x + field.width() * (0.1f + 0.1f * float(ix)),
             field.min.y + field.height() * (0.1f + 0.1f * float(iy))};
      SceneObject* hit = ui.Raycast(p);
      if (!hit || !(FindHandler<PointerDownHandler>(hit) == &fieldObject)) continue;
      float d = (p - c).Length();
      if (!best || d < bestDistance) best = p, bestDistance = d;
    }
  return best;
}

bool BotDriver::Covered() const {
  if (world_.System<Input>().suspended()) return true;
  Rect r;
  return !ControlRect("FixedJoystick", nullptr, r);
}

bool BotDriver::Held() const {
  SceneObject* player = Player();
  const RigidBody* body = player ? player->GetComponent<RigidBody>() : nullptr;
  return body && body->isKinematic;
}

// --- Steps -----------------------------------------------------------------------------------

void BotDriver::StartStep() {
  started_ = true;
  elapsed_ = idle_ = heldFor_ = 0;
  replanIn_ = 0;
  path_.ClearCorners();
  corner_ = 0;
  trail_.clear();
  trailAt_ = 0;
  phase_ = 0;
  taps_ = 0;
  steady_ = 0;
  const BotStep& s = steps_[step_];
  {
    std::lock_guard lock(g_logMutex);
    g_watchedLog =
        s.kind == BotStep::Kind::Until && s.condition.kind == BotCondition::Kind::Log ? s.condition.text : "";
    g_logSeen = false;
  }
  if (SceneObject* p = Player()) checkpoint_ = p->transform().position();
  if (verbose_)
    std::printf("bot: %.2f s: step %zu of %zu: %s\n", world_.time().unscaledTime, step_ + 1, steps_.size(),
                s.text.c_str());
}

void BotDriver::Done() {
  ++step_;
  started_ = false;
}

void BotDriver::Fail(const std::string& why) { failure_ = why; }

void BotDriver::BeforeFrame(float dt) {
  if (finished() || stuck()) return;
  if (!started_) StartStep();
  if (verbose_ && (sincePrint_ += dt) >= 1.0f) {
    sincePrint_ = 0;
    if (SceneObject* p = Player()) {
      GameManager* gm = world_.FindComponent<GameManager>();
      SceneObject* nun = gm ? gm->Nun.Get() : nullptr;
      std::printf(
          "bot: %.2f s: at %s%s\n", world_.time().unscaledTime, FormatPoint(p->transform().position()).c_str(),
          nun && nun->activeInHierarchy() ? (", the nun at " + FormatPoint(nun->transform().position())).c_str() : "");
    }
  }
  Intent intent;
  RunStep(dt, intent);
  if (stuck()) {
    ReleaseAll();
    return;
  }
  Actuate(intent, dt);
}

void BotDriver::RunStep(float dt, Intent& intent) {
  const BotStep& s = steps_[step_];
  const float timeout = s.timeout.value_or(DefaultTimeout(s));
  const size_t running = step_;
  elapsed_ += dt;
  using K = BotStep::Kind;
  switch (s.kind) {
    case K::Walk: Walk(dt, intent, false); break;
    case K::Chase: Walk(dt, intent, true); break;
    case K::Trail: Trail(dt, intent); break;
    case K::Aim: Aim(intent); break;
    case K::Tap: Tap(intent, false); break;
    case K::Hold: Tap(intent, true); break;
    case K::Press: {
      KeyCode code{};
      KeyCodeByName(s.key, code);
      if (phase_ == 0) {
        Input::FeedKey(code, true);
        keyDown_ = true;
        keyCode_ = int(code);
        phase_ = 1;
      } else {
        Input::FeedKey(code, false);
        keyDown_ = false;
        Done();
      }
      return;
    }
    case K::Wait:
      // Game time: the frame about to run is the one that crosses the end.
      if (elapsed_ >= s.seconds - 1e-4f) Done();
      return;
    case K::Until: {
      std::string why;
      if (ConditionHolds(why)) return Done();
      if (elapsed_ > timeout)
        Fail("the condition did not come true within " + Seconds(timeout) + (why.empty() ? "" : " (" + why + ")"));
      return;
    }
  }
  if (stuck() || step_ != running || elapsed_ <= timeout) return;
  if (s.kind == K::Chase)
    Fail("the chase brought no outcome within " + Seconds(timeout));
  else if (s.kind == K::Aim)
    Fail("could not turn to " + s.target + " within " + Seconds(timeout));
  else
    Fail("not done within " + Seconds(timeout));
}

bool BotDriver::ConditionHolds(std::string& why) {
  const BotCondition& c = steps_[step_].condition;
  using K = BotCondition::Kind;
  std::string error;
  switch (c.kind) {
    case K::Shown:
    case K::Hidden: {
      SceneObject* o = Resolve(c.object, &error);
      if (!o) return why = error.empty() ? "no object " + c.object : error, false;
      const bool shown = o->activeInHierarchy();
      why = c.object + (shown ? " is shown" : " is hidden");
      return shown == (c.kind == K::Shown);
    }
    case K::Gone: why = c.object + " is still there"; return Resolve(c.object) == nullptr;
    case K::Log: {
      std::lock_guard lock(g_logMutex);
      why = "no such log line";
      return g_logSeen;
    }
    case K::Held: {
      GameManager* gm = world_.FindComponent<GameManager>();
      key* held = gm ? gm->CurrentKey.Get() : nullptr;
      const std::string name = held ? held->object().name() : "";
      why = held ? "holding " + name : "holding nothing";
      return c.object.empty() ? held == nullptr
                              : held && (held->object().name() == c.object || Resolve(c.object) == &held->object());
    }
    case K::Near: {
      SceneObject* o = Resolve(c.object, &error);
      SceneObject* p = Player();
      if (!o || !p) return why = error.empty() ? "no object " + c.object : error, false;
      const float d = Flat(o->transform().position(), p->transform().position());
      why = c.object + " is " + Metres(d) + " away";
      return d <= c.within;
    }
  }
  return false;
}

bool BotDriver::Steer(const Vec3& target, float within, float dt, Intent& intent, bool moving,
                      const std::string& what) {
  SceneObject* player = Player();
  FirstPersonController* fps = Controller();
  if (!player || !fps) {
    Fail("the level has no player with a first-person controller");
    return false;
  }
  const Vec3 pos = player->transform().position();
  if (Flat(pos, target) <= within && std::fabs(pos.y - target.y) < 2.0f) return true;
  if (Covered()) return false;  // a cutscene or an advert: nothing to steer, nothing is stuck
  // Caught by the claw trap the player stands for the 4 s before the lose panel; counting that
  // as stuck ended the walk a frame or two before the panel showed.
  if (Held()) return false;

  replanIn_ -= dt;
  if (path_.corners.empty() || replanIn_ <= 0) {
    NavMeshPath p;
    if (!NavMesh::CalculatePath(pos, target, NavMesh::AllAreas, p) || p.corners.size() < 2) {
      // Off the mesh (a target on a table, a player pushed aside): head straight for it.
      p.corners = {pos, target};
      p.status = NavMeshPathStatus::PathPartial;
    }
    path_ = std::move(p);
    corner_ = 1;
    replanIn_ = moving ? kChaseReplanSeconds : kReplanSeconds;
  }
  const Vec3 end = path_.corners.back();
  // A path that ends short of the target ends where the mesh comes closest to it: that is as
  // near as walking gets.
  if (!moving && Flat(pos, end) <= kPathEndReach && std::fabs(pos.y - end.y) < 1.5f) return true;
  while (corner_ + 1 < path_.corners.size() && Flat(pos, path_.corners[corner_]) < kCornerReach) ++corner_;

  float remaining = Flat(pos, path_.corners[corner_]);
  for (size_t i = corner_; i + 1 < path_.corners.size(); ++i) remaining += Flat(path_.corners[i], path_.corners[i + 1]);

  // Progress is measured as ground covered: pushing against a closed door covers none.
  if (Flat(pos, checkpoint_) >= kProgressMetres) {
    checkpoint_ = pos;
    idle_ = 0;
  } else {
    idle_ += dt;
  }
  if (idle_ > kStuckSeconds) {
    Fail("no way forward for " + Seconds(kStuckSeconds) + " at " + FormatPoint(pos) + ", " + Metres(remaining) +
         " of path short of " + what);
    return false;
  }

  Vec3 d = path_.corners[corner_] - pos;
  d.y = 0;
  const float len = std::hypot(d.x, d.z);
  if (len < 1e-4f) return false;
  d = d * (1.0f / len);
  const float want = std::atan2(d.x, d.z) * kRadToDeg;
  intent.yaw = want;
  intent.pitch = 0;
  intent.maxTurn = 360;
  // The joystick works in the body's frame: hold it toward the corner whatever the facing, so
  // the walk goes the right way while the look is still turning.
  const float yaw = fps->yaw() * kDegToRad;
  const Vec3 forward{std::sin(yaw), 0, std::cos(yaw)}, right{std::cos(yaw), 0, -std::sin(yaw)};
  Vec2 stick{Dot(d, right), Dot(d, forward)};
  const float speed = moving ? 1.0f : std::clamp(remaining / 1.0f, 0.45f, 1.0f);
  intent.move = stick.Normalized() * speed;
  return false;
}

void BotDriver::Walk(float dt, Intent& intent, bool chase) {
  const BotStep& s = steps_[step_];
  Vec3 target;
  std::string what = s.target;
  if (s.point) {
    target = *s.point;
    what = FormatPoint(target);
  } else {
    std::string error;
    SceneObject* o = Resolve(s.target, &error);
    if (!o) return Fail(error.empty() ? "no object " + s.target : error);
    target = o->transform().position();
  }
  const float within = chase ? std::max(s.within, 1.2f) : s.within;
  if (Steer(target, within, dt, intent, chase, what)) {
    if (!chase) return Done();
    // Close enough: stand and face her, and let the outcome come.
    intent.move.reset();
    if (SceneObject* p = Player()) {
      const Vec3 d = target - p->transform().position();
      intent.yaw = std::atan2(d.x, d.z) * kRadToDeg;
      intent.pitch = 0;
    }
    idle_ = 0;
  }
}

void BotDriver::Trail(float dt, Intent& intent) {
  const BotStep& s = steps_[step_];
  if (elapsed_ <= dt + 1e-6f) {
    SceneObject* trail = nullptr;
    if (!s.target.empty()) {
      std::string error;
      trail = Resolve(s.target, &error);
      if (!trail) return Fail(error.empty() ? "no trail " + s.target : error);
    } else if (GameManager* gm = world_.FindComponent<GameManager>();
               gm && activity_ >= 0 && activity_ < int(gm->Trails.size())) {
      trail = gm->Trails[size_t(activity_)].Get();
    }
    if (!trail) return Fail("the level has no guidance trail for activity " + std::to_string(activity_));
    // The trail's shown dots, hidden trail or not: the route the guidance would light.
    const Transform& t = trail->transform();
    for (int i = 0; i < t.childCount(); ++i)
      if (t.GetChild(i)->object().activeSelf()) trail_.push_back(t.GetChild(i)->position());
    if (trail_.empty()) return Fail("the trail " + trail->name() + " has no dots");
    // Join it at the dot nearest the player, as a person picking the trail up would.
    if (SceneObject* p = Player()) {
      const Vec3 pos = p->transform().position();
      float best = 1e30f;
      for (size_t i = 0; i < trail_.size(); ++i)
        if (float d = Distance(pos, trail_[i]); d < best) best = d, trailAt_ = i;
    }
  }
  if (trailAt_ >= trail_.size()) return Done();
  const float within = trailAt_ + 1 == trail_.size() ? s.within : std::max(s.within, 0.9f);
  if (Steer(trail_[trailAt_], within, dt, intent, false, "trail dot " + std::to_string(trailAt_))) {
    ++trailAt_;
    path_.ClearCorners();
    if (trailAt_ >= trail_.size()) Done();
  }
}

void BotDriver::Aim(Intent& intent) {
  const BotStep& s = steps_[step_];
  std::string error;
  SceneObject* o = Resolve(s.target, &error);
  if (!o) return Fail(error.empty() ? "no object " + s.target : error);
  FirstPersonController* fps = Controller();
  if (!fps) return Fail("the level has no player with a first-person controller");
  if (world_.System<Input>().suspended()) return;
  SceneObject* cam = fps->cameraTransform.Get();
  const Vec3 eye = cam ? cam->transform().position() : fps->transform().position();
  // A collider's middle, where the interaction ray finds it; an object's own point may be a
  // hinge at floor level.
  Vec3 at = o->transform().position();
  if (auto* c = o->GetComponent<Collider>(); c && c->enabled()) at = c->bounds().center();
  const Vec3 d = at - eye;
  const float flat = std::hypot(d.x, d.z);
  const float yaw = std::atan2(d.x, d.z) * kRadToDeg, pitch = -std::atan2(d.y, flat) * kRadToDeg;
  const float ey = std::fabs(Signed(yaw - fps->yaw())), ep = std::fabs(pitch - fps->pitch());
  steady_ = ey < kAimTolerance && ep < kAimTolerance ? steady_ + 1 : 0;
  if (steady_ >= kAimSteadyFrames) {
    if (verbose_) {
      // What the crosshair rests on, as the interaction ray will find it.
      RaycastHit hit;
      SceneObject* seen = nullptr;
      if (cam && Physics::Raycast(eye, cam->transform().forward(), hit, 100.0f, ~0u)) seen = hit.object.Get();
      std::printf("bot: aimed at %s: the crosshair is on %s\n", s.target.c_str(),
                  seen ? seen->Path().c_str() : "nothing");
    }
    return Done();
  }
  intent.yaw = yaw;
  intent.pitch = pitch;
  intent.maxTurn = 540;
}

void BotDriver::Tap(Intent& intent, bool hold) {
  const BotStep& s = steps_[step_];
  intent.handsFree = true;
  if (phase_ == 1) {
    heldFor_ += world_.time().unscaledDeltaTime;
    if (hold && heldFor_ < s.seconds - 1e-4f) return;
    Lift(tap_);
    if (++taps_ < s.times) {
      phase_ = 0;
      return;
    }
    return Done();
  }
  if (stick_.down || look_.down) return;  // Actuate lifts them first
  std::string error;
  SceneObject* o = Resolve(s.target, &error);
  Rect r;
  std::string why = error.empty() ? "no object " + s.target : error;
  if (!o || !ShownScreenRect(*o, r, why) || world_.System<Input>().suspended()) {
    const float timeout = s.timeout.value_or(DefaultTimeout(s));
    if (elapsed_ > timeout) Fail(s.target + " was not there to press within " + Seconds(timeout) + " (" + why + ")");
    return;
  }
  Press(tap_, r.center());
  heldFor_ = 0;
  phase_ = 1;
}

// --- Hands -----------------------------------------------------------------------------------

void BotDriver::TrackLook() {
  // The drag fed to the look field turns the body a couple of frames later. What has been fed
  // but not yet seen is counted in, so the next drag asks only for the rest and the turn does
  // not overshoot and swing.
  FirstPersonController* fps = Controller();
  if (!fps) return;
  auto settle = [](float& pending, float seen) {
    if (pending * seen <= 0) return;
    pending = std::fabs(seen) >= std::fabs(pending) ? 0 : pending - seen;
  };
  settle(pendingYaw_, Signed(fps->yaw() - lastYaw_));
  settle(pendingPitch_, fps->pitch() - lastPitch_);
  lastYaw_ = fps->yaw();
  lastPitch_ = fps->pitch();
  // Whatever has not arrived after a few frames never will (the pitch met its limit, something
  // else turned the body).
  if (++sinceLookFed_ > 4) pendingYaw_ = pendingPitch_ = 0;
}

void BotDriver::Actuate(const Intent& intent, float dt) {
  TrackLook();
  Rect stickRect, lookRect;
  SceneObject* lookObject = nullptr;
  const bool haveStick = ControlRect("FixedJoystick", nullptr, stickRect);
  const bool haveLook = ControlRect("FixedTouchField", "TouchLookField", lookRect, &lookObject);
  const bool wantStick = intent.move && haveStick && !intent.handsFree;
  const bool wantLook = (intent.yaw || intent.pitch) && haveLook && !intent.handsFree;

  // The look field follows its finger by its place in the touch list, which is its finger
  // number only while every finger put down before it stays down. So the joystick's finger goes
  // down first and up last, and one finger goes down or up per frame.
  if (stick_.down && !wantStick) {
    if (look_.down) Lift(look_);
    Lift(stick_);
    return;
  }
  if (look_.down && !wantLook) {
    Lift(look_);
    return;
  }
  if (wantStick && !stick_.down) {
    if (look_.down)
      Lift(look_);
    else if (!tap_.down)
      Press(stick_, stickRect.center());
    return;
  }
  if (wantStick) {
    Vec2 v = *intent.move;
    if (v.Length() > 1) v = v.Normalized();
    const Vec2 half = stickRect.size() * 0.5f * 0.98f;
    const Vec2 p = stickRect.center() + Vec2{v.x * half.x, v.y * half.y};
    if ((p - stick_.pos).Length() > 0.25f) MoveTo(stick_, p);
  }
  if (!wantLook) return;
  if (!look_.down) {
    if (tap_.down || !lookObject) return;
    if (std::optional<Vec2> at = LookPressPoint(lookRect, *lookObject)) Press(look_, *at);
    return;
  }
  FirstPersonController* fps = Controller();
  if (!fps) return;
  const float maxStep = intent.maxTurn * dt;
  const float yawErr = intent.yaw ? Signed(*intent.yaw - (fps->yaw() + pendingYaw_)) : 0;
  const float pitchErr = intent.pitch ? *intent.pitch - (fps->pitch() + pendingPitch_) : 0;
  const float turnYaw = std::clamp(yawErr * kLookGain, -maxStep, maxStep);
  const float turnPitch = std::clamp(pitchErr * kLookGain, -maxStep, maxStep);
  const Vec2 sens = fps->lookSensitivity;
  if (sens.x <= 0 || sens.y <= 0) return;
  // A finger moves by whole pixels; less than one is no move.
  const Vec2 px{std::round(turnYaw / sens.x), std::round(-turnPitch / sens.y)};
  if (px == Vec2{}) return;
  const Vec2 next = look_.pos + px;
  const Rect inner{lookRect.min + Vec2{4, 4}, lookRect.max - Vec2{4, 4}};
  if (!inner.Contains(next)) {
    Lift(look_);  // the thumb goes back to the middle of the field and drags again
    return;
  }
  pendingYaw_ += px.x * sens.x;
  pendingPitch_ += -px.y * sens.y;
  sinceLookFed_ = 0;
  MoveTo(look_, next);
}

}  // namespace vesper::app
