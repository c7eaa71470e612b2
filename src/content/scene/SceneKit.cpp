/*
 * Supplies the small building blocks from which scenes and interfaces are put together: posed
 * nodes, materials, merged meshes, UI rectangles and generated icons. The icons share one path: a
 * shape is written as a signed distance, Inside turns that into a soft alpha, and MaskTexture
 * samples it for each pixel. The UI helpers work in layers, with Rect adding the RectTransform,
 * UiNode and UiFill choosing anchors, and Picture or Label adding what is seen on the node.
 */
#include "content/scene/SceneKit.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/PropertyId.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace content::kit {
namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// A square texture whose alpha is `coverage(x, y)` for the pixel centre (x, y) in
// [0, 1]^2, white everywhere.
template <class F>
engine::TexturePtr MaskTexture(int size, const char* name, F coverage) {
    auto texture = std::make_shared<engine::Texture2D>(size, size, true, name);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps shapes symmetric: with size 64 the first sample is
            // at 0.5 / 64 and the last at 63.5 / 64.
            const Vec2 p{(static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                         (static_cast<float>(y) + 0.5f) / static_cast<float>(size)};
            texture->SetPixel(x, y, {1.0f, 1.0f, 1.0f, engine::Clamp01(coverage(p))});
        }
    }
    // Clamping keeps filtering at one border from picking up pixels of the opposite one.
    texture->SetWrap(engine::TextureWrap::Clamp);
    texture->Apply();
    return texture;
}

// Soft edge: 1 inside (negative distance), 0 outside, over about a pixel of `size`.
float Inside(float signedDistance, int size) {
    // The distance is a share of the texture, so times size it is in pixels: on the edge the
    // result is 0.5, half a pixel inside it is 1 and half a pixel outside 0.
    return engine::Clamp01(0.5f - signedDistance * static_cast<float>(size));
}

