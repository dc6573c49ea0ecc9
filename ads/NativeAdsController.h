// Swaps the top banner for the custom (medium rectangle) banner while its panel is shown.
#pragma once

#include "platform/core/Component.h"

class NativeAdsController : public vesper::Component {
  VESPER_COMPONENT(NativeAdsController, vesper::Component)

 public:
  void OnEnable() override;
  void OnDisable() override;
};
