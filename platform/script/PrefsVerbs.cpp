// prefs set KEY INT, prefs setf KEY FLOAT, prefs sets KEY TEXT: settings written before or
// between steps of a run.
#include "platform/script/BuiltinVerbs.h"
#include "platform/store/SettingsStore.h"

namespace vesper::verbs {

void RegisterPrefsVerbs() {
  AddVerb(
      "prefs set", "prefs set KEY INT", 2, 2,
      [](ScriptContext&, const Args& a, std::string&, std::string&) {
        SettingsStore::Instance().SetInt(a[0], int(*ParseInt(a[1])));
        return true;
      },
      NumberAt(1, true, "value"));
  AddVerb(
      "prefs setf", "prefs setf KEY FLOAT", 2, 2,
      [](ScriptContext&, const Args& a, std::string&, std::string&) {
        SettingsStore::Instance().SetFloat(a[0], float(*ParseNumber(a[1])));
        return true;
      },
      NumberAt(1, false, "value"));
  AddVerb("prefs sets", "prefs sets KEY TEXT", 2, 2, [](ScriptContext&, const Args& a, std::string&, std::string&) {
    SettingsStore::Instance().SetString(a[0], a[1]);
    return true;
  });
}

}  // namespace vesper::verbs
