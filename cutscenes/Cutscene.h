// The cutscene numbers of the gameplay scene. Each is an index into the cutscene manager's
// timeline list and the number of a child of its content parent.
#pragma once

enum class Cutscene : int {
  NunRunningTimeLine = 0,
  NunAttackTimeLine = 1,
  NunAttackInTheJail = 2,
  Level6StartTML = 3,
  FollowTheNunTML = 4,
  TabootTimeLine = 5,
  FindTabootTimeLine = 6,
  NunTrapTML = 7,
  NunTrapActivity = 8,
  FriendInThejail = 9,
  Activity11StartingTimeLine = 10,
  Acitvity18MagicSpellTimeLine = 11,
  StartingTimeline = 12,
};
