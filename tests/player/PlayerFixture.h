// A small world for the player's components: a controller holding the buttons, lines, slider,
// hands and camera they use (left disabled, so its start-up and network check stay out of the
// way), and helpers that make items, locks and bodies the way the house's prefab does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gameplay/ConditionalTriggerEvents.h"
#include "gameplay/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/VaccumCleaningController.h"
#include "player/cameraMove.h"
#include "player/key.h"

namespace vesper::test {

/// Counts calls made from bound callback lists (a conditional event, an animation event).
class PlayerProbe : public Component {
 public:
  static inline int hits = 0;
  void Hit() { ++hits; }
};

class PlayerTestBase : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.f / 60;

  /// A contact as from an object thrown with `tag` (the axe hitting a crate or a wall).
  Collision HitBy(const std::string& tag) {
    SceneObject& thrown = world.CreateObject("Thrown");
    thrown.SetTag(tag);
    Collision c;
    c.object = thrown.ref();
    return c;
  }

  /// A decal with its own material, faded by its cleaning controller.
  VaccumCleaningController& Decal(const std::string& name) {
    SceneObject& o = world.CreateObject(name);
    auto& r = o.AddComponent<MeshRenderer>();
    auto shared = std::make_shared<Material>();
    shared->color = {0.35f, 0.02f, 0.02f, 1};
    r.SetSharedMaterial(shared);
    return o.AddComponent<VaccumCleaningController>();
  }

  void SetUp() override {
    Registry::Instance().Register<PlayerProbe>("PlayerProbe").Op("Hit", &PlayerProbe::Hit);
    PlayerProbe::hits = 0;
    SettingsStore::Instance().OpenInMemory();
    AssetCache::SetContentRoot(VESPER_SOURCE_DIR "/content");
    Log::SetStderr(false);
    Log::Clear();
    world.BeginBuild();
    SceneObject& gmObj = world.CreateObject("GameManager");
    gm = &gmObj.AddComponent<GameManager>();
    gm->SetEnabled(false);
    follow = &gmObj.AddComponent<cameraMove>();
    follow->SetEnabled(false);
    gm->Interactionbtn = MakeButton("InteractionButton");
    gm->UseBtn = MakeButton("UseButton");
    gm->Throwbtn = MakeButton("ThrowButton");
    gm->throwBtn = gm->Throwbtn->object().ref();
    gm->CutBtn = MakeButton("CutButton");
    gm->infoText = &world.CreateObject("InfoText").AddComponent<Text>();
    gm->warningText = &world.CreateObject("WarningText").AddComponent<Text>();
    SceneObject& bar = world.CreateObject("ChainSawSlider");
    bar.SetActive(false);
    gm->ChainSawSlider = &bar.AddComponent<Slider>();
    gm->throwsprite = Asset<Sprite>("sprites/throw_icon.png");
    gm->shootsprite = Asset<Sprite>("sprites/shoot_icon.png");
    gm->MagicSpellSprite = Asset<Sprite>("sprites/spell_icon.png");
    SceneObject& eye = world.CreateObject("MainCamera");
    eye.transform().SetPosition({0, 1.6f, 0});
    gm->MainCamera = &eye.AddComponent<Camera>();
    hands = &world.CreateObject("PlayerHands", &eye.transform());
    hands->transform().SetLocalPosition({0.3f, -0.3f, 0.45f});
    gm->playerHands = hands->ref();
    world.EndBuild();
  }
  void TearDown() override { Log::SetStderr(true); }

  Button* MakeButton(const std::string& name) {
    SceneObject& o = world.CreateObject(name);
    o.SetActive(false);
    o.AddComponent<Image>();
    auto& b = o.AddComponent<Button>();
    world.CreateObject("Label", &o.transform()).AddComponent<Text>();
    return &b;
  }

  /// An item of kind T lying at `at`, held in the fixture's hands, with a glow child. Pressing the
  /// interaction button on it is `Press(item)`: the ray's binding step, then the click.
  template <class T>
  T& Item(const std::string& name, Vec3 at = {0, 0.5f, 3}) {
    world.BeginBuild();
    SceneObject& o = world.CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<RigidBody>();
    o.AddComponent<BoxCollider>().size = {0.2f, 0.2f, 0.2f};
    T& item = o.AddComponent<T>();
    item.parent = hands->ref();
    item.glow = world.CreateObject("Glow", &o.transform()).ref();
    world.EndBuild();
    Frames(1);  // first-frame setup fetches the buttons
    return item;
  }
  /// What a tap of the interaction button does after the ray bound it to `target`.
  void Press(interactable& target) {
    target.PickableObject = target.object().ref();
    target.Interact();
  }
  /// A ConditionalTriggerEvents on `o` whose list counts into PlayerProbe::hits.
  void CountGuidedEvents(SceneObject& o) {
    if (!probe) {
      probe = &world.CreateObject("Probe");
      probe->AddComponent<PlayerProbe>();
    }
    o.AddComponent<ConditionalTriggerEvents>().OnTriggerEvent.AddPersistentCall(
        {probe->ref(), "PlayerProbe", "Hit", {}});
  }
  static bool Shown(const Component* c) { return c && c->object().activeInHierarchy(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
  void Seconds(double s) {
    const double end = world.time().time + s;
    while (world.time().time < end - 1e-9) world.Step(kDt);
  }
  static int Count(const std::string& text) {
    int n = 0;
    for (const LogLine& l : Log::Lines())
      if (l.text.find(text) != std::string::npos) ++n;
    return n;
  }

  World world;
  GameManager* gm = nullptr;
  cameraMove* follow = nullptr;
  SceneObject* hands = nullptr;
  SceneObject* probe = nullptr;
};

}  // namespace vesper::test
