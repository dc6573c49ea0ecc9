// The book: picking it up puts a hint on the warning line.
#pragma once

#include "player/PickAbleObjects.h"

class Book : public PickAbleObjects {
  VESPER_COMPONENT(Book, PickAbleObjects)

 public:
  void Interact() override;
};
