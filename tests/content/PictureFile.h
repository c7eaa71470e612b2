#pragma once

#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace content::test {

// Writes a frame read back from the renderer (RGBA rows from the top, `width` x `height`)
// as an opaque PNG at `path`, shrunk to 1/`shrink` of its size (each pixel the average of
// shrink x shrink). Returns whether the file was written.
inline bool WritePicture(const std::string& path, const std::vector<std::uint8_t>& rgba, int width,
                         int height, int shrink = 1) {
    const int n = std::max(1, shrink);
    const int w = width / n;
    const int h = height / n;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int dy = 0; dy < n; ++dy) {
                    for (int dx = 0; dx < n; ++dx) {
                        sum += rgba[4 * ((static_cast<std::size_t>(y) * n + dy) * width +
                                         static_cast<std::size_t>(x) * n + dx) +
                                    c];
                    }
                }
                out[3 * (static_cast<std::size_t>(y) * w + x) + c] =
                    static_cast<std::uint8_t>(sum / (n * n));
            }
        }
    }
    return stbi_write_png(path.c_str(), w, h, 3, out.data(), w * 3) != 0;
}

// The picture shrink asked for by the environment variable `name` (a whole number from 1;
// anything else reads as 1).
inline int PictureShrink(const char* name) {
    const char* text = std::getenv(name);
    return text != nullptr ? std::max(1, std::atoi(text)) : 1;
}

}  // namespace content::test
