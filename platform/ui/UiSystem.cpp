// Hit-testing, draw order and pointer event dispatch (see UiSystem.h).
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"

namespace vesper {

VESPER_ENGINE_SYSTEM(UiSystem, SystemOrder::Ui);

UiSystem::UiSystem(World& world) : world_(world) {}

// A canvas already in the list is ignored, so enabling it twice cannot make its elements draw or
// take hits twice.
void UiSystem::AddCanvas(const Canvas& c) {
  if (std::find(canvases_.begin(), canvases_.end(), c.componentId()) == canvases_.end())
    canvases_.push_back(c.componentId());
}

void UiSystem::RemoveCanvas(const Canvas& c) { std::erase(canvases_, c.componentId()); }

namespace {
// Where a component stands in depth-first scene order: the sibling index of each object from
// its root down, then the component's index on its object.
std::vector<int> ScenePlace(const Component& c) {
  // Filled from the component upward and then reversed, so the root's index comes first. Component
  // 1 on the third child of the first root is pushed as 1, 2, 0 and returned as {0, 2, 1}, which
  // compares in scene order element by element.
  std::vector<int> place;
  const SceneObject& o = c.object();
  const auto& ids = o.componentIds();
  place.push_back(int(std::find(ids.begin(), ids.end(), c.componentId()) - ids.begin()));
  for (const Transform* t = &o.transform(); t; t = t->parent()) place.push_back(t->GetSiblingIndex());
  std::reverse(place.begin(), place.end());
  return place;
}
}  // namespace

// Depth-first traversal shared by RaycastAll and DrawList, so what is drawn on top is also what is
// hit first. Each object is passed to `fn` before its children, with its own layout and the clip
// inherited so far.
void UiSystem::Walk(const std::function<void(const Visit&)>& fn) const {
  // Ascending sort order, equal orders in scene order.
  std::vector<std::pair<Canvas*, std::vector<int>>> roots;
  // Ids are resolved afresh on each walk, and those with no live canvas are passed over. Nested
  // canvases are left out here because the descent from their root reaches them.
  for (ComponentId id : canvases_)
    if (Canvas* c = Ref<Canvas>(id).Get(); c && c->isActiveAndEnabled() && c->isRootCanvas())
      roots.emplace_back(c, ScenePlace(*c));
  std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
    if (a.first->sortOrder != b.first->sortOrder) return a.first->sortOrder < b.first->sortOrder;
    return a.second < b.second;
  });

  std::function<void(SceneObject&, const RectLayout&, std::optional<Rect>, int)> visit =
      [&](SceneObject& obj, const RectLayout& parent, std::optional<Rect> clip, int order) {
        // Returning here drops the whole subtree, not just this object.
        if (!obj.activeInHierarchy()) return;
        RectLayout layout = parent;
        // An object with a canvas keeps the layout handed to it, which for a root is RootLayout. A
        // disabled nested canvas hides everything below it.
        if (Canvas* c = obj.GetComponent<Canvas>()) {
          if (!c->enabled()) return;
        } else if (RectTransform* rt = obj.GetComponent<RectTransform>()) {
          layout = rt->LayoutIn(parent);
        }
        // The mask is applied before `fn` runs, so it clips its own object as well as its
        // descendants. Nested masks narrow each other: spans 0..100 and 50..150 leave 50..100.
        if (RectMask* m = obj.GetComponent<RectMask>(); m && m->enabled()) {
          Rect r = layout.Screen();
          clip = clip ? clip->Intersect(r) : r;
        }
        fn(Visit{&obj, layout, clip, order});
        Transform& t = obj.transform();
        for (int i = 0; i < t.childCount(); ++i)
          if (Transform* child = t.GetChild(i)) visit(child->object(), layout, clip, order);
      };
  for (auto& [c, place] : roots) visit(c->object(), c->RootLayout(), std::nullopt, c->sortOrder);
}

namespace {
// A graphic settles the question alone: with raycastTarget off, the object takes no hits even if
// it also has a handler. Handlers are looked for only on objects without a graphic.
bool TakesPointer(const SceneObject& obj) {
  if (const Graphic* g = obj.GetComponent<Graphic>()) return g->isActiveAndEnabled() && g->raycastTarget;
  for (ComponentId id : obj.componentIds()) {
    Component* c = ResolveComponent(id);
    if (!c || !c->isActiveAndEnabled()) continue;
    if (dynamic_cast<PointerDownHandler*>(c) || dynamic_cast<PointerUpHandler*>(c) ||
        dynamic_cast<PointerClickHandler*>(c) || dynamic_cast<BeginDragHandler*>(c) || dynamic_cast<DragHandler*>(c) ||
        dynamic_cast<EndDragHandler*>(c))
      return true;
  }
  return false;
}
}  // namespace

std::vector<SceneObject*> UiSystem::RaycastAll(Vec2 p) const {
  std::vector<SceneObject*> hits;
  Walk([&](const Visit& v) {
    if (v.obj->GetComponent<Canvas>() && !v.obj->GetComponent<Graphic>()) return;  // the screen itself
    Rect r = v.layout.Screen();
    // A collapsed or inverted rectangle has no area to hit, so it is refused before the
    // containment test.
    if (r.width() <= 0 || r.height() <= 0 || !r.Contains(p)) return;
    if (v.clip && !v.clip->Contains(p)) return;
    if (TakesPointer(*v.obj)) hits.push_back(v.obj);
  });
  // Walk goes bottom to top, and callers expect the topmost hit first.
  std::reverse(hits.begin(), hits.end());
  return hits;
}

