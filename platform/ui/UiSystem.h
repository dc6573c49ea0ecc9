// The UI system: the screen size, hit-testing, the draw order of UI elements, and the turning of
// each frame's pointer input (touches and the left mouse button) into pointer and drag events.
//
// Hit-testing finds the topmost shown element under a point that takes pointer input: an image
// or text label with raycastTarget on, or an element with no graphic that has a component
// handling pointer events (a button, a scroll view, a joystick). Canvases go by sort order, then
// scene order; inside a canvas later elements (children after parents, later siblings after
// earlier ones) lie on top. A RectMask clips what lies under it. The event goes to the nearest
// object from the hit element upward that handles it.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/core/World.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace vesper {

class Graphic;
class Canvas;

/// One visible graphic in draw order, for the renderer.
struct UiDrawItem {
  Ref<Graphic> graphic;
  Rect screenRect;
  std::optional<Rect> clip;  ///< pixels outside it are not drawn
  int canvasSortOrder = 0;
};

class UiSystem : public EngineSystem {
 public:
  /// Movement in pixels before a press becomes a drag.
  static constexpr float kDragThreshold = 10;

  explicit UiSystem(World& world);
  /// Where World::System<T>() finds it (see VESPER_ENGINE_SYSTEM).
  static const size_t kSystemIndex;
  void OnFrameStart() override;
  void OnSceneCleared() override { pointers_.clear(); }

  /// Canvases tell the UI when they are enabled and disabled.
  void AddCanvas(const Canvas& c);
  void RemoveCanvas(const Canvas& c);

  /// The window sets the drawable size; headless it stays 1280 x 720.
  Vec2 screenSize() const { return screenSize_; }
  void SetScreenSize(Vec2 size) { screenSize_ = size; }

  /// The topmost element under `screen` that takes pointer input, or nullptr.
  SceneObject* Raycast(Vec2 screen) const;
  /// Every such element under the point, topmost first.
  std::vector<SceneObject*> RaycastAll(Vec2 screen) const;
  /// Shown graphics in draw order (bottom first).
  std::vector<UiDrawItem> DrawList() const;

  /// The object currently pressed by a pointer, if any (for tools and tests).
  ObjectRef PressedBy(int pointerId) const;

 private:
  struct PointerState {
    Vec2 pressPosition, last;
    ObjectRef press;  // receives up (and click) events
    ObjectRef click;  // the click handler found at press time
    ObjectRef drag;   // the drag handler found at press time
    bool dragging = false;
    bool clickable = true;
  };
  struct Visit {
    SceneObject* obj;
    RectLayout layout;
    std::optional<Rect> clip;
    int sortOrder;
  };
  void Walk(const std::function<void(const Visit&)>& fn) const;
  void Press(int id, Vec2 p);
  void Move(int id, Vec2 p);
  void Release(int id, Vec2 p);

  World& world_;
  Vec2 screenSize_{1280, 720};
  std::map<int, PointerState> pointers_;
  std::vector<ComponentId> canvases_;  // enabled canvases, in the order they were enabled
};

/// The nearest object from `obj` upward with an enabled component implementing H.
template <class H>
SceneObject* FindHandler(SceneObject* obj) {
  for (; obj; obj = obj->transform().parent() ? &obj->transform().parent()->object() : nullptr)
    for (ComponentId id : obj->componentIds())
      if (Component* c = ResolveComponent(id); c && c->isActiveAndEnabled() && dynamic_cast<H*>(c)) return obj;
  return nullptr;
}

/// Calls `fn` on every enabled component of `obj` implementing H. Components that go away
/// during the calls are skipped. Returns how many were called.
template <class H, class F>
int SendToHandlers(SceneObject& obj, F&& fn) {
  std::vector<ComponentId> ids;
  for (ComponentId id : obj.componentIds())
    if (dynamic_cast<H*>(ResolveComponent(id))) ids.push_back(id);
  int n = 0;
  for (ComponentId id : ids) {
    Component* c = ResolveComponent(id);
    if (!c || !c->isActiveAndEnabled()) continue;
    fn(*dynamic_cast<H*>(c));
    ++n;
  }
  return n;
}

}  // namespace vesper
