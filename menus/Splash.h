// The first screen: keeps the screen awake, keeps the background sound through every later
// scene, and opens the main menu as soon as the network is reachable. Without a network it shows
// its alert and waits; there is no time-out (the alert's own button quits).
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class Splash : public vesper::Component {
  VESPER_COMPONENT(Splash, vesper::Component)

 public:
  vesper::ObjectRef Alert;  ///< shown while there is no network
  bool load = false;        ///< the loading routine has started
  vesper::ObjectRef Audio;
  vesper::ObjectRef audioListener;
  std::shared_ptr<vesper::AsyncOperation> operation;

  void Quit();

  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrame() override;
  void OnAppBackground(bool background) override;

 private:
  vesper::Routine LoadRoutine(std::string scene);
  void ShowAlert(bool on);
};
