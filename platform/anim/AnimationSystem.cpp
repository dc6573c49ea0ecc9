/*
 * Advances registered components once per late frame, pass by pass, after giving those that asked
 * for it a call at the start of the frame. Components are held by id and are called only while the
 * id resolves and they are enabled. During either walk running_ makes Remove blank an id instead
 * of erasing its entry, so indices stay good; OnLateFrame sweeps the blanks out at its end.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

namespace vesper {

VESPER_ENGINE_SYSTEM(AnimationSystem, SystemOrder::Animation);

void AnimationSystem::Add(ComponentId id, AnimPass pass) {
  // Adding a known id again only changes its pass, which keeps one entry per component.
  for (Entry& e : entries_)
    if (e.id == id) return void(e.pass = pass);
  LateAnimated* late = dynamic_cast<LateAnimated*>(world_.Get(id));
  entries_.push_back({id, pass, late, late && late->TakesBeforeFrame()});
}

void AnimationSystem::Remove(ComponentId id) {
  for (Entry& e : entries_)
    if (e.id == id) e.id = ComponentId{};  // compacted after the pass, never mid-iteration
  if (!running_)
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.id.IsNone(); }),
                   entries_.end());
}

size_t AnimationSystem::count() const {
  return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.id.IsNone(); }));
}

void AnimationSystem::OnFrameStart() {
  running_ = true;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].beforeFrame) continue;
    Component* c = ResolveComponent(entries_[i].id);
    if (c && c->isActiveAndEnabled())
      if (LateAnimated* a = entries_[i].late) a->BeforeFrame();
  }
  running_ = false;
}

void AnimationSystem::OnLateFrame() {
  const TimeState& t = world_.time();
  running_ = true;
  for (int pass = 0; pass <= int(AnimPass::Shakes); ++pass) {
    // By index: evaluation may add entries (a timeline starting another) or remove them.
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (int(entries_[i].pass) != pass) continue;
      Component* c = ResolveComponent(entries_[i].id);
      // The component is gone, so `late` dangles and must not be touched; the blanked entry goes
      // in the sweep below.
      if (!c) {
        entries_[i].id = ComponentId{};
        continue;
      }
      if (!c->isActiveAndEnabled()) continue;
      if (LateAnimated* a = entries_[i].late) a->LateAnimate(t.deltaTime, t.unscaledDeltaTime);
    }
  }
  running_ = false;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.id.IsNone(); }),
                 entries_.end());
}

}  // namespace vesper
