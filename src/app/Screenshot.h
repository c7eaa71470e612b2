#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// Writes 8-bit RGBA pixels, rows from the top down, as a PNG file. Returns false with a
// one-line reason naming the file when the pixels do not match the size or the file
// cannot be written.
bool WritePng(const std::filesystem::path& path, int widthPixels, int heightPixels,
              const std::vector<std::uint8_t>& rgba, std::string& error);

}  // namespace app
