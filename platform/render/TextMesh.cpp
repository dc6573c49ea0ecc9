// TextMesh has no behaviour of its own; this file holds its declaration.
#include "platform/render/TextMesh.h"

#include "platform/core/Registry.h"

namespace vesper {

void TextMesh::Reflect(ComponentType& t) {
  t.Field("text", &TextMesh::text)
      .Field("fontSize", &TextMesh::fontSize)
      .Field("characterSize", &TextMesh::characterSize)
      .Field("color", &TextMesh::color)
      .Field("anchor", &TextMesh::anchor);
}

}  // namespace vesper