SceneObject* UiSystem::Raycast(Vec2 p) const {
  auto hits = RaycastAll(p);
  return hits.empty() ? nullptr : hits.front();
}

std::vector<UiDrawItem> UiSystem::DrawList() const {
  std::vector<UiDrawItem> items;
  Walk([&](const Visit& v) {
    for (Graphic* g : v.obj->GetComponents<Graphic>())
      if (g->isActiveAndEnabled()) items.push_back({Ref<Graphic>(g), v.layout.Screen(), v.clip, v.sortOrder});
  });
  return items;
}

// Gives an empty reference for a pointer that is not down, and also once a drag has taken the
// press away from its object.
ObjectRef UiSystem::PressedBy(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? ObjectRef() : it->second.press;
}

// Down and click handlers are searched for separately from the same hit, so they may be different
// objects. When nothing handles down, the click handler counts as the pressed object and later
// gets the up event if it handles that.
void UiSystem::Press(int id, Vec2 p) {
  PointerState st;
  st.pressPosition = st.last = p;
  SceneObject* hit = Raycast(p);
  SceneObject* down = FindHandler<PointerDownHandler>(hit);
  SceneObject* click = FindHandler<PointerClickHandler>(hit);
  st.press = down ? down : click;
  st.click = click;
  st.drag = FindHandler<DragHandler>(hit);
  // Stored before the down event goes out, so a handler that asks PressedBy already sees this
  // press.
  pointers_[id] = st;
  PointerEvent e{id, p, {}, p};
  if (down) SendToHandlers<PointerDownHandler>(*down, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
}

void UiSystem::Move(int id, Vec2 p) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  PointerState& st = it->second;
  // The delta must be taken before `last` is overwritten below. A pointer that has not moved sends
  // nothing.
  PointerEvent e{id, p, p - st.last, st.pressPosition};
  if (e.delta == Vec2{}) return;
  st.last = p;
  // Distance is measured straight from the press position, not summed along the path. A press at
  // (100, 100) moved to (106, 108) has gone exactly 10 pixels, which starts the drag.
  if (!st.dragging && st.drag && (p - st.pressPosition).Length() >= kDragThreshold) {
    st.dragging = true;
    // A drag taken by another object (a scroll view under a button) cancels the press.
    if (st.press && !(st.press == st.drag)) {
      // The reference is copied because the up event still has to reach the object after `press`
      // is cleared. Clearing it keeps Release from sending a second up, and `clickable` stops the
      // click. When one object handles both press and drag, neither is cancelled.
      ObjectRef pressed = st.press;
      st.press = nullptr;
      st.clickable = false;
      if (SceneObject* o = pressed.Get())
        SendToHandlers<PointerUpHandler>(*o, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    }
    // The same event serves as begin and as first drag, so the movement that crossed the threshold
    // is not lost.
    if (SceneObject* o = st.drag.Get())
      SendToHandlers<BeginDragHandler>(*o, [&](BeginDragHandler& h) { h.OnBeginDrag(e); });
  }
  if (st.dragging)
    if (SceneObject* o = st.drag.Get()) SendToHandlers<DragHandler>(*o, [&](DragHandler& h) { h.OnDrag(e); });
}

void UiSystem::Release(int id, Vec2 p) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // The state is copied and erased before any handler runs, so handlers find the pointer already
  // up.
  PointerState st = it->second;
  pointers_.erase(it);
  PointerEvent e{id, p, p - st.last, st.pressPosition};
  if (SceneObject* o = st.press.Get())
    SendToHandlers<PointerUpHandler>(*o, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
  // A click needs the release to land on the same click handler found at press time; sliding off a
  // button and letting go sends only the up event.
  if (st.clickable && st.click) {
    SceneObject* under = FindHandler<PointerClickHandler>(Raycast(p));
    if (under && ObjectRef(under) == st.click)
      SendToHandlers<PointerClickHandler>(*under, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
  }
  if (st.dragging)
    if (SceneObject* o = st.drag.Get()) SendToHandlers<EndDragHandler>(*o, [&](EndDragHandler& h) { h.OnEndDrag(e); });
}

void UiSystem::OnFrameStart() {
  // Touches are keyed by finger id, so the mouse takes a negative key to keep its state apart from
  // theirs.
  constexpr int kMousePointer = -1;
  for (const Touch& t : Input::touches()) {
    switch (t.phase) {
      case TouchPhase::Began: Press(t.fingerId, t.position); break;
      case TouchPhase::Moved: Move(t.fingerId, t.position); break;
      case TouchPhase::Stationary: break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        // Moving first delivers the last stretch of travel to the drag handler, and may even start
        // the drag, before Release ends it.
        Move(t.fingerId, t.position);
        Release(t.fingerId, t.position);
        break;
    }
  }
  Vec2 m = Input::mousePosition();
  if (Input::GetMouseButtonDown(0)) {
    Press(kMousePointer, m);
  } else if (Input::GetMouseButton(0)) {
    Move(kMousePointer, m);
  } else if (Input::GetMouseButtonUp(0)) {
    Move(kMousePointer, m);
    Release(kMousePointer, m);
  }
}

}  // namespace vesper
