/*
 * Draws the game's icon and the gear picture in code and turns such pixel arrays into a texture or
 * a PNG file. Each drawing paints shapes on a Raster with Fill from back to front, so the order of
 * the calls decides what covers what, and ends with Raster::Rgba. Layout and inside tests use unit
 * coordinates, independent of the pixel size. Both drawings clamp the requested size, so a caller
 * that needs the side of the result has to clamp the same way.
 */
#include "app/icon/GamePictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/Screenshot.h"
#include "app/icon/Raster.h"

namespace app {
namespace {

using engine::Color;

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

Color Mix(Color a, Color b, float t) {
    // Clamping lets callers pass a ratio beyond 1: the sky's y / 0.7 reaches 1 at y = 0.7 and
    // stays skyLow below that.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// The emblem's layout, in unit coordinates (y down).
constexpr float kEdge = 0.03f;     // margin of the rounded square
constexpr float kCorner = 0.19f;   // its corner radius
constexpr float kBorder = 0.018f;  // width of its dark rim
constexpr float kMagnetX = 0.5f;   // centre of the magnet's arch
constexpr float kMagnetY = 0.34f;
constexpr float kOuter = 0.21f;  // arch radii
constexpr float kInner = 0.09f;
constexpr float kLegEnd = 0.50f;  // where the red legs end and the bare poles begin
constexpr float kPoleEnd = 0.59f;
constexpr float kLine = 0.012f;  // half width of the fishing line

bool InBadge(float x, float y) {
    return shapes::InRoundedRect(x, y, kEdge, kEdge, 1.0f - kEdge, 1.0f - kEdge, kCorner);
}

bool InBadgeInside(float x, float y) {
    // Insetting the box and shrinking the radius by the same width keeps the corners concentric:
    // 0.03 + 0.19 and 0.048 + 0.172 both put the corner's centre at 0.22.
    const float e = kEdge + kBorder;
    return shapes::InRoundedRect(x, y, e, e, 1.0f - e, 1.0f - e, kCorner - kBorder);
}

// The surface of wave band `band` (0 nearest the sky) at x.
float WaveTop(int band, float x) {
    // The surfaces never cross: band 0 stays within 0.63 to 0.69, band 1 within 0.744 to 0.796 and
    // the last within 0.848 to 0.892. A larger amplitude has to keep these gaps.
    switch (band) {
        case 0:
            return 0.66f + 0.030f * std::sin(kTau * (2.0f * x + 0.10f));
        case 1:
            return 0.77f + 0.026f * std::sin(kTau * (2.0f * x + 0.42f));
        default:
            return 0.87f + 0.022f * std::sin(kTau * (2.5f * x + 0.71f));
    }
}

// The horseshoe: the upper half of a ring and two legs below it.
bool InHorseshoe(float x, float y, float bottom) {
    const float dx = x - kMagnetX;
    const float dy = y - kMagnetY;
    // Above the centre the radial distance decides, below it the horizontal one. Both agree at dy
    // = 0, so the legs continue the arch without a step; `bottom` limits only the legs.
    if (dy <= 0.0f) {
        const float r2 = dx * dx + dy * dy;
        return r2 <= kOuter * kOuter && r2 >= kInner * kInner;
    }
    const float ax = std::abs(dx);
    return y <= bottom && ax >= kInner && ax <= kOuter;
}

}  // namespace

std::vector<std::uint8_t> DrawGameIcon(int sizePixels) {
    Raster raster(std::clamp(sizePixels, kMinimumIconSize, kMaximumIconSize));
    const Color rim{0.07f, 0.20f, 0.38f, 1.0f};
    const Color skyTop{0.62f, 0.84f, 0.97f, 1.0f};
    const Color skyLow{0.34f, 0.64f, 0.90f, 1.0f};
    raster.Fill(0.0f, 0.0f, 1.0f, 1.0f, InBadge, [&](float, float) { return rim; });
    raster.Fill(0.0f, 0.0f, 1.0f, 1.0f, InBadgeInside,
                [&](float, float y) { return Mix(skyTop, skyLow, y / 0.7f); });

    // A low sun behind everything else.
    const Color sun{1.0f, 0.87f, 0.48f, 1.0f};
    raster.Fill(
        0.62f, 0.10f, 0.92f, 0.40f,
        [](float x, float y) { return shapes::InCircle(x, y, 0.79f, 0.24f, 0.085f); },
        [&](float, float) { return sun; });

    // The line from the top edge down to an eye on the magnet's arch.
    const Color line{0.13f, 0.16f, 0.22f, 1.0f};
    // This is 0.34 - 0.21 - 0.018 = 0.112. The eye's ring reaches down to 0.142, past the arch's
    // top at 0.13, and the magnet painted later covers the overlap.
    constexpr float kEyeY = kMagnetY - kOuter - 0.018f;
    raster.Fill(
        kMagnetX - kLine, 0.0f, kMagnetX + kLine, kEyeY,
        [](float x, float y) {
            return InBadgeInside(x, y) && std::abs(x - kMagnetX) <= kLine && y <= kEyeY;
        },
        [&](float, float) { return line; });
    raster.Fill(
        kMagnetX - 0.04f, kEyeY - 0.04f, kMagnetX + 0.04f, kEyeY + 0.04f,
        [](float x, float y) {
            return shapes::InCircle(x, y, kMagnetX, kEyeY, 0.030f) &&
                   !shapes::InCircle(x, y, kMagnetX, kEyeY, 0.014f);
        },
        [&](float, float) { return line; });

    // The magnet: red with a lighter band along the arch, bare steel poles.
    const Color red{0.85f, 0.15f, 0.13f, 1.0f};
    const Color redLight{0.97f, 0.42f, 0.36f, 1.0f};
    const Color steel{0.86f, 0.88f, 0.92f, 1.0f};
    const Color steelDark{0.56f, 0.60f, 0.66f, 1.0f};
    const float x0 = kMagnetX - kOuter;
    const float x1 = kMagnetX + kOuter;
    raster.Fill(
        x0, kMagnetY - kOuter, x1, kLegEnd,
        [](float x, float y) { return InHorseshoe(x, y, kLegEnd); },
        [&](float x, float y) {
            const float dx = x - kMagnetX;
            // Holding dy at 0 below the arch makes r the horizontal distance there, so the light
            // band runs on down both legs.
            const float dy = std::min(0.0f, y - kMagnetY);
            const float r = std::sqrt(dx * dx + dy * dy);
            // Lit along the middle of the bar, darker at its edges.
            const float across = std::abs((r - kInner) / (kOuter - kInner) - 0.4f);
            return Mix(redLight, red, across * 2.5f);
        });
    // The test repeats y >= kLegEnd because Fill rounds its box outwards to whole pixels; where
    // the edge falls inside a pixel row, steel would otherwise spill onto the red.
    raster.Fill(
        x0, kLegEnd, x1, kPoleEnd,
        [](float x, float y) { return y >= kLegEnd && InHorseshoe(x, y, kPoleEnd); },
        [&](float x, float) {
            const float across = std::abs(std::abs(x - kMagnetX) - (kInner + kOuter) * 0.5f);
            return Mix(steel, steelDark, across / ((kOuter - kInner) * 0.5f));
        });

    // Three bands of sea, lighter crests on the first.
    const Color seas[] = {
        {0.11f, 0.47f, 0.78f, 1.0f}, {0.07f, 0.36f, 0.65f, 1.0f}, {0.04f, 0.26f, 0.52f, 1.0f}};
    // Each band fills to the bottom of the badge, so the next must be painted after it to cover
    // its lower part.
    for (int band = 0; band < 3; ++band) {
        const float top = WaveTop(band, 0.0f) - 0.04f;
        raster.Fill(
            0.0f, top, 1.0f, 1.0f,
            [band](float x, float y) { return InBadgeInside(x, y) && y >= WaveTop(band, x); },
            [&](float, float) { return seas[band]; });
    }
    const Color crest{0.93f, 0.97f, 1.0f, 0.9f};
    raster.Fill(
        0.0f, WaveTop(0, 0.0f) - 0.05f, 1.0f, WaveTop(0, 0.0f) + 0.05f,
        [](float x, float y) {
            const float surface = WaveTop(0, x);
            return InBadgeInside(x, y) && y >= surface && y <= surface + 0.022f;
        },
        [&](float, float) { return crest; });
    return raster.Rgba();
}

std::vector<std::uint8_t> DrawGearPicture(int sizePixels) {
    Raster raster(std::clamp(sizePixels, kMinimumIconSize, kMaximumIconSize));
    const Color disc{0.04f, 0.07f, 0.13f, 0.62f};
    raster.Fill(
        0.0f, 0.0f, 1.0f, 1.0f,
        [](float x, float y) { return shapes::InCircle(x, y, 0.5f, 0.5f, 0.48f); },
        [&](float, float) { return disc; });
    constexpr int kTeeth = 8;
    const Color white{1.0f, 1.0f, 1.0f, 0.95f};
    raster.Fill(
        0.1f, 0.1f, 0.9f, 0.9f,
        [](float x, float y) {
            const float dx = x - 0.5f;
            const float dy = y - 0.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r < 0.10f) return false;  // the hole
            if (r <= 0.25f) return true;  // the body
            if (r > 0.34f) return false;
            // Teeth: wide at the root, narrower at the tip.
            const float angle = std::atan2(dy, dx) * kTeeth / kTau;
            // The angle is counted in teeth, so whole numbers are tooth centres. The jump of atan2
            // between -4 and 4 falls on a centre and leaves no seam.
            const float phase = std::abs(angle - std::round(angle));  // 0 mid-tooth, 0.5 between
            // The half width falls from 0.24 of a tooth's pitch at r = 0.25 to 0.14 at r = 0.34. A
            // point at 10 degrees has phase 0.22: inside at the root, outside at the tip.
            const float halfWidth = 0.24f - 0.10f * (r - 0.25f) / 0.09f;
            return phase <= halfWidth;
        },
        [&](float, float) { return white; });
    return raster.Rgba();
}

engine::TexturePtr PictureTexture(const std::vector<std::uint8_t>& rgba, int sizePixels,
                                  std::string name) {
    auto texture =
        std::make_shared<engine::Texture2D>(sizePixels, sizePixels, true, std::move(name));
    for (int y = 0; y < sizePixels; ++y) {
        // The bytes start with the top row and the texture with the bottom one, so y = 0 reads the
        // last row. `rgba` must hold sizePixels * sizePixels * 4 bytes.
        const std::size_t row = static_cast<std::size_t>(sizePixels - 1 - y);
        for (int x = 0; x < sizePixels; ++x) {
            const std::size_t i = (row * static_cast<std::size_t>(sizePixels) + x) * 4;
            texture->SetPixel(x, y,
                              {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f,
                               rgba[i + 3] / 255.0f});
        }
    }
    texture->SetWrap(engine::TextureWrap::Clamp);
    texture->SetFilter(engine::TextureFilter::Trilinear);
    texture->Apply();
    return texture;
}

bool WriteGameIcon(const std::filesystem::path& path, int sizePixels, std::string& error) {
    // Clamped here as well, so that the width and height given to WritePng match the array
    // DrawGameIcon returns.
    const int size = std::clamp(sizePixels, kMinimumIconSize, kMaximumIconSize);
    return WritePng(path, size, size, DrawGameIcon(size), error);
}

}  // namespace app
