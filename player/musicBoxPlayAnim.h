// The music box: opened with its key (the crowbar), it plays its opening clip (3.1 s), then
// its looping clip (3 s), then shows the key inside, plays "keyOpening", offers its conditional
// event once and stops taking the ray.
#pragma once

#include "platform/core/Routine.h"
#include "player/MainDoor.h"

class musicBoxPlayAnim : public MainDoor {
  VESPER_COMPONENT(musicBoxPlayAnim, MainDoor)

 public:
  /// The key object inside the box, hidden until the box has opened.
  vesper::ObjectRef key;

  void Interact() override;
  void Use() override;
  /// Opens the box without its key, as a level's callback does when the book's hint is followed
  /// (the book thrown at the box). Once: later calls, or a call once its key has shown, do nothing.
  void PlayOpening();

 private:
  vesper::Routine Opening();
  bool opening_ = false;
};
