/*
 * Exposes the door list to reflection as "doors".
 */
#include "player/DoorsOpener.h"

void DoorsOpener::Reflect(vesper::ComponentType& t) { t.Field("doors", &DoorsOpener::doors); }
