/*
 * Bridges the on-screen controls to the body controller by overwriting its two input fields each
 * frame.
 */
#include "player/MyScript.h"

using namespace vesper;

void MyScript::Reflect(ComponentType& t) {
  t.Field("TouchField", &MyScript::TouchField)
      .Required()
      .Field("MoveJoystick", &MyScript::MoveJoystick)
      .Required()
      .Field("FPS", &MyScript::FPS);
}

void MyScript::OnFirstFrame() { FPS = GetComponent<FirstPersonController>(); }

void MyScript::OnFrame() {
  // Checked before either write, so with one reference missing both inputs keep their last values.
  if (!Require(FPS, "FPS") || !Require(TouchField, "TouchField") || !Require(MoveJoystick, "MoveJoystick")) return;
  FPS->lookInput = TouchField->TouchDist;
  FPS->moveInput = MoveJoystick->Direction();
}
