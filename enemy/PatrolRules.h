// `vesper validate` rules for the nun's patrol: each level's waypoint group has a waypoint for
// every entry of her patrol loop, so she walks the whole loop rather than a cut-short one.
#pragma once

/// Registers the patrol rules with the scene validator (once, from the enemy module).
void RegisterPatrolRules();
