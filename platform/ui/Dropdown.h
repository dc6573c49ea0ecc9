// A UI drop-down list: a list of option strings and the index of the chosen one. A click opens
// the list over everything else on screen; choosing an entry sets the value and closes it, a tap
// anywhere else closes it. Changes run onValueChanged with the new index.
#pragma once

#include <string>
#include <vector>

#include "platform/core/CallbackList.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace vesper {

class Dropdown : public Selectable, public PointerClickHandler {
  VESPER_COMPONENT(Dropdown, Selectable)

 public:
  std::vector<std::string> options;
  CallbackList onValueChanged;
  /// Shows the chosen option's text when set.
  Ref<Text> captionText;
  /// Height of one entry of the open list, in canvas units.
  float itemHeight = 40;

  int value() const { return value_; }
  /// Clamped to the options; runs onValueChanged when it changed.
  void value(int index);
  void SetValue(int index) { value(index); }
  void SetValueWithoutNotify(int index);
  void AddOption(std::string option) { options.push_back(std::move(option)); }
  void ClearOptions();
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const { return list_.IsAlive(); }
  /// The entry objects of the open list, in option order.
  std::vector<ObjectRef> items() const { return items_; }

  void OnCreate() override;
  void OnDisable() override;
  void OnPointerClick(const PointerEvent& e) override;

 private:
  int Constrain(int index) const;
  int value_ = 0;
  ObjectRef list_;
  std::vector<ObjectRef> items_;
};

}  // namespace vesper
