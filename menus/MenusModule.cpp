/*
 * Registers the menu components in one call, so that a new one has to be added to this list as
 * well. StagedSceneLoad stands ahead of MainMenu_Manager and ScrollSnapRect, which derive from it.
 */
#include "menus/MenusModule.h"

#include "menus/GameModes.h"
#include "menus/LevelChanger.h"
#include "menus/LevelSelection.h"
#include "menus/LookSensitivity.h"
#include "menus/MainMenu_Manager.h"
#include "menus/MenuKeys.h"
#include "menus/MenuManager.h"
#include "menus/SavedToggle.h"
#include "menus/ScrollSnapRect.h"
#include "menus/SnapScrolling.h"
#include "menus/Splash.h"
#include "menus/Splassh.h"
#include "menus/StagedSceneLoad.h"
#include "platform/core/Registry.h"

void RegisterMenusModule() {
  vesper::RegisterTypes<StagedSceneLoad, Splash, Splassh, LevelChanger, MainMenu_Manager, MenuManager, GameModes,
                        LevelSelection, SnapScrolling, ScrollSnapRect, MenuKeys, LookSensitivity, SavedToggle>();
}
