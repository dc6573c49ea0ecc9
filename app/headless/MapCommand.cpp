// The level map: the navigation picture with the level's parts drawn over it. Objects are told
// apart by their registered component types, so new content of a known kind shows up without a
// change here.
#include "app/headless/MapCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/headless/CommandLine.h"
#include "enemy/EnemySightNew.h"
#include "gameplay/ActivityManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/TaskCompletionEvents.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshImage.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "player/MainDoor.h"
#include "player/key.h"
#include "player/musicBoxPlayAnim.h"

namespace vesper::app {

namespace {

constexpr uint32_t kItem = 0x3ad16a, kKey = 0xffc832, kLock = 0xff8c1a, kWaypoint = 0xe060ff, kTrail = 0xfff07a,
                   kGoal = 0x40ff90, kPlayer = 0xffffff, kNun = 0xb040ff, kLegendText = 0xebebeb;

// Kinds by registered type (subtypes count: a ChainSaw is a key, an AxeDoor a MainDoor).
bool IsLock(const SceneObject& o) {
  return o.GetComponent("door") || o.GetComponent("MainDoor") || o.GetComponent("wallDestruction") ||
         o.GetComponent("Crate");
}
bool IsKey(const SceneObject& o) { return o.GetComponent("key") != nullptr; }
bool IsItem(const SceneObject& o) { return o.GetComponent("pickableObject") != nullptr; }

const SceneObject* ActivityObject(World& world, int activity) {
  ActivityManager* am = world.FindComponent<ActivityManager>();
  if (!am || activity < 0 || activity >= int(am->Activity.size())) return nullptr;
  return am->Activity[size_t(activity)].Get();
}

void Legend(NavMeshImage& img) {
  struct Row {
    uint32_t colour;
    const char* text;
  } rows[] = {{kItem, "item"},
              {kKey, "key (line: its lock)"},
              {kLock, "lock / door / crate"},
              {kWaypoint, "nun waypoint"},
              {kTrail, "guidance trail"},
              {kGoal, "goal volume"},
              {kPlayer, "player start"},
              {kNun, "nun"}};
  const int x = 10, y = 10, rowH = 20, w = 200;
  img.FillPixels(x, y, w, rowH * int(std::size(rows)) + 10, 0x101014, 0.85f);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const int ry = y + 6 + int(i) * rowH;
    img.FillPixels(x + 8, ry + 2, 12, 12, rows[i].colour, 1);
    img.DrawLabel(x + 28, ry, rows[i].text, kLegendText, 2);
  }
}

}  // namespace

NavMeshImage DrawLevelMap(World& world, int activity, int size, LevelMapCounts* counts) {
  NavMeshImage img = NavMeshImage::Draw(world, size);
  LevelMapCounts n;
  const float r = std::max(4.0f, 0.25f / img.metresPerPixel);

  if (const SceneObject* act = ActivityObject(world, activity)) {
    // The goal: the trigger box under the activity that reports the player's arrival.
    for (TaskCompletionEvents* t : act->GetComponentsInChildren<TaskCompletionEvents>(true)) {
      const SceneObject& g = t->object();
      const Vec3 p = g.transform().position();
      Vec3 half{1, 1, 1}, centre{};
      if (const auto* box = g.GetComponent<BoxCollider>()) {
        const Vec3 s = g.transform().lossyScale();
        half = {box->size.x * s.x * 0.5f, 0, box->size.z * s.z * 0.5f};
        centre = {box->center.x * s.x, 0, box->center.z * s.z};
      }
      img.DrawBox(p.x + centre.x - half.x, p.z + centre.z - half.z, p.x + centre.x + half.x, p.z + centre.z + half.z,
                  kGoal, 0.35f);
      ++n.goals;
    }
  }

  // The trail the guidance shows for this level, hidden or not: it is part of the level's plan.
  if (GameManager* gm = world.FindComponent<GameManager>(); gm && activity >= 0 && activity < int(gm->Trails.size()))
    if (SceneObject* trail = gm->Trails[size_t(activity)].Get()) {
      const Transform& t = trail->transform();
      bool have = false;
      Vec3 prev;
      for (int i = 0; i < t.childCount(); ++i) {
        const SceneObject& dot = t.GetChild(i)->object();
        if (!dot.activeSelf()) continue;  // a trail uses only its shown dots
        const Vec3 p = dot.transform().position();
        if (have) img.DrawLine(prev.x, prev.z, p.x, p.z, kTrail, 1);
        img.DrawDisc(p.x, p.z, r * 0.6f, kTrail);
        prev = p;
        have = true;
        ++n.trailDots;
      }
    }

  // The nun's patrol for this level: her group's children in the order she walks them.
  if (auto* sight = world.FindComponent<EnemySightNew>();
      sight && activity >= 0 && activity < int(sight->butcherSpawnPoints.size()))
    if (SceneObject* group = sight->butcherSpawnPoints[size_t(activity)].Get()) {
      const Transform& t = group->transform();
      for (int i = 0; i < t.childCount(); ++i) {
        const Vec3 p = t.GetChild(i)->position();
        const Vec3 q = t.GetChild((i + 1) % t.childCount())->position();
        if (t.childCount() > 1) img.DrawLine(p.x, p.z, q.x, q.z, kWaypoint, 2);
      }
      for (int i = 0; i < t.childCount(); ++i) {
        const Vec3 p = t.GetChild(i)->position();
        img.DrawDisc(p.x, p.z, r, kWaypoint);
        int px, py;
        img.PixelOf(p.x, p.z, px, py);
        img.DrawLabel(px + int(r) + 2, py - 6, std::to_string(i), kWaypoint, 2);
        ++n.waypoints;
      }
    }

  // Items, keys and locks that are shown now (the level's own and the house's).
  world.ForEachObject([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return true;
    const Vec3 p = o.transform().position();
    if (IsLock(o)) {
      img.DrawSquare(p.x, p.z, r, kLock, false);
      ++n.locks;
      // The key a lock names: a line from the key to the lock.
      SceneObject* k = nullptr;
      if (auto* box = o.GetComponent<musicBoxPlayAnim>(); box && box->key)
        k = box->key.Get();
      else if (auto* d = o.GetComponent<MainDoor>(); d && d->MainDoorKey)
        k = &d->MainDoorKey->object();
      if (k) {
        const Vec3 kp = k->transform().position();
        img.DrawLine(kp.x, kp.z, p.x, p.z, kKey, 1);
      }
    } else if (IsKey(o)) {
      img.DrawSquare(p.x, p.z, r, kKey, true);
      ++n.keys;
    } else if (IsItem(o)) {
      img.DrawSquare(p.x, p.z, r * 0.8f, kItem, true);
      ++n.items;
    }
    return true;
  });

  if (GameManager* gm = world.FindComponent<GameManager>()) {
    if (SceneObject* player = gm->Player.Get()) {
      const Transform& t = player->transform();
      const Vec3 p = t.position(), f = t.forward();
      img.DrawLine(p.x, p.z, p.x + f.x * 1.5f, p.z + f.z * 1.5f, kPlayer, 2);
      img.DrawDisc(p.x, p.z, r, kPlayer);
    }
    if (SceneObject* nun = gm->Nun.Get())
      img.DrawDisc(nun->transform().position().x, nun->transform().position().z, r, kNun);
  }
  Legend(img);
  if (counts) *counts = n;
  return img;
}

