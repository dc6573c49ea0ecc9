// The top banner follows the panel that carries `Banner`.
#include "ads/Banner.h"
#include "tests/ads/AdsFixture.h"

using namespace vesper;

namespace {

using BannerTest = AdsFixture;

TEST_F(BannerTest, TheTopBannerIsUpWhileItsPanelIsShown) {
  AdmobScript& m = Manager();
  Facade();
  SceneObject& panel = Panel("Menu");
  // Added before the panel is activated, so SetActive(true) is what brings the banner up. No frame
  // runs before the checks: showing and hiding must take effect inside SetActive itself.
  panel.AddComponent<Banner>();
  panel.SetActive(true);
  ASSERT_TRUE(m.bannerView);
  EXPECT_TRUE(m.bannerView->visible());
  EXPECT_EQ(m.bannerView->position(), vesper::ads::AdPosition::Top);
  panel.SetActive(false);
  // The view is hidden, not dropped; the manager still holds it.
  EXPECT_FALSE(m.bannerView->visible());
}

TEST_F(BannerTest, WithoutAFacadeThePanelJustShows) {
  SceneObject& panel = Panel("Menu");
  panel.AddComponent<Banner>();
  panel.SetActive(true);
  panel.SetActive(false);
  // One line covers the whole show and hide, not one for each.
  EXPECT_EQ(Count("Banner: no advert facade; banner skipped"), 1);
}

}  // namespace
