// The book dissolve on the book's own material, and one-off sounds.
#include <gtest/gtest.h>

#include <memory>

#include "EventsFixture.h"
#include "gameplay/Manager_Refrences.h"
#include "platform/audio/SoundClip.h"
#include "platform/audio/SoundSource.h"
#include "platform/render/MeshRenderer.h"

using namespace vesper;
using namespace vesper::test;

namespace {

class Manager_RefrencesTest : public EventsTest {
 protected:
  void SetUp() override {
    EventsTest::SetUp();
    auto paper = std::make_shared<Material>();
    paper->name = "Paper";
    SceneObject& bookObj = world.CreateObject("Book");
    book = &bookObj.AddComponent<MeshRenderer>();
    book->SetSharedMaterial(paper);
    shelf = &world.CreateObject("Shelf").AddComponent<MeshRenderer>();
    shelf->SetSharedMaterial(paper);
    SceneObject& o = world.CreateObject("Refs");
    refs = &o.AddComponent<Manager_Refrences>();
    refs->book = bookObj.ref();
    refs->dissolveSpeed = 0.5f;
  }
  float Amount() const { return book->drawnMaterial()->GetFloat("_DissolveAmount"); }

  MeshRenderer* book = nullptr;
  MeshRenderer* shelf = nullptr;
  Manager_Refrences* refs = nullptr;
};

TEST_F(Manager_RefrencesTest, DissolveGrowsOnTheBooksOwnMaterialEveryFrame) {
  Frames(1);
  EXPECT_EQ(Manager_Refrences::Instance.Get(), refs);
  EXPECT_EQ(refs->Mat.Get(), book->drawnMaterial());
  EXPECT_NE(book->drawnMaterial(), shelf->drawnMaterial());
  Frames(5);
  EXPECT_FALSE(book->drawnMaterial()->HasFloat("_DissolveAmount"));  // idle until asked

  refs->BooKDissolve();
  EXPECT_TRUE(Logged("Solve"));
  Frames(1);
  EXPECT_FLOAT_EQ(refs->dissolveSpeed, 0.875f);
  EXPECT_FLOAT_EQ(Amount(), 0.875f * kDt);

  // A second call only logs again: the growth stays 0.375 a frame, so at a steady frame rate the
  // amount grows by 0.375 a second of game time.
  Log::Clear();
  refs->BooKDissolve();
  EXPECT_TRUE(Logged("Solve"));
  const float before = Amount();
  Frames(60);
  EXPECT_FLOAT_EQ(refs->dissolveSpeed, 0.875f + 60 * 0.375f);
  EXPECT_NEAR(Amount() - before, 0.375f, 1e-4f);
  EXPECT_FALSE(shelf->drawnMaterial()->HasFloat("_DissolveAmount"));
}

TEST_F(Manager_RefrencesTest, ADissolveNeverGoesBackWhenTimeAlmostStopsOrIsHeld) {
  Frames(1);
  refs->BooKDissolve();
  Frames(240);  // four seconds in, well dissolved
  const float dissolved = Amount();
  ASSERT_GT(dissolved, 1.0f);

  // The network freeze: the formula's frame time all but vanishes, the amount stays.
  world.SetTimeScale(0.001f);
  Frames(2);
  EXPECT_GE(Amount(), dissolved);
  world.SetTimeScale(1);
  Frames(1);
  EXPECT_GE(Amount(), dissolved);

  // On hold nothing moves, the growth included.
  const float speed = refs->dissolveSpeed, amount = Amount();
  world.SetHeld(true);
  Frames(30);
  EXPECT_EQ(Amount(), amount);
  EXPECT_EQ(refs->dissolveSpeed, speed);
  world.SetHeld(false);
  Frames(1);
  EXPECT_FLOAT_EQ(refs->dissolveSpeed, speed + 0.375f);
}

TEST_F(Manager_RefrencesTest, AudioPlayAddsAOneShotOverTheCurrentSound) {
  auto clip = std::make_shared<SoundClip>();
  clip->samples.assign(SoundClip::kSampleRate, 0.1f);
  AssetCache::Put("test/page_turn.clip", clip);
  auto& source = refs->object().AddComponent<SoundSource>();
  source.playOnAwake = false;
  refs->Audio = &source;
  refs->AudioPlay(Asset<SoundClip>("test/page_turn.clip"));
  refs->AudioPlay(Asset<SoundClip>("test/page_turn.clip"));
  EXPECT_EQ(source.oneShotCount(), 2);
  EXPECT_TRUE(source.isPlaying());
}

}  // namespace
