// Placing navigation markers over their targets.
#include "platform/packages/NavigationMarkers.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace vesper {

// An explicitly set camera wins, then the main one, then the first active one found. Null is
// possible, and OnFrame then hides the markers.
Camera* NavigationMarkers::ViewCamera() const {
  if (Camera* c = camera.Get()) return c;
  if (Camera* c = Camera::Main(world())) return c;
  for (Camera* c : world().FindComponents<Camera>())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

const Asset<Sprite>& NavigationMarkers::SpriteToward(Vec2 d) const {
  if (edgeSprites.empty()) return markerSprite;
  const float turn = std::atan2(d.y, d.x) / (2 * 3.14159265f);  // -0.5..0.5 of a full turn
  const float n = float(edgeSprites.size());
  // Rounds to the nearest arrow. With 8 sprites, straight up is a quarter turn and gives entry 2;
  // straight down gives -2, which the double modulo below wraps to 6, since % keeps the negative
  // sign.
  const long i = std::lround(turn * n);
  return edgeSprites[size_t(((i % long(n)) + long(n)) % long(n))];
}

ObjectRef NavigationMarkers::MakeMarker(Canvas& c, size_t i) {
  SceneObject& m = world().CreateObject("Marker " + std::to_string(i), &c.transform());
  RectTransform& rt = m.AddComponent<RectTransform>();
  // Anchoring to the canvas's lower left corner lets OnFrame use screen positions, measured from
  // that same corner, as anchored positions.
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.sizeDelta = markerSize;
  Image& img = m.AddComponent<Image>();
  img.sprite = markerSprite;
  img.color = markerColor;
  img.raycastTarget = false;  // markers never take taps meant for the controls under them
  return m.ref();
}

void NavigationMarkers::OnDisable() {
  for (ObjectRef& m : markers_)
    if (SceneObject* o = m.Get()) o->SetActive(false);
}

void NavigationMarkers::OnFrame() {
  Canvas* c = canvas.Get();
  Camera* cam = ViewCamera();
  if (!c) return;
  Vec2 screen = world().System<UiSystem>().screenSize();
  float scale = c->ScaleFactor();
  // Markers pair with targets by index. Surplus ones are destroyed before the list shrinks, as
  // dropping the references alone would leave their objects on the canvas.
  if (markers_.size() > targets.size()) {
    for (size_t i = targets.size(); i < markers_.size(); ++i)
      if (SceneObject* o = markers_[i].Get()) world().Destroy(*o);
    markers_.resize(targets.size());
  }
  markers_.resize(targets.size());
  for (size_t i = 0; i < targets.size(); ++i) {
    if (!markers_[i]) markers_[i] = MakeMarker(*c, i);
    SceneObject* marker = markers_[i].Get();
    SceneObject* target = targets[i].Get();
    bool show = target && target->activeInHierarchy() && cam;
    Vec2 at;
    const Asset<Sprite>* sprite = &markerSprite;
    if (show) {
      Vec3 p = cam->WorldToScreenPoint(target->transform().position(), screen);
      at = {p.x, p.y};
      bool behind = p.z <= 0;
      bool outside = behind || p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y;
      if (outside && !clampToEdges) {
        show = false;
      } else if (outside) {
        // Pin to the edge along the direction from the centre; behind the camera the
        // projection is mirrored, so flip it back.
        Vec2 centre = screen * 0.5f;
        Vec2 d = at - centre;
        if (behind) d = d * -1.0f;
        // A target projected exactly onto the centre has no direction, so it is pinned to the
        // bottom edge.
        if (d == Vec2{}) d = {0, -1};
        Vec2 half{std::max(centre.x - edgeMargin, 1.0f), std::max(centre.y - edgeMargin, 1.0f)};
        // The smaller ratio belongs to the edge met first. On a 1000 by 600 screen with margin 32,
        // half is (468, 268); d = (800, 100) gives k = 0.585 and an offset of (468, 58.5). For a
        // target behind the camera k may exceed 1, pushing the marker out to the edge. The small
        // floors avoid dividing by zero, and the floor of 1 keeps half positive under a large
        // margin.
        float k = std::min(half.x / std::max(std::fabs(d.x), 1e-6f), half.y / std::max(std::fabs(d.y), 1e-6f));
        at = centre + d * k;
        sprite = &SpriteToward(d);
      }
    }
    if (marker->activeSelf() != show) marker->SetActive(show);
    if (!show) continue;
    // Converts screen pixels to canvas units: 960 pixels at scale 2 become 480.
    marker->GetComponent<RectTransform>()->anchoredPosition(at / scale);
    // Assigns only when the path differs, so a marker staying in one state is not given its sprite
    // again each frame.
    if (Image* img = marker->GetComponent<Image>(); img && img->sprite.path() != sprite->path()) img->sprite = *sprite;
  }
}

void NavigationMarkers::Reflect(ComponentType& t) {
  t.Field("targets", &NavigationMarkers::targets)
      .Field("canvas", &NavigationMarkers::canvas)
      .Field("camera", &NavigationMarkers::camera)
      .Field("markerSprite", &NavigationMarkers::markerSprite)
      .Field("edgeSprites", &NavigationMarkers::edgeSprites)
      .Field("markerSize", &NavigationMarkers::markerSize)
      .Field("markerColor", &NavigationMarkers::markerColor)
      .Field("clampToEdges", &NavigationMarkers::clampToEdges)
      .Field("edgeMargin", &NavigationMarkers::edgeMargin)
      .Op("AddTarget", &NavigationMarkers::AddTarget)
      .Op("ClearTargets", &NavigationMarkers::ClearTargets);
}

}  // namespace vesper
