/*
 * Works out the path from the environment on each call, treating an empty variable as unset.
 */
#include "platform/core/CacheFolder.h"

#include <cstdlib>

namespace vesper {

std::string CacheFolder::Root() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/vesper";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.cache/vesper";
}

}  // namespace vesper
