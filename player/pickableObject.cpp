#include "player/pickableObject.h"

#include "platform/core/Log.h"
#include "player/PlayerShared.h"

using namespace vesper;
using player_detail::ShowObject;

void pickableObject::Reflect(ComponentType& t) {
  t.Field("interactionbtn", &pickableObject::interactionbtn)
      .Field("usebtn", &pickableObject::usebtn)
      .Field("throwbtn", &pickableObject::throwbtn)
      .Op("Throw", &pickableObject::Throw);
}

void pickableObject::OnFirstFrame() {
  GameManager* gm = player_detail::Manager(*this);
  if (!gm) return;
  interactionbtn = gm->Interactionbtn;
  usebtn = gm->UseBtn;
  throwbtn = gm->Throwbtn;
}

void pickableObject::Interact() {
  interacted = true;
  ShowObject(interactionbtn, false);
  ShowObject(usebtn, true);
  // Handles in the callbacks: the buttons may be pressed after this item is gone.
  Ref<pickableObject> self(this);
  if (Button* use = usebtn.Get()) {
    use->onClick.RemoveAllListeners();
    use->onClick.AddListener([self] {
      if (pickableObject* p = self.Get()) p->Use();
    });
  }
  if (Button* drop = throwbtn.Get()) {
    drop->onClick.RemoveAllListeners();
    drop->onClick.AddListener([self] {
      if (pickableObject* p = self.Get()) p->Throw();
    });
  }
}

void pickableObject::Use() { Log::Info("use"); }

void pickableObject::Throw() {
  interacted = false;
  ShowObject(usebtn, false);
  ShowObject(throwbtn, false);
}
