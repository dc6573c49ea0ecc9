// Choosing an entry of an open drop-down list.
#include "platform/ui/DropdownItem.h"

#include "platform/core/Registry.h"
#include "platform/ui/Dropdown.h"

namespace vesper {

void DropdownItem::OnPointerClick(const PointerEvent&) {
  Dropdown* d = dropdown.Get();
  if (!d) return;
  int chosen = index;
  d->Hide();  // destroys this entry at the end of the frame; `chosen` is a copy
  if (chosen >= 0) d->value(chosen);
}

void DropdownItem::Reflect(ComponentType& t) {
  t.Field("dropdown", &DropdownItem::dropdown).Field("index", &DropdownItem::index);
}

}  // namespace vesper
