// Writing what the renderer drew to a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesper::app {

/// The current framebuffer's `width` x `height` pixels as RGB rows, bottom row first (as
/// OpenGL reads them).
std::vector<uint8_t> ReadPixels(int width, int height);

/// Reads the current framebuffer's `width` x `height` pixels (the back buffer before the swap)
/// and writes them to `path` as an RGB PNG, making missing folders. False with a message
/// naming the file when it cannot be written.
bool WriteScreenshot(const std::string& path, int width, int height, std::string* error);

}  // namespace vesper::app
