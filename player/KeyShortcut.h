// A keyboard key for an on-screen button: while the button's object is shown, pressing the key
// clicks the button the way a tap would. Lets the desktop window play with E / F / G / C.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class KeyShortcut : public vesper::Component {
  VESPER_COMPONENT(KeyShortcut, vesper::Component)

 public:
  /// A letter ("E") or a digit ("1"); anything else never fires and is named in the log once.
  std::string key;

  void OnFrame() override;

 private:
  bool reported_ = false;
};
