#pragma once

#include <string>

#include "content/art/UiTextures.h"
#include "engine/core/Math.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/ui/Text.h"

namespace engine {
class Image;
class MeshRenderer;
class Node;
class Scene;
class Transform;
}  // namespace engine

namespace content::art {

// What every builder of the harbour art shares while one scene is built: the scene, the
// few materials that (nearly) every prop is drawn with, so the renderer can draw runs
// of one material together, and the interface's pictures. Made once per scene build
// (materials are mutable assets, so no two loads of a scene share them).
//
// Material conventions: props are flat-shaded meshes whose vertex colours carry their
// paint under `paint` (matte) or `gloss` (a highlight: metal, glaze, the magnet);
// `figure` is the people's paint, with a little glow of its own so faces read in the
// shade; `glow` is unlit (bulbs, window panes, the sun's disc). Renderers of things that float
// above the scene (clouds, gulls) switch their shadows off.
class ArtKit {
public:
    explicit ArtKit(engine::Scene& scene);

    engine::Scene& scene;
    engine::MaterialPtr paint;
    engine::MaterialPtr gloss;
    engine::MaterialPtr figure;
    engine::MaterialPtr glow;
    UiTextures ui;

    // A node under `parent` (a root when nullptr) at a local position and Euler angles.
    engine::Node& Node(std::string name, engine::Transform* parent,
                       engine::Vec3 position = engine::Vec3(0.0f),
                       engine::Vec3 eulerDegrees = engine::Vec3(0.0f)) const;
    // A node drawing `mesh` with one material.
    engine::MeshRenderer& Mesh(std::string name, engine::Transform* parent, engine::MeshPtr mesh,
                               engine::MaterialPtr material,
                               engine::Vec3 position = engine::Vec3(0.0f),
                               engine::Vec3 eulerDegrees = engine::Vec3(0.0f)) const;
};

// Interface building blocks. Every node made here has a RectTransform; lengths are the
// canvas's units (a 1080 x 1920 reference screen). Images made here catch no pointer
// unless said otherwise, so decorations never hide the input panel from the finger.
namespace ui {

// A node whose rectangle is placed by anchors, pivot, anchored position and size.
engine::Node& Rect(engine::Scene& scene, std::string name, engine::Transform& parent,
                   engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 pivot,
                   engine::Vec2 position, engine::Vec2 size);
// A box of `size` centred on `position` from the parent's centre.
engine::Node& Box(engine::Scene& scene, std::string name, engine::Transform& parent,
                  engine::Vec2 position, engine::Vec2 size);
// A rectangle that fills its parent, inset by `inset` units on every side.
engine::Node& Fill(engine::Scene& scene, std::string name, engine::Transform& parent,
                   float inset = 0.0f);

// An image (plain rectangle without texture) on `node`.
engine::Image& Picture(engine::Node& node, engine::TexturePtr texture, engine::Color color);
// A rounded panel: the kit's rounded texture drawn Sliced (corners of a 28-unit radius).
engine::Image& Panel(const ArtKit& kit, engine::Node& node, engine::Color color);
// A label filling its node's rectangle.
engine::Text& Label(engine::Node& node, std::string text, float fontSize, engine::Color color,
                    engine::HorizontalAlignment horizontal = engine::HorizontalAlignment::Center,
                    engine::VerticalAlignment vertical = engine::VerticalAlignment::Middle);

}  // namespace ui

}  // namespace content::art
