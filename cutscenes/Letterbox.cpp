/*
 * Slides two bars in by moving their anchors. Enabling resets the progress, each frame advances it
 * by unscaled time, and both paths end in Apply, which turns the eased progress into anchors.
 */
#include "cutscenes/Letterbox.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

using namespace vesper;

void Letterbox::Reflect(ComponentType& t) {
  t.Field("top", &Letterbox::top)
      .Required()
      .Field("bottom", &Letterbox::bottom)
      .Required()
      .Field("barHeight", &Letterbox::barHeight)
      .Field("slideTime", &Letterbox::slideTime);
}

float Letterbox::shown() const {
  float p = std::clamp(progress_, 0.0f, 1.0f);
  // Progress 0.25 gives 0.0625 * 2.5, about 0.16; 0.5 gives 0.5.
  return p * p * (3 - 2 * p);  // eased in and out, so the bars neither snap nor stop hard
}

void Letterbox::OnEnable() {
  progress_ = 0;
  Apply();
}

void Letterbox::OnFrame() {
  float dt = world().time().unscaledDeltaTime;
  // A slideTime of zero or less shows the bars at once and avoids dividing by zero.
  progress_ = slideTime > 0 ? std::min(1.0f, progress_ + dt / slideTime) : 1.0f;
  Apply();
}

void Letterbox::Apply() {
  // The 0.5 limit keeps the bars from overlapping.
  float h = std::clamp(barHeight, 0.0f, 0.5f) * shown();
  auto place = [](const ObjectRef& bar, float y0, float y1) {
    SceneObject* o = bar.Get();
    RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    rt->anchorMin = {0, y0};
    rt->anchorMax = {1, y1};
    rt->sizeDelta = {0, 0};
    rt->anchoredPosition(Vec2{0, 0});
  };
  if (Require(top, "top")) place(top, 1 - h, 1);
  if (Require(bottom, "bottom")) place(bottom, 0, h);
}
