// `vesper validate` rules for the house's items and locks: a crate holds something, a music box
// hides a key of its own, and every lock's key can be had in the lock's own
// level without first opening that lock (docs/decisions.md says how far that is followed).
#pragma once

/// Registers the item and lock rules with the scene validator (once, from the player module).
void RegisterItemRules();
