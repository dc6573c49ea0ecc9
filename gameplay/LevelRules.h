// `vesper validate` rules for the level scene and its guidance: twenty activities and twenty
// trails in GamePlay, trails long enough for their travelling bands and lying on the floor, and
// every goal volume reachable on the navigation mesh from the player's start.
#pragma once

/// The scene every level loads; the count rules hold for it alone.
inline constexpr const char* kLevelScene = "GamePlay";
/// Two modes of ten levels, one activity and one trail each.
inline constexpr int kLevelCount = 20;

/// Registers the level rules with the scene validator (once, from the gameplay module).
void RegisterLevelRules();
