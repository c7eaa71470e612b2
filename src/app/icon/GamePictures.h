#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/graphics/Texture2D.h"

namespace app {

inline constexpr int kMinimumIconSize = 16;
inline constexpr int kMaximumIconSize = 1024;
// The window's own icon.
inline constexpr int kWindowIconSize = 64;

// The game's emblem: a red horseshoe magnet on its line over the waves of a blue sea, on
// a rounded square of sky. Straight-alpha RGBA, rows from the top down, `sizePixels`
// square (clamped to kMinimumIconSize to kMaximumIconSize). The same size gives the same
// bytes on every run.
std::vector<std::uint8_t> DrawGameIcon(int sizePixels);

// The options button: a white eight-toothed gear on a translucent dark disc, transparent
// around it; RGBA as DrawGameIcon.
std::vector<std::uint8_t> DrawGearPicture(int sizePixels);

// A square picture from the functions above as an engine texture (row 0 at the bottom),
// clamped at its edges and filtered bilinearly, uploaded.
engine::TexturePtr PictureTexture(const std::vector<std::uint8_t>& rgba, int sizePixels,
                                  std::string name);

// Writes the game's icon of `sizePixels` to `path` as PNG (atomically, as screenshots
// are). False with a one-line reason.
bool WriteGameIcon(const std::filesystem::path& path, int sizePixels, std::string& error);

}  // namespace app
