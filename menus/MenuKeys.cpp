#include "menus/MenuKeys.h"

#include <algorithm>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

using namespace vesper;

void MenuKeys::Reflect(ComponentType& t) {
  t.Field("back", &MenuKeys::back).Field("dialogs", &MenuKeys::dialogs).Field("focused", &MenuKeys::focused);
}

namespace {
void Collect(SceneObject& obj, std::vector<Button*>& out) {
  if (!obj.activeInHierarchy()) return;
  if (auto* b = obj.GetComponent<Button>(); b && b->IsInteractable()) out.push_back(b);
  Transform& t = obj.transform();
  for (int i = 0; i < t.childCount(); ++i) Collect(t.GetChild(i)->object(), out);
}
}  // namespace

void MenuKeys::Focus(Button* b) {
  if (Button* old = focused.Get(); old && old != b) old->transform().SetLocalScale({1, 1, 1});
  focused = Ref<Button>(b);
  if (b) b->transform().SetLocalScale({kFocusScale, kFocusScale, 1});
}

void MenuKeys::OnFrame() {
  if (Input::GetButtonDown("Cancel") || Input::GetKeyDown(KeyCode::Backspace)) {
    for (auto& ref : back)
      if (Button* b = ref.Get(); b && b->IsInteractable()) {
        b->Press();
        break;
      }
    return;
  }
  SceneObject* scope = &object();
  for (ObjectRef& d : dialogs)
    if (d && d->activeInHierarchy()) scope = d.Get();
  std::vector<Button*> buttons;
  Collect(*scope, buttons);
  Button* current = focused.Get();
  auto at = std::find(buttons.begin(), buttons.end(), current);
  if (at == buttons.end() && current) {  // hidden or locked since: the focus lets go of it
    Focus(nullptr);
    current = nullptr;
  }
  int step = 0;
  if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::DownArrow) ||
      Input::GetKeyDown(KeyCode::Tab))
    step = 1;
  if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::UpArrow)) step = -1;
  if (step != 0 && !buttons.empty()) {
    int n = int(buttons.size());
    int i = current ? int(at - buttons.begin()) : (step > 0 ? -1 : 0);
    Focus(buttons[((i + step) % n + n) % n]);
    return;
  }
  if (current && Input::GetButtonDown("Submit")) current->Press();
}
