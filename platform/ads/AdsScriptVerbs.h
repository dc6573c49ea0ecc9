// Playtest verbs of the ads SDK: configure it (`ads fill=0 latency=10`), close or skip the open
// advert, click it, open and close the ad inspector; set the consent status and answer the
// consent form; answer the review popup; and checks of what is on screen.
#pragma once

namespace vesper {
/// Idempotent; called at start-up with the engine modules.
void RegisterAdsScriptVerbs();
}  // namespace vesper