float Circle(Vec2 p, Vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

// Signed distance to a rounded box; half already includes the rounding. It needs round to be no
// larger than the smaller half, and when they are equal the ends become half circles. At the
// centre of a box with half 0.49 and round 0.25, d is -0.24 and the result -0.24 - 0.25 = -0.49.
float Box(Vec2 p, Vec2 centre, Vec2 half, float round) {
    const Vec2 d = glm::abs(p - centre) - half + Vec2(round);
    return glm::length(glm::max(d, Vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}

}  // namespace

engine::MaterialPtr Colour(const std::string& name, Color color, engine::ShadingKind kind) {
    auto material = std::make_shared<engine::Material>(name, kind);
    material->SetColor(engine::properties::kColor, color);
    return material;
}

Color Hex(const char* text) {
    Color color;
    // Text that does not parse gives a glaring magenta, so a mistyped colour shows up in the scene
    // instead of failing.
    if (!engine::TryParseHtmlColor(text, color)) return {1.0f, 0.0f, 1.0f, 1.0f};
    return color;
}

engine::Node& Child(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                    Vec3 position, Vec3 eulerDegrees) {
    engine::Node& node = scene.CreateNode(name, parent);
    node.GetTransform().SetLocalPositionAndRotation(position, engine::EulerToQuat(eulerDegrees));
    return node;
}

engine::MeshRenderer& MeshNode(engine::Scene& scene, const std::string& name,
                               engine::Transform* parent, engine::MeshPtr mesh,
                               engine::MaterialPtr material, Vec3 position, Vec3 eulerDegrees) {
    engine::Node& node = Child(scene, name, parent, position, eulerDegrees);
    auto& renderer = node.AddComponent<engine::MeshRenderer>();
    renderer.SetMesh(std::move(mesh));
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
}

void MeshBatch::Add(engine::MeshPtr mesh, Vec3 position, Vec3 eulerDegrees, Vec3 scale) {
    // Read from the right: scale, then rotate, then move, so the position is not scaled. A point
    // at x 1 with scale 2 and position 5 lands at 7, not at 12.
    const engine::Mat4 pose = glm::translate(engine::Mat4(1.0f), position) *
                              glm::mat4_cast(engine::EulerToQuat(eulerDegrees)) *
                              glm::scale(engine::Mat4(1.0f), scale);
    instances_.push_back({std::move(mesh), pose});
}

// The instances stay in the batch, so a mesh added later is merged together with the earlier ones
// on the next call.
engine::MeshPtr MeshBatch::Build(const std::string& name) const {
    return engine::MeshBuilder::Merge(instances_, false, name);
}

// The size is added to the span between the anchors: with equal anchors it is the full size, with
// spread anchors it is what the rectangle gains over that span.
engine::RectTransform& Rect(engine::Node& node, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                            Vec2 position, Vec2 size) {
    auto& rect = node.AddComponent<engine::RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

engine::Node& UiNode(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                     Vec2 anchor, Vec2 position, Vec2 size) {
    engine::Node& node = scene.CreateNode(name, &parent);
    // Both anchors are the same point and the pivot is the middle, so position is the offset of
    // the node's centre from that point.
    Rect(node, anchor, anchor, {0.5f, 0.5f}, position, size);
    return node;
}

engine::Node& UiFill(engine::Scene& scene, const std::string& name, engine::Transform& parent) {
    engine::Node& node = scene.CreateNode(name, &parent);
    // Anchors on opposite corners with no extra size make the node follow its parent's rectangle,
    // even when that is resized.
    Rect(node, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    return node;
}

engine::Image& Picture(engine::Node& node, Color color, engine::TexturePtr texture) {
    auto& image = node.AddComponent<engine::Image>();
    image.SetColor(color);
    image.SetTexture(std::move(texture));
    // Pictures are decoration by default and must not swallow pointers meant for what lies below;
    // a caller that wants them turns this on afterwards.
    image.SetRaycastTarget(false);
    return image;
}

engine::Text& Label(engine::Node& node, const std::string& text, float fontSize, Color color,
                    engine::HorizontalAlignment horizontal) {
    auto& label = node.AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetAlignment(horizontal, engine::VerticalAlignment::Middle);
    label.SetWrap(true);
    return label;
}

// The radius of 0.48 leaves a margin of 0.02, which is 1.28 pixels at size 64, so the soft edge is
// not cut off at the border.
engine::TexturePtr DiscTexture(int size) {
    return MaskTexture(size, "Disc", [size](Vec2 p) {
        return Inside(Circle(p, {0.5f, 0.5f}, 0.48f), size);
    });
}

engine::TexturePtr RoundedTexture(int size, float cornerShare) {
    return MaskTexture(size, "Rounded", [size, cornerShare](Vec2 p) {
        return Inside(Box(p, {0.5f, 0.5f}, {0.49f, 0.49f}, cornerShare), size);
    });
}

engine::TexturePtr ArrowTexture(int size, bool down) {
    return MaskTexture(size, "Arrow", [size, down](Vec2 p) {
        // The shape is described pointing towards larger y; mirroring the sample point turns it
        // over without a second description.
        if (down) p.y = 1.0f - p.y;
        // The shaft reaches up to 0.33 + 0.3 = 0.63 and the head begins at 0.55, so they overlap
        // and no seam shows.
        const float shaft = Box(p, {0.5f, 0.33f}, {0.12f, 0.3f}, 0.04f);
        // The head: a triangle from (0.12, 0.55) and (0.88, 0.55) up to (0.5, 0.97).
        const float side = (std::abs(p.x - 0.5f) * 0.42f + (p.y - 0.97f) * 0.38f) /
                           std::sqrt(0.42f * 0.42f + 0.38f * 0.38f);
        // The larger distance keeps only what is under the slanted sides and above the base. At
        // (0.88, 0.55) both terms are zero, which is the head's right corner.
        const float head = std::max(side, 0.55f - p.y);
        return Inside(std::min(shaft, head), size);
    });
}

engine::TexturePtr HandTexture(int size) {
    return MaskTexture(size, "Hand", [size](Vec2 p) {
        const float finger = Box(p, {0.42f, 0.66f}, {0.09f, 0.26f}, 0.09f);
        const float palm = Box(p, {0.52f, 0.3f}, {0.24f, 0.22f}, 0.12f);
        const float thumb = Box(p, {0.26f, 0.38f}, {0.07f, 0.14f}, 0.07f);
        // The smallest distance joins the shapes into one outline; finger and thumb both reach
        // into the palm, so the hand has no gaps.
        return Inside(std::min({finger, palm, thumb}), size);
    });
}

engine::TexturePtr ThumbTexture(int size, bool down) {
    return MaskTexture(size, "Thumb", [size, down](Vec2 p) {
        if (down) p.y = 1.0f - p.y;
        const float thumb = Box(p, {0.38f, 0.7f}, {0.1f, 0.22f}, 0.1f);
        const float fist = Box(p, {0.55f, 0.36f}, {0.25f, 0.2f}, 0.1f);
        // The cuff ends at x 0.24 and the fist starts at 0.3, so a clear strip separates them.
        const float cuff = Box(p, {0.17f, 0.33f}, {0.07f, 0.2f}, 0.03f);
        return Inside(std::min({thumb, fist, cuff}), size);
    });
}

engine::ParticleSystem& Effect(engine::Scene& scene, const std::string& name,
                               engine::Transform* parent, const engine::ParticleSettings& settings,
                               Vec3 position, Vec3 eulerDegrees) {
    engine::Node& node = Child(scene, name, parent, position, eulerDegrees);
    return node.AddComponent<engine::ParticleSystem>(settings);
}

}  // namespace content::kit
