// A small world with a screen-space canvas, for UI, input and package tests.
#pragma once

#include <string>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace vesper::testkit {

constexpr float kDt = 1.0f / 60;

struct UiScene {
  World world;
  SceneObject* canvas = nullptr;

  UiScene() {
    canvas = &world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
  }
  /// An element under `parent` (the canvas when null) whose bottom-left corner sits at `corner`.
  SceneObject& Element(const std::string& name, Vec2 corner, Vec2 size, SceneObject* parent = nullptr) {
    SceneObject& o = world.CreateObject(name, &(parent ? parent : canvas)->transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0, 0};
    rt.sizeDelta = size;
    rt.anchoredPosition(corner);
    return o;
  }
  SceneObject& Panel(const std::string& name, Vec2 corner, Vec2 size, SceneObject* parent = nullptr) {
    SceneObject& o = Element(name, corner, size, parent);
    o.AddComponent<Image>();
    return o;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kDt);
  }
  void Tap(Vec2 p, int64_t finger = 1) {
    Input::FeedTouchDown(finger, p);
    Step();
    Input::FeedTouchUp(finger, p);
    Step();
  }
  /// Press at `from`, move to `to` over `frames` frames, then release (or not).
  void Drag(Vec2 from, Vec2 to, int frames, bool release = true, int64_t finger = 1) {
    Input::FeedTouchDown(finger, from);
    Step();
    for (int i = 1; i <= frames; ++i) {
      Input::FeedTouchMove(finger, from + (to - from) * (float(i) / float(frames)));
      Step();
    }
    if (release) {
      Input::FeedTouchUp(finger, to);
      Step();
    }
  }
};

}  // namespace vesper::testkit
