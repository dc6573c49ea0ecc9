#include "platform/core/EngineSystem.h"

namespace vesper::detail {

// A function-local table: declarations run from static initialisers of other files, in an order
// nobody controls, and must find it built.
static std::vector<SystemDeclaration>& Declarations() {
  static std::vector<SystemDeclaration> declared;
  return declared;
}

size_t DeclareSystem(SystemOrder order, std::unique_ptr<EngineSystem> (*make)(World&)) {
  Declarations().push_back({order, make});
  return Declarations().size() - 1;
}

const std::vector<SystemDeclaration>& DeclaredSystems() { return Declarations(); }

}  // namespace vesper::detail
