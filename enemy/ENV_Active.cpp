/*
 * When a collider tagged Player enters, goes through the three pieces and activates the one whose
 * kind equals env, deactivating the others. A piece that is not set is passed over.
 */
#include "enemy/ENV_Active.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

using namespace vesper;

void ENV_Active::Reflect(ComponentType& t) {
  Registry::Instance().RegisterEnum<EnvType>("ENV_Active.EnvType", {{"outer", 0}, {"inner", 1}, {"lower", 2}});
  t.Field("env", &ENV_Active::env)
      .Field("outer", &ENV_Active::outer)
      .Required()
      .Field("inner", &ENV_Active::inner)
      .Required()
      .Field("lower", &ENV_Active::lower)
      .Required();
}

void ENV_Active::OnTriggerEnter(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  // A value outside the enum would match no piece and hide all three; returning here leaves them
  // as they are.
  if (env != EnvType::outer && env != EnvType::inner && env != EnvType::lower) return;
  const std::pair<const ObjectRef*, EnvType> pieces[] = {
      {&outer, EnvType::outer}, {&inner, EnvType::inner}, {&lower, EnvType::lower}};
  for (auto [piece, kind] : pieces)
    if (SceneObject* o = piece->Get()) o->SetActive(kind == env);
}
