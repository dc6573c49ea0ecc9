/*
 * Brings the folder's component classes together so that one call makes them known to the
 * platform's type registry. The patrol rules follow in a call of their own, because they are not
 * an entry in that list.
 */
#include "enemy/EnemyModule.h"

#include "enemy/CameraShake.h"
#include "enemy/ChaseMusic.h"
#include "enemy/Companion.h"
#include "enemy/CrosshairLabel.h"
#include "enemy/DotProcdict.h"
#include "enemy/ENV_Active.h"
#include "enemy/Enemy.h"
#include "enemy/EnemySightNew.h"
#include "enemy/JumpscareEffects.h"
#include "enemy/JumpscareTrigger.h"
#include "enemy/NunDeath.h"
#include "enemy/NunDissolve.h"
#include "enemy/PatrolRules.h"
#include "enemy/PumpkinTrap.h"
#include "enemy/ToCheckObject.h"
#include "enemy/TrapTrigger.h"
#include "enemy/TriggerChecker.h"
#include "enemy/TunnelActivator.h"
#include "enemy/Zombie_Dissolver.h"
#include "enemy/Zpmbie_Dissolver.h"
#include "enemy/collision.h"

void RegisterEnemyModule() {
  // A new component needs both its header above and an entry here; the include alone registers
  // nothing.
  vesper::RegisterTypes<EnemySightNew, Enemy, NunDeath, NunDissolve, Zombie_Dissolver, Zpmbie_Dissolver,
                        JumpscareEffects, JumpscareTrigger, CameraShake, PumpkinTrap, TrapTrigger, DotProcdict,
                        CrosshairLabel, ToCheckObject, ENV_Active, TriggerChecker, collision, Companion,
                        TunnelActivator, ChaseMusic>();
  RegisterPatrolRules();
}
