/*
 * Lends the controller's shared action button to this component. AssignEvents shows the button and
 * makes this component its run-time listener; a click then runs Events, which fires the callbacks
 * and hides the button again. OnFirstFrame has to come first when the scene leaves the Button
 * field unset.
 */
#include "gameplay/ButtonEventsAssign.h"

#include "gameplay/ConditionalTriggerEvents.h"
#include "gameplay/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"

using namespace vesper;

void ButtonEventsAssign::OnFirstFrame() {
  // Replaces the button authored on the scene whenever a controller exists; without one, the
  // authored button stays.
  if (GameManager* gm = GameManager::instance.Get()) Button = gm->actionBtn;
}

void ButtonEventsAssign::AssignEvents() {
  vesper::Button* button = Button.Get();
  if (!button) {
    Log::Error("Button Not Assigned");
    return;
  }
  button->object().SetActive(true);
  // Only run-time callbacks go; whatever the scene bound on the button stays.
  button->onClick.RemoveAllListeners();
  // The button outlives any one taker, so it holds a handle, not this component.
  Ref<ButtonEventsAssign> self(this);
  button->onClick.AddListener([self] {
    if (ButtonEventsAssign* owner = self.Get()) owner->Events();
  });
}

void ButtonEventsAssign::Events() {
  OnButtonClick.Invoke();
  if (ConditionalTriggerEvents* c = ConditionalEvents.Get()) c->OnEvent();
  // Hidden last, so the button ends up hidden even if one of the callbacks above showed it.
  if (vesper::Button* button = Button.Get()) button->object().SetActive(false);
}

void ButtonEventsAssign::Reflect(ComponentType& t) {
  t.Field("Button", &ButtonEventsAssign::Button)
      .Field("OnButtonClick", &ButtonEventsAssign::OnButtonClick)
      .Field("ConditionalEvents", &ButtonEventsAssign::ConditionalEvents)
      .Op("AssignEvents", &ButtonEventsAssign::AssignEvents)
      .Op("AddConditionalEvent", &ButtonEventsAssign::AddConditionalEvent)
      .Op("RemoveConditionalEvent", &ButtonEventsAssign::RemoveConditionalEvent);
}
