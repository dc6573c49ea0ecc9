// Collider_Activator has no behaviour; this file keeps the one-pair-per-component layout.
#include "gameplay/Collider_Activator.h"
