#include "gameplay/Manager_Refrences.h"

#include <algorithm>
#include <memory>

#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

using namespace vesper;

Ref<Manager_Refrences> Manager_Refrences::Instance;

void Manager_Refrences::OnFirstFrame() {
  Instance = Ref<Manager_Refrences>(this);
  if (!Require(book, "book")) return;
  MeshRenderer* renderer = book->GetComponent<MeshRenderer>();
  Material* own = renderer ? renderer->material() : nullptr;
  if (!own) {
    Log::Error("Manager_Refrences \"%s\": \"book\" has no renderer with a material; it cannot dissolve",
               object().Path().c_str());
    return;
  }
  // Hand the renderer's own copy over as a shared material both of us hold, so the dissolve
  // stays valid for as long as this component needs it.
  auto shared = std::make_shared<Material>(*own);
  renderer->SetMaterial(shared);
  Mat = shared;
}

void Manager_Refrences::BooKDissolve() { StartRoutine(StartDissolve()); }

Routine Manager_Refrences::StartDissolve() {
  Log::Info("Solve");
  Resolve = true;
  co_await NextFrame{};
}

void Manager_Refrences::OnFrame() {
  // On hold (the pause panel) nothing of the dissolve moves, its speed included.
  if (!Resolve || world().held()) return;
  dissolveSpeed += 0.375f;
  // The formula follows the frame time, which all but vanishes at the 0.001 time scale (or for
  // the frame after a panel stops time); a dissolve never goes back, so the book never
  // reappears whole.
  if (Material* m = Mat.Get())
    m->SetFloat("_DissolveAmount", std::max(m->GetFloat("_DissolveAmount"), dissolveSpeed * world().time().deltaTime));
}

void Manager_Refrences::AudioPlay(Asset<SoundClip> audio) {
  if (Require(Audio, "Audio")) Audio->PlayOneShot(audio);
}

void Manager_Refrences::Reflect(ComponentType& t) {
  t.Field("book", &Manager_Refrences::book)
      .Required()
      .Field("dissolveSpeed", &Manager_Refrences::dissolveSpeed)
      .Field("Audio", &Manager_Refrences::Audio)
      .Required()
      .Op("BooKDissolve", &Manager_Refrences::BooKDissolve)
      .Op("AudioPlay", &Manager_Refrences::AudioPlay);
}
