// Text labels are data for the renderer; all of their behaviour is in the header.
#include "platform/ui/Text.h"
