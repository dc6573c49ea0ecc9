/*
 * Keeps one on/off choice in the settings store and colours two labels to match. The store is the
 * only state: IsOn reads it afresh, and Set writes it before Show recolours, so the labels follow
 * what was saved.
 */
#include "menus/SavedToggle.h"

#include "platform/core/Registry.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"

using namespace vesper;

void SavedToggle::Reflect(ComponentType& t) {
  t.Field("key", &SavedToggle::key)
      .Required()
      .Field("defaultOn", &SavedToggle::defaultOn)
      .Field("onLabel", &SavedToggle::onLabel)
      .Required()
      .Field("offLabel", &SavedToggle::offLabel)
      .Required()
      .Field("selectedColor", &SavedToggle::selectedColor)
      .Field("idleColor", &SavedToggle::idleColor)
      .Op("SetOn", &SavedToggle::SetOn)
      .Op("SetOff", &SavedToggle::SetOff);
}

bool SavedToggle::IsOn() const {
  SettingsStore& store = SettingsStore::Instance();
  if (key.empty() || !store.HasKey(key)) return defaultOn;
  if (store.GetString(key, "\x01") != "\x01") return defaultOn;  // text: damaged, not a choice
  // Read as a float so that a fraction such as 0.5 still counts as on.
  return store.GetFloat(key, 1) != 0;
}

void SavedToggle::Set(bool on) {
  // Without a key there is nowhere to save, so the labels stay as they are rather than show a
  // choice that would be lost.
  if (key.empty()) {
    Require(false, "key");
    return;
  }
  SettingsStore::Instance().SetInt(key, on ? 1 : 0);
  Show(on);
}

void SavedToggle::Show(bool on) {
  if (Require(onLabel, "onLabel")) onLabel->color = on ? selectedColor : idleColor;
  if (Require(offLabel, "offLabel")) offLabel->color = on ? idleColor : selectedColor;
}
