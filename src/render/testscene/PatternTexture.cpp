/*
 * Computes a ring pattern in a colour buffer and hands it to a texture, at time zero on creation
 * and at game time on each update. Paint indexes a buffer that the constructor sized from the
 * texture's pixel count, and returns early when the texture is null or unreadable.
 */
#include "render/testscene/PatternTexture.h"

#include <cmath>
#include <utility>

#include "engine/core/Time.h"

namespace render {

PatternTexture::PatternTexture(engine::TexturePtr texture) : texture_(std::move(texture)) {
    if (texture_) pixels_.resize(texture_->PixelCount());
}

void PatternTexture::OnCreate() {
    Paint(0.0);
}

void PatternTexture::OnUpdate() {
    Paint(GetTime().time);
}

void PatternTexture::Paint(double seconds) {
    if (!texture_ || !texture_->IsReadable()) return;
    const int w = texture_->Width();
    const int h = texture_->Height();
    const auto t = static_cast<float>(seconds);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixel centres measured from the middle: with w = 4, u is -0.375, -0.125, 0.125 and
            // 0.375.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) - 0.5f;
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) - 0.5f;
            // Subtracting time from the phase makes the rings travel outwards.
            const float rings = 0.5f + 0.5f * std::sin(40.0f * std::sqrt(u * u + v * v) - 3.0f * t);
            const float sweep = 0.5f + 0.5f * std::sin(6.0f * u + 1.3f * t);
            pixels_[static_cast<std::size_t>(x + w * y)] = {0.15f + 0.8f * rings,
                                                            0.25f + 0.6f * sweep * rings,
                                                            0.55f + 0.45f * (1.0f - rings), 1.0f};
        }
    }
    texture_->SetPixels(pixels_);
    texture_->Apply(false);
}

}  // namespace render
