/*
 * Reflects the held flag that the pointer handlers set and clear.
 */
#include "player/FixedButton.h"

void FixedButton::Reflect(vesper::ComponentType& t) { t.Field("Pressed", &FixedButton::Pressed); }
