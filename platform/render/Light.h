// A light as data: the window lights the scene from every shown, enabled light.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vesper {

enum class LightType { Point, Spot, Directional };

class Light : public Component {
  VESPER_COMPONENT(Light, Component)

 public:
  LightType type = LightType::Point;
  Color color = Color::White();
  float intensity = 1;
  float range = 10;      ///< metres; point and spot lights
  float spotAngle = 30;  ///< full cone angle in degrees; spot lights shine along +Z
  bool shadows = false;  ///< spot lights (a few a view) and the nearest point light cast shadows; directional ignore it
};

}  // namespace vesper
