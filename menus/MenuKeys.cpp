/*
 * Turns key presses into one menu action per frame, tried in a fixed order: back, slider step,
 * focus move, then submit. The list of controls is gathered afresh from the scene each frame, so
 * hiding, locking or adding a control needs no call here. Only `focused` carries over between
 * frames, and Focus keeps the enlarged scale in step with it.
 */
#include "menus/MenuKeys.h"

#include <algorithm>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

using namespace vesper;

void MenuKeys::Reflect(ComponentType& t) {
  t.Field("back", &MenuKeys::back).Field("dialogs", &MenuKeys::dialogs).Field("focused", &MenuKeys::focused);
}

namespace {
// Depth first, parent before children, which gives the scene order the focus follows. An inactive
// object ends its whole branch, and an object with both controls counts once, as its button.
void Collect(SceneObject& obj, std::vector<Selectable*>& out) {
  if (!obj.activeInHierarchy()) return;
  if (auto* b = obj.GetComponent<Button>(); b && b->IsInteractable())
    out.push_back(b);
  else if (auto* sl = obj.GetComponent<Slider>(); sl && sl->IsInteractable())
    out.push_back(sl);
  Transform& t = obj.transform();
  for (int i = 0; i < t.childCount(); ++i) Collect(t.GetChild(i)->object(), out);
}
}  // namespace

void MenuKeys::Focus(Selectable* s) {
  // Losing the focus sets the scale to exactly 1, so a control laid out at another scale would not
  // get it back.
  if (Selectable* old = focused.Get(); old && old != s) old->transform().SetLocalScale({1, 1, 1});
  focused = Ref<Selectable>(s);
  if (s) s->transform().SetLocalScale({kFocusScale, kFocusScale, 1});
}

void MenuKeys::OnFrame() {
  if (Input::GetButtonDown("Cancel") || Input::GetKeyDown(KeyCode::Backspace)) {
    for (auto& ref : back)
      if (Button* b = ref.Get(); b && b->IsInteractable()) {
        b->Press();
        break;
      }
    // Returns even when no entry could be pressed, so a back key never also moves the focus in the
    // same frame.
    return;
  }
  SceneObject* scope = &object();
  for (ObjectRef& d : dialogs)
    if (d && d->activeInHierarchy()) scope = d.Get();
  std::vector<Selectable*> buttons;
  Collect(*scope, buttons);
  Selectable* current = focused.Get();
  // A focus left on the screen behind a newly shown dialog is missing from this list too, so it is
  // dropped and Return cannot press a button under the dialog.
  auto at = std::find(buttons.begin(), buttons.end(), current);
  if (at == buttons.end() && current) {  // hidden or locked since: the focus lets go of it
    Focus(nullptr);
    current = nullptr;
  }
  // On a slider left and right move its value a step; up and down still move the focus.
  int nudge = int(Input::GetKeyDown(KeyCode::RightArrow)) - int(Input::GetKeyDown(KeyCode::LeftArrow));
  if (auto* slider = dynamic_cast<Slider*>(current); slider && nudge != 0) {
    // A slider from 0 to 10 moves by 10 / 20 = 0.5 a press.
    float step = slider->wholeNumbers ? 1 : (slider->maxValue - slider->minValue) / kSliderSteps;
    slider->value(slider->value() + float(nudge) * step);
    return;
  }
  int step = 0;
  if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::DownArrow) ||
      Input::GetKeyDown(KeyCode::Tab))
    step = 1;
  if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::UpArrow)) step = -1;
  if (step != 0 && !buttons.empty()) {
    int n = int(buttons.size());
    // With three controls and no focus, forward starts at -1 and lands on 0, while backward starts
    // at 0, reaches -1 and wraps to 2. The added n is needed because % keeps the sign of a
    // negative number.
    int i = current ? int(at - buttons.begin()) : (step > 0 ? -1 : 0);
    Focus(buttons[((i + step) % n + n) % n]);
    return;
  }
  if (auto* b = dynamic_cast<Button*>(current); b && Input::GetButtonDown("Submit")) b->Press();
}
