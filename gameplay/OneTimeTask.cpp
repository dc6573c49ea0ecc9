#include "gameplay/OneTimeTask.h"

#include "platform/core/Registry.h"
#include "platform/store/SettingsStore.h"

using vesper::SettingsStore;

void OneTimeTask::MyFunc() {
  if (SettingsStore::Instance().GetInt("OneTask") != 0) return;
  // An empty list has nothing to run, so it must not use up the installation's one task.
  if (OneTask.empty()) return;
  OneTask.Invoke();
  SettingsStore::Instance().SetInt("OneTask", 1);
}

void OneTimeTask::Reflect(vesper::ComponentType& t) {
  t.Field("OneTask", &OneTimeTask::OneTask).Op("MyFunc", &OneTimeTask::MyFunc);
}
