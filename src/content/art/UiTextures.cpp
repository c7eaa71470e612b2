/*
 * Paints the interface pictures pixel by pixel from distance functions. A builder function makes a
 * Painter, lays shapes on it from back to front and converts the result to a texture;
 * BuildUiTextures runs them all and collects the results. For each pixel centre a shape returns a
 * signed distance, Coverage turns that into an opacity, and Over blends the colour onto what is
 * already there, so the order of the calls decides what is visible. Coordinates have y growing
 * upwards, with the origin at the lower left.
 */
#include "content/art/UiTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace content::art {
namespace {

using engine::Color;
using engine::Vec2;

// Signed distances in pixels: negative inside.
float Circle(Vec2 p, Vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

float RoundedBox(Vec2 p, Vec2 centre, Vec2 halfSize, float radius) {
    // Folds the point into one quadrant and measures from the box shrunk by the radius, so
    // halfSize includes the rounding. With half size 31 and radius 28, a point 31 to the right of
    // the centre gives q = (28, -3) and a distance of 28 + 0 - 28 = 0, on the edge.
    const Vec2 q = glm::abs(p - centre) - halfSize + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Capsule(Vec2 p, Vec2 a, Vec2 b, float radius) {
    const Vec2 pa = p - a;
    const Vec2 ba = b - a;
    // Position of the nearest point along the segment, clamped so that the ends become round caps.
    // The points a and b must differ, or this divides by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

// A convex polygon, corners counter-clockwise: the largest distance to an edge line
// (exact inside and near the edges, which is all the antialiasing needs).
float ConvexPolygon(Vec2 p, std::span<const Vec2> corners) {
    float d = -1e9f;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vec2 a = corners[i];
        const Vec2 b = corners[(i + 1) % corners.size()];
        const Vec2 edge = glm::normalize(b - a);
        // Turns the edge a quarter clockwise: a bottom edge running along (1, 0) gives (0, -1),
        // which points out. Clockwise corners would flip the sign and turn the shape inside out.
        const Vec2 outward{edge.y, -edge.x};
        d = std::max(d, glm::dot(p - a, outward));
    }
    return d;
}

// A ramp one pixel wide centred on the edge: distance -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
float Coverage(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// A square picture painted shape over shape ("over" compositing, straight alpha).
class Painter {
public:
    explicit Painter(int size) : size_(size), pixels_(static_cast<std::size_t>(size) * size) {}

    using Shape = std::function<float(Vec2)>;

    // A filled shape.
    void Fill(const Shape& shape, Color color) {
        // Pixels outside the shape are blended too, with zero alpha. A still transparent one then
        // takes this colour's rgb, so texture filtering at the edge doesn't mix in a foreign
        // colour.
        Paint([&](Vec2 p, Color& out) {
            const float c = Coverage(shape(p)) * color.a;
            out = Over(out, {color.r, color.g, color.b, c});
        });
    }
    // A filled shape with an outline `width` pixels wide inside its edge.
    void Outlined(const Shape& shape, Color fill, Color outline, float width) {
        Paint([&](Vec2 p, Color& out) {
            const float d = shape(p);
            const float c = Coverage(d);
            if (c <= 0.0f) return;
            // Adding the width moves the edge inwards. With width 5, a pixel at distance -4.5 is
            // all outline, at -5 half and half, and at -5.5 all fill. Only the rgb of the two
            // colours counts; the alpha comes from the coverage.
            const float inner = Coverage(d + width);
            const Color rgb = engine::Lerp(outline, fill, inner);
            out = Over(out, {rgb.r, rgb.g, rgb.b, c});
        });
    }
    // Colour by a function of the pixel centre (for gradients), masked by a shape.
    void Gradient(const Shape& shape, const std::function<Color(Vec2)>& color) {
        Paint([&](Vec2 p, Color& out) {
            const float c = Coverage(shape(p));
            if (c <= 0.0f) return;
            Color k = color(p);
            k.a *= c;
            out = Over(out, k);
        });
    }

    engine::TexturePtr Texture(std::string name, bool flipVertically = false) const {
        auto texture = std::make_shared<engine::Texture2D>(size_, size_, true, std::move(name));
        for (int y = 0; y < size_; ++y) {
            // Flipping mirrors the rows only, so left and right stay as painted.
            const int row = flipVertically ? size_ - 1 - y : y;
            for (int x = 0; x < size_; ++x) {
                texture->SetPixel(x, row, pixels_[static_cast<std::size_t>(y) * size_ + x]);
            }
        }
        // Clamping keeps filtering at a border from picking up texels of the opposite side.
        texture->SetWrap(engine::TextureWrap::Clamp);
        texture->SetFilter(engine::TextureFilter::Trilinear);
        texture->Apply();
        return texture;
    }

private:
    template <class F>
    void Paint(F&& f) {
        for (int y = 0; y < size_; ++y) {
            for (int x = 0; x < size_; ++x) {
                const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                f(p, pixels_[static_cast<std::size_t>(y) * size_ + x]);
            }
        }
    }

    // Straight-alpha "over"; a transparent pixel takes the new colour whole.
    static Color Over(Color dst, Color src) {
        // Colours are weighted by their share of the resulting alpha. Half-opaque over half-opaque
        // gives 0.5 + 0.25 = 0.75, of which the new colour supplies two thirds and the old one a
        // third.
        const float a = src.a + dst.a * (1.0f - src.a);
        if (a <= 0.0f) return {src.r, src.g, src.b, 0.0f};
        const auto mix = [&](float s, float d) {
            return (s * src.a + d * dst.a * (1.0f - src.a)) / a;
        };
        return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
    }

    int size_;
    std::vector<Color> pixels_;
};

constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kGlove{0.99f, 0.97f, 0.93f, 1.0f};
constexpr Color kInk{0.14f, 0.15f, 0.22f, 1.0f};

engine::TexturePtr RoundedPanel() {
    Painter p(64);
    // The shape spans 1 to 63 and its corner arcs end at 29 and 35, so a slice border of 30 holds
    // them whole and only the straight middle stretches.
    p.Fill([](Vec2 q) { return RoundedBox(q, {32.0f, 32.0f}, {31.0f, 31.0f}, 28.0f); }, kWhite);
    return p.Texture("UI Rounded Panel");
}

engine::TexturePtr Disc() {
    Painter p(128);
    p.Fill([](Vec2 q) { return Circle(q, {64.0f, 64.0f}, 62.0f); }, kWhite);
    return p.Texture("UI Disc");
}

engine::TexturePtr Ring() {
    Painter p(128);
    // Taking the absolute distance to a circle of radius 56 and subtracting 6 leaves a band from
    // 50 to 62, whose outer edge matches the disc's.
    p.Fill([](Vec2 q) { return std::abs(Circle(q, {64.0f, 64.0f}, 56.0f)) - 6.0f; }, kWhite);
    return p.Texture("UI Ring");
}

engine::TexturePtr Glow() {
    Painter p(128);
    p.Gradient(
        [](Vec2 q) {
            return Circle(q, {64.0f, 64.0f}, 63.0f);
        },
        [](Vec2 q) {
            const float r = glm::length(q - Vec2(64.0f)) / 63.0f;
            // The exponent makes the fade steeper than linear near the centre: halfway out the
            // alpha is about 0.33, not 0.5.
            const float a = std::pow(std::clamp(1.0f - r, 0.0f, 1.0f), 1.6f);
            return Color{1.0f, 1.0f, 1.0f, a};
        });
    return p.Texture("UI Glow");
}

engine::TexturePtr Arrow(bool up) {
    Painter p(128);
    const std::array<Vec2, 3> head{Vec2(64.0f, 122.0f), Vec2(14.0f, 64.0f), Vec2(114.0f, 64.0f)};
    // Subtracting 2 pushes each side out by 2 pixels, so the head's base drops to y 62. The shaft
    // reaches up to 74, and the overlap hides the join.
    p.Fill([&](Vec2 q) { return ConvexPolygon(q, head) - 2.0f; }, kWhite);
    p.Fill([](Vec2 q) { return RoundedBox(q, {64.0f, 40.0f}, {19.0f, 34.0f}, 6.0f); }, kWhite);
    return p.Texture(up ? "UI Arrow Up" : "UI Arrow Down", !up);
}

engine::TexturePtr BubbleTail() {
    Painter p(64);
    const std::array<Vec2, 3> tail{Vec2(20.0f, 2.0f), Vec2(60.0f, 63.0f), Vec2(4.0f, 63.0f)};
    p.Fill([&](Vec2 q) { return ConvexPolygon(q, tail); }, kWhite);
    return p.Texture("UI Bubble Tail");
}

engine::TexturePtr Coin() {
    Painter p(128);
    const Vec2 c{64.0f, 64.0f};
    // Darkest and largest first: the gold disc on top leaves a 6 pixel rim, and the engraved ring
    // then covers radii 39.5 to 44.5.
    p.Fill([&](Vec2 q) { return Circle(q, c, 60.0f); }, {0.62f, 0.40f, 0.08f, 1.0f});
    p.Fill([&](Vec2 q) { return Circle(q, c, 54.0f); }, {0.98f, 0.76f, 0.20f, 1.0f});
    p.Fill([&](Vec2 q) { return std::abs(Circle(q, c, 42.0f)) - 2.5f; },
           {0.80f, 0.56f, 0.10f, 1.0f});
    // A shine on the upper left.
    p.Gradient(
        [&](Vec2 q) {
            return Circle(q, {46.0f, 84.0f}, 20.0f);
        },
        [](Vec2 q) {
            const float r = glm::length(q - Vec2(46.0f, 84.0f)) / 20.0f;
            return Color{1.0f, 0.98f, 0.85f, 0.75f * std::clamp(1.0f - r, 0.0f, 1.0f)};
        });
    return p.Texture("UI Coin");
}

// A gloved hand, index finger up; the finger tip at about (58, 116).
engine::TexturePtr Hand() {
    Painter p(128);
    const float w = 5.0f;
    // Parts go from back to front: cuff, palm, index finger, folded fingers, thumb. Each fill
    // covers the outlines beneath it, so reordering the calls changes which creases show.
    p.Outlined(
        [](Vec2 q) {
            return RoundedBox(q, {64.0f, 13.0f}, {22.0f, 11.0f}, 4.0f);
        },
        {0.55f, 0.78f, 0.96f, 1.0f}, kInk, w);
    p.Outlined(
        [](Vec2 q) {
            return RoundedBox(q, {66.0f, 44.0f}, {30.0f, 26.0f}, 14.0f);
        },
        kGlove, kInk, w);
    p.Outlined(
        [](Vec2 q) {
            return Capsule(q, {58.0f, 60.0f}, {58.0f, 112.0f}, 11.0f);
        },
        kGlove, kInk, w);
    for (const Vec2 knuckle : {Vec2(78.0f, 66.0f), Vec2(91.0f, 60.0f)}) {
        p.Outlined([=](Vec2 q) { return Capsule(q, knuckle - Vec2(0.0f, 14.0f), knuckle, 9.0f); },
                   kGlove, kInk, w);
    }
    p.Outlined(
        [](Vec2 q) {
            return Capsule(q, {44.0f, 40.0f}, {28.0f, 62.0f}, 10.0f);
        },
        kGlove, kInk, w);
    return p.Texture("UI Hand");
}

// A fist with the thumb up; flipped, the thumb points down.
engine::TexturePtr Thumb(bool up) {
    Painter p(128);
    const float w = 5.0f;
    p.Outlined(
        [](Vec2 q) {
            return RoundedBox(q, {40.0f, 20.0f}, {20.0f, 16.0f}, 4.0f);
        },
        {0.55f, 0.78f, 0.96f, 1.0f}, kInk, w);
    p.Outlined(
        [](Vec2 q) {
            return RoundedBox(q, {62.0f, 52.0f}, {30.0f, 26.0f}, 12.0f);
        },
        kGlove, kInk, w);
    // The fingers are 16 pixels apart and 17 thick, so neighbours overlap by one pixel and no gap
    // opens between them.
    for (const float y : {34.0f, 50.0f, 66.0f}) {
        p.Outlined(
            [=](Vec2 q) {
                return Capsule(q, {74.0f, y}, {94.0f, y}, 8.5f);
            },
            kGlove, kInk, w);
    }
    p.Outlined(
        [](Vec2 q) {
            return Capsule(q, {50.0f, 70.0f}, {54.0f, 112.0f}, 12.0f);
        },
        kGlove, kInk, w);
    return p.Texture(up ? "UI Thumb Up" : "UI Thumb Down", !up);
}

}  // namespace

// Each call paints and allocates the whole set afresh, so keep the result rather than calling
// again per use.
UiTextures BuildUiTextures() {
    UiTextures t;
    t.roundedPanel = RoundedPanel();
    t.disc = Disc();
    t.ring = Ring();
    t.glow = Glow();
    t.arrowUp = Arrow(true);
    t.arrowDown = Arrow(false);
    t.bubbleTail = BubbleTail();
    t.coin = Coin();
    t.hand = Hand();
    t.thumbUp = Thumb(true);
    t.thumbDown = Thumb(false);
    return t;
}

}  // namespace content::art
