// Implemented by components that play something over time (sound sources, animations,
// timelines), so tools and scripts can ask "is it playing?" without knowing the kind.
#pragma once

namespace vesper {
class Playable {
 public:
  virtual ~Playable() = default;
  virtual bool IsPlaying() const = 0;
};
}  // namespace vesper
