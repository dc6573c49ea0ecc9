// Static accessors over the saved progress keys. Every read and write goes straight to the
// settings store; nothing is cached, so a value written anywhere is seen at once.
#pragma once

#include "platform/core/Component.h"

class PlayerPrefsManager : public vesper::Component {
  VESPER_COMPONENT(PlayerPrefsManager, vesper::Component)

 public:
  static int ModePref();  ///< "Mode": 0 first mode, 1 second
  static void ModePref(int value);
  static int UnlockedLevels_01();  ///< "UnlockedLevel01": highest open level index
  static void UnlockedLevels_01(int value);
  static int UnlockedLevels_02();  ///< "UnlockedLevel02"
  static void UnlockedLevels_02(int value);
  /// The key "Activity" (the unrelated key "CurrentActivity" is written by the controller).
  static int CurrentActivity();
  static void CurrentActivity(int value);
  static int CurrentLevel_01();  ///< "CurrentLevel01"
  static void CurrentLevel_01(int value);
  static int CurrentLevel_02();  ///< "CurrentLevel02"
  static void CurrentLevel_02(int value);
};
