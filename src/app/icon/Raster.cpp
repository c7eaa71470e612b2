/*
 * Holds the Raster's pixel store, the compositing of one covered pixel and the conversion to
 * bytes.
 */
#include "app/icon/Raster.h"

#include "engine/graphics/Texture2D.h"

namespace app {

// pixels_ is sized from size_, so size_ has to stay declared before it.
Raster::Raster(int sizePixels)
    : size_(std::max(1, sizePixels)),
      pixels_(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_),
              engine::Color{0.0f, 0.0f, 0.0f, 0.0f}) {}

void Raster::Blend(int x, int y, engine::Color colour, float coverage) {
    engine::Color& dst = pixels_[Index(x, y)];
    const float a = std::clamp(colour.a * coverage, 0.0f, 1.0f);
    // What remains of the old pixel under the new one. On an empty pixel it is 0, so the colour is
    // taken unchanged; half coverage of an opaque colour over an opaque pixel gives the mean of
    // both.
    const float keep = dst.a * (1.0f - a);
    const float alpha = a + keep;
    // Avoids dividing by zero below.
    if (alpha <= 0.0f) return;
    dst.r = (colour.r * a + dst.r * keep) / alpha;
    dst.g = (colour.g * a + dst.g * keep) / alpha;
    dst.b = (colour.b * a + dst.b * keep) / alpha;
    dst.a = alpha;
}

std::vector<std::uint8_t> Raster::Rgba() const {
    std::vector<std::uint8_t> bytes(pixels_.size() * 4);
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const engine::Color& c = pixels_[i];
        // A fully transparent pixel has no colour worth keeping.
        const bool clear = engine::Texture2D::ToByte(c.a) == 0;
        bytes[i * 4 + 0] = clear ? 0 : engine::Texture2D::ToByte(c.r);
        bytes[i * 4 + 1] = clear ? 0 : engine::Texture2D::ToByte(c.g);
        bytes[i * 4 + 2] = clear ? 0 : engine::Texture2D::ToByte(c.b);
        bytes[i * 4 + 3] = engine::Texture2D::ToByte(c.a);
    }
    return bytes;
}

}  // namespace app
