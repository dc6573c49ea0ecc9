// The custom banner takes the top banner's place while a `NativeAdsController` panel is shown.
#include "ads/Banner.h"
#include "ads/NativeAdsController.h"
#include "tests/ads/AdsFixture.h"

using namespace vesper;

namespace {

using NativeAdsControllerTest = AdsFixture;

TEST_F(NativeAdsControllerTest, TwoPanelsInTurnMakeTwoCustomBannersAndHidingHidesTheLatest) {
  AdmobScript& m = Manager();
  Facade();
  SceneObject& menu = Panel("Menu");
  menu.AddComponent<Banner>();
  menu.SetActive(true);
  SceneObject& a = Panel("SettingsA");
  a.AddComponent<NativeAdsController>();
  SceneObject& b = Panel("SettingsB");
  b.AddComponent<NativeAdsController>();

  a.SetActive(true);
  EXPECT_FALSE(m.bannerView->visible());
  auto first = m.customBannerView;
  b.SetActive(true);
  auto second = m.customBannerView;
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(m.customBannerView->size(), vesper::ads::AdSize::MediumRectangle());

  b.SetActive(false);
  EXPECT_FALSE(second->visible());
  EXPECT_TRUE(first->visible());  // only the most recent custom banner is hidden
  ASSERT_TRUE(m.bannerView);      // and a fresh top banner is asked for
  EXPECT_TRUE(m.bannerView->visible());
  EXPECT_EQ(m.banners.size(), 4u);
}

}  // namespace
