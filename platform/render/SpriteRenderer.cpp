// SpriteRenderer has no behaviour of its own; this file keeps the one-pair-per-component layout.
#include "platform/render/SpriteRenderer.h"