namespace {

constexpr const char* kUsage =
    "usage: vesper map --level N [--mode M] --png FILE [--size PIXELS]\n"
    "       vesper map --scene NAME --png FILE [--size PIXELS]\n"
    "  N is the level 1..10 of mode M (1 or 2, default 1), as the level list shows them\n";

int Usage(const std::string& message) {
  std::fprintf(stderr, "vesper map: %s\n%s", message.c_str(), kUsage);
  return 2;
}

}  // namespace

int RunMapCommand(int argc, char** argv) {
  std::string scene, png;
  int level = 0, mode = 1, size = 1400;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--png") {
      if (!TakeText(value(), png)) return Usage("--png needs a file name");
    } else if (a == "--level" || a == "--mode") {
      if (const char* error = ParseLevelOption(a, value(), level, mode)) return Usage(error);
    } else if (a == "--scene") {
      if (!TakeText(value(), scene)) return Usage("--scene needs a scene name");
    } else if (a == "--size") {
      if (!ParseIntInRange(value(), 64, 8192, size))
        return Usage("--size needs a whole number of pixels from 64 to 8192");
    } else {
      return Usage("unknown argument \"" + a + "\"");
    }
  }
  if (png.empty()) return Usage("--png FILE is required");
  if (level && !scene.empty() && scene != "GamePlay")
    return Usage("--level draws a level of GamePlay; give --level or --scene, not both");
  if (!level && scene.empty()) return Usage("which level? give --level N (and --mode M) or --scene NAME");
  if (scene.empty()) scene = "GamePlay";
  if (!SceneManager::SceneExists(scene)) {
    std::fprintf(stderr, "vesper map: no scene named \"%s\" (looked for %s)\n", scene.c_str(),
                 SceneManager::ScenePath(scene).c_str());
    return 2;
  }

  // The level is chosen as the menus choose it, in a store kept in memory: drawing a map never
  // changes the saved progress.
  SettingsStore& store = SettingsStore::Instance();
  store.OpenInMemory();
  const int activity = level ? (mode - 1) * 10 + (level - 1) : -1;
  if (level) {
    store.SetInt("Mode", mode - 1);
    store.SetInt(mode == 1 ? "CurrentLevel01" : "CurrentLevel02", level - 1);
    store.SetInt("Activity", activity);
  }
  World world;
  std::string error;
  if (!world.System<SceneManager>().LoadNow(scene, &error)) {
    std::fprintf(stderr, "vesper map: %s\n", error.c_str());
    return 2;
  }
  // Two frames: the level's activity shows itself and the player is placed at its start.
  for (int i = 0; i < 2; ++i) world.Step(1.0f / 60);

  LevelMapCounts n;
  NavMeshImage img = DrawLevelMap(world, activity, size, &n);
  if (!img.WritePng(png, &error)) {
    std::fprintf(stderr, "vesper map: %s\n", error.c_str());
    return 1;
  }
  std::string what = level ? "level " + std::to_string(level) + " of mode " + std::to_string(mode) : scene;
  std::printf("%s: %d items, %d keys, %d locks, %d waypoints, %d trail dots, %d goal%s; %dx%d px -> %s\n", what.c_str(),
              n.items, n.keys, n.locks, n.waypoints, n.trailDots, n.goals, n.goals == 1 ? "" : "s", img.width,
              img.height, png.c_str());
  return 0;
}

}  // namespace vesper::app
