// SwitcherBehaviour is header-only; this file keeps the one-pair-per-component layout.
#include "cutscenes/SwitcherBehaviour.h"
