/*
 * Builds the shared materials and interface textures once, then offers short helpers that create a
 * node, attach one component and set it up. ArtKit::Mesh goes through ArtKit::Node, and in the
 * `ui` namespace Box and Fill go through Rect while Panel goes through Picture. The helpers return
 * references, so a caller can adjust the result further.
 */
#include "content/art/ArtKit.h"

#include <memory>
#include <utility>

#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace content::art {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

engine::MaterialPtr MakeMaterial(const char* name, engine::ShadingKind kind) {
    auto material = std::make_shared<engine::Material>(name, kind);
    material->SetColor(engine::properties::kColor, Color::White());
    return material;
}

}  // namespace

// The kit keeps a reference to the scene, so the scene must outlive it. The members are
// initialised in the order the class declares them, which this list follows.
ArtKit::ArtKit(engine::Scene& scene_)
    : scene(scene_),
      paint(MakeMaterial("Paint", engine::ShadingKind::LitOpaque)),
      gloss(MakeMaterial("Gloss", engine::ShadingKind::LitOpaque)),
      figure(MakeMaterial("Figure", engine::ShadingKind::LitOpaque)),
      glow(MakeMaterial("Glow", engine::ShadingKind::Unlit)),
      ui(BuildUiTextures()) {
    // Only the values that set these two apart are written here; the white base colour is already
    // in place from MakeMaterial.
    gloss->SetColor(engine::properties::kSpecColor, {0.55f, 0.55f, 0.55f, 1.0f});
    gloss->SetFloat(engine::properties::kShininess, 40.0f);
    figure->SetColor(engine::properties::kEmissionColor, {0.09f, 0.08f, 0.07f, 1.0f});
}

engine::Node& ArtKit::Node(std::string name, engine::Transform* parent, Vec3 position,
                           Vec3 eulerDegrees) const {
    // Inside this class the plain names Node and Mesh mean the methods, so the engine's types need
    // their namespace.
    engine::Node& node = scene.CreateNode(std::move(name), parent);
    node.GetTransform().SetLocalPositionAndRotation(position, engine::EulerToQuat(eulerDegrees));
    return node;
}

engine::MeshRenderer& ArtKit::Mesh(std::string name, engine::Transform* parent,
                                   engine::MeshPtr mesh, engine::MaterialPtr material,
                                   Vec3 position, Vec3 eulerDegrees) const {
    engine::Node& node = Node(std::move(name), parent, position, eulerDegrees);
    auto& renderer = node.AddComponent<engine::MeshRenderer>();
    renderer.SetMesh(std::move(mesh));
    // The renderer is handed the kit's own material object when a caller passes one, so a later
    // change to that material shows on everything drawn with it.
    renderer.SetSharedMaterial(std::move(material));
    return renderer;
}

namespace ui {

engine::Node& Rect(engine::Scene& scene, std::string name, engine::Transform& parent,
                   Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    engine::Node& node = scene.CreateNode(std::move(name), &parent);
    auto& rect = node.AddComponent<engine::RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return node;
}

engine::Node& Box(engine::Scene& scene, std::string name, engine::Transform& parent, Vec2 position,
                  Vec2 size) {
    // Both anchors sit at the parent's centre, so the size delta is the full size of the box.
    return Rect(scene, std::move(name), parent, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), position, size);
}

engine::Node& Fill(engine::Scene& scene, std::string name, engine::Transform& parent, float inset) {
    // The anchors span the whole parent, so the size delta is a difference from the parent's size.
    // An inset of 10 gives -20 on each axis, which the central pivot splits into 10 units per
    // side.
    return Rect(scene, std::move(name), parent, Vec2(0.0f), Vec2(1.0f), Vec2(0.5f), Vec2(0.0f),
                Vec2(-2.0f * inset));
}

engine::Image& Picture(engine::Node& node, engine::TexturePtr texture, Color color) {
    auto& image = node.AddComponent<engine::Image>();
    image.SetTexture(std::move(texture));
    image.SetColor(color);
    // A caller that wants the image to catch the pointer must switch this back on afterwards.
    image.SetRaycastTarget(false);
    return image;
}

engine::Image& Panel(const ArtKit& kit, engine::Node& node, Color color) {
    // Here `kit.ui` is the kit's set of textures, not the namespace around this function.
    engine::Image& image = Picture(node, kit.ui.roundedPanel, color);
    image.SetType(engine::ImageType::Sliced);
    // The same border on all four sides keeps the rounded corners unstretched while the middle
    // grows with the panel.
    const float b = UiTextures::kSliceBorder;
    image.SetBorder({b, b, b, b});
    return image;
}

// Sets no rectangle of its own: the node should already have one, for example from Rect, Box or
// Fill.
engine::Text& Label(engine::Node& node, std::string text, float fontSize, Color color,
                    engine::HorizontalAlignment horizontal, engine::VerticalAlignment vertical) {
    auto& label = node.AddComponent<engine::Text>();
    label.SetText(std::move(text));
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetAlignment(horizontal, vertical);
    return label;
}

}  // namespace ui

}  // namespace content::art
