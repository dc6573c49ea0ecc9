// Drop-down value and the open list.
#include "platform/ui/Dropdown.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DropdownItem.h"
#include "platform/ui/Image.h"

namespace vesper {

namespace {
// Above every authored canvas, so the open list covers the whole screen's UI.
constexpr int kListSortOrder = 30000;
}  // namespace

int Dropdown::Constrain(int index) const {
  // Without options the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (options.empty()) return 0;
  return std::clamp(index, 0, int(options.size()) - 1);
}

void Dropdown::value(int index) {
  // Before creation the index is kept as given, because the options may not be filled in yet;
  // OnCreate clamps it later, and no callback runs.
  if (!IsCreated()) {
    value_ = index;
    return;
  }
  // With three options, value(7) stores 2; if 2 was already chosen, nothing is announced.
  int v = Constrain(index);
  bool changed = v != value_;
  value_ = v;
  RefreshShownValue();
  // The callback comes last, so a listener that reads value() or the caption sees the new choice.
  if (changed) onValueChanged.Invoke(Value(value_));
}

void Dropdown::SetValueWithoutNotify(int index) {
  value_ = Constrain(index);
  RefreshShownValue();
}

// The choice drops to 0 without running onValueChanged; the refresh then blanks the caption.
void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // The range check matters even for index 0, which is out of range when there are no options.
  if (Text* t = captionText.Get())
    t->text = value_ >= 0 && value_ < int(options.size()) ? options[size_t(value_)] : std::string();
}

void Dropdown::OnCreate() {
  Selectable::OnCreate();
  // An index stored before creation is brought into range silently.
  value_ = Constrain(value_);
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // The open list is a separate root object, so disabling this dropdown would otherwise leave it
  // on screen.
  Hide();
}

void Dropdown::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable()) return;
  if (IsExpanded())
    Hide();
  else
    Show();
}

void Dropdown::Show() {
  if (IsExpanded() || !IsInteractable()) return;
  RectTransform* own = GetComponent<RectTransform>();
  Canvas* canvas = own ? own->canvas() : nullptr;
  // Without a rectangle under a canvas there is no place or scale for the list, so nothing is
  // created.
  if (!canvas) return;
  float scale = canvas->ScaleFactor();
  Rect r = own->ScreenRect();

  World& w = world();
  SceneObject& root = w.CreateObject(object().name() + " List");
  Canvas& c = root.AddComponent<Canvas>();
  // The new canvas keeps its default constant pixel size mode, so this copied factor applies
  // directly and the entries match the dropdown's own canvas units.
  c.scaleFactor = scale;
  c.sortOrder = kListSortOrder;
  list_ = root.ref();
  items_.clear();

  auto place = [](SceneObject& o, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size) {
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = aMin;
    rt.anchorMax = aMax;
    rt.pivot = pivot;
    rt.sizeDelta = size;
    rt.anchoredPosition(pos);
  };
  // The stretched anchors make the blocker fill the screen, and it is created ahead of the entries
  // that belong in front of it. Its DropdownItem keeps index -1, so a click on it only hides the
  // list.
  SceneObject& blocker = w.CreateObject("Blocker", &root.transform());
  place(blocker, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  blocker.AddComponent<Image>().color = Color::Clear();
  blocker.AddComponent<DropdownItem>().dropdown = Ref<Dropdown>(this);

  for (size_t i = 0; i < options.size(); ++i) {
    SceneObject& item = w.CreateObject("Item " + std::to_string(i) + ": " + options[i], &root.transform());
    // Anchoring to the bottom-left corner with a top-left pivot makes the position the entry's
    // upper-left corner, and entries stack down from the dropdown's lower edge. With r.min.y 300,
    // scale 2 and itemHeight 40, entry 1 has its top at (300 - 80) / 2 = 110 units, or 220 pixels.
    place(item, {0, 0}, {0, 0}, {0, 1}, Vec2{r.min.x, r.min.y - float(i) * itemHeight * scale} / scale,
          {r.width() / scale, itemHeight});
    item.AddComponent<Image>().color = i == size_t(value_) ? Color{0.8f, 0.8f, 0.8f, 1} : Color::White();
    auto& di = item.AddComponent<DropdownItem>();
    di.dropdown = Ref<Dropdown>(this);
    di.index = int(i);
    SceneObject& label = w.CreateObject("Label", &item.transform());
    place(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    Text& t = label.AddComponent<Text>();
    t.text = options[i];
    // The label covers the whole entry, so it must let the pointer through to the item that
    // handles the click.
    t.raycastTarget = false;
    t.alignment = TextAnchor::MiddleLeft;
    items_.push_back(item.ref());
  }
}

void Dropdown::Hide() {
  if (SceneObject* l = list_.Get()) {
    // Destruction waits until the end of the frame, so the list is deactivated first to disappear
    // at once.
    l->SetActive(false);
    world().Destroy(*l);
  }
  // Clearing the reference makes IsExpanded() false right away, so Show() can open a new list in
  // the same frame.
  list_ = nullptr;
  items_.clear();
}

void Dropdown::Reflect(ComponentType& t) {
  t.Field("options", &Dropdown::options)
      .Property("value", static_cast<int (Dropdown::*)() const>(&Dropdown::value),
                static_cast<void (Dropdown::*)(int)>(&Dropdown::value))
      .Field("onValueChanged", &Dropdown::onValueChanged)
      .Field("captionText", &Dropdown::captionText)
      .Field("itemHeight", &Dropdown::itemHeight)
      .Op("SetValue", &Dropdown::SetValue)
      .Op("Show", &Dropdown::Show)
      .Op("Hide", &Dropdown::Hide);
}

}  // namespace vesper
