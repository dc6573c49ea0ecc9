// The dissolve: the speed counts frames, the amount follows speed × frame time but never goes
// back, so a frozen game (time scale 0.001) does not bring a dissolved nun back.
#include "enemy/NunDissolve.h"
#include "tests/enemy/EnemyFixture.h"

namespace vesper::test {
namespace {

class NunDissolveTest : public EnemyTest {
 protected:
  NunDissolve& Make(std::vector<MaterialRef> mats) {
    auto& d = world.CreateObject("Dissolve").AddComponent<NunDissolve>();
    d.Mat = std::move(mats);
    return d;
  }
};

TEST_F(NunDissolveTest, GrowsAboutOnePerSecondOnEveryMaterial) {
  auto a = std::make_shared<Material>(), b = std::make_shared<Material>();
  NunDissolve& d = Make({a, b});
  Frames(60);
  EXPECT_FLOAT_EQ(d.DissolveSpeed, 60);
  EXPECT_NEAR(a->GetFloat("_DissolveAmount"), 60 * kDt, 1e-5f);
  EXPECT_FLOAT_EQ(b->GetFloat("_DissolveAmount"), a->GetFloat("_DissolveAmount"));
}

TEST_F(NunDissolveTest, TheAmountNeverGoesBackWhenTimeSlowsOrFramesShorten) {
  auto m = std::make_shared<Material>();
  NunDissolve& d = Make({m});
  Frames(70);
  const float dissolved = m->GetFloat("_DissolveAmount");
  ASSERT_GT(dissolved, 1);
  world.SetTimeScale(0.001f);  // the no-network freeze
  Frames(120);
  EXPECT_FLOAT_EQ(m->GetFloat("_DissolveAmount"), dissolved);
  world.SetTimeScale(1);
  world.Step(kDt / 4);  // a short frame after long ones
  EXPECT_GE(m->GetFloat("_DissolveAmount"), dissolved);
  EXPECT_FLOAT_EQ(d.amount(), m->GetFloat("_DissolveAmount"));
}

TEST_F(NunDissolveTest, WithNoMaterialsItOnlyCounts) {
  NunDissolve& d = Make({});
  d.DissolveSpeed = 5;
  Frames(3);
  EXPECT_FLOAT_EQ(d.DissolveSpeed, 8);
}

TEST_F(NunDissolveTest, AHeldGameHoldsTheCount) {
  NunDissolve& d = Make({});
  Frames(2);
  world.SetHeld(true);
  Frames(5);
  EXPECT_FLOAT_EQ(d.DissolveSpeed, 2);
  world.SetHeld(false);
}

}  // namespace
}  // namespace vesper::test
