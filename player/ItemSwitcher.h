// A placeholder kept from the item code: no fields, no operations, and nothing uses it.
#pragma once

class ItemSwitcher {};
