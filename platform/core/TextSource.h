// Implemented by components that show text (UI labels, text meshes), so tools and scripts can
// read what is on screen without knowing the kind.
#pragma once

#include <string>

namespace vesper {
class TextSource {
 public:
  virtual ~TextSource() = default;
  virtual std::string DisplayedText() const = 0;
};
}  // namespace vesper
