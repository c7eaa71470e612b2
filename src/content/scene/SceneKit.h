#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/Texture2D.h"
#include "engine/ui/Text.h"

namespace engine {
class Image;
class MeshRenderer;
class Node;
class ParticleSystem;
struct ParticleSettings;
class RectTransform;
class Scene;
class Transform;
}  // namespace engine

// Small helpers the harbour's builders share: coloured materials, nodes with a mesh, user
// interface rectangles, labels and images, and the few procedural icon textures the
// interface draws. Everything made here is new for each call (nothing is cached), so a
// scene load never shares mutable state with the one before it.
namespace content::kit {

// A material of one colour (lit unless said otherwise).
engine::MaterialPtr Colour(const std::string& name, engine::Color color,
                           engine::ShadingKind kind = engine::ShadingKind::LitOpaque);
// "#RRGGBB" (or "#RRGGBBAA") as a colour; a text that does not parse is magenta, so a
// typo shows at once.
engine::Color Hex(const char* text);

// A node under `parent` at `position` (local), turned by Euler angles in degrees.
engine::Node& Child(engine::Scene& scene, const std::string& name, engine::Transform* parent,
                    engine::Vec3 position = engine::Vec3(0.0f),
                    engine::Vec3 eulerDegrees = engine::Vec3(0.0f));
// A node with a mesh renderer drawing `mesh` with `material`.
engine::MeshRenderer& MeshNode(engine::Scene& scene, const std::string& name,
                               engine::Transform* parent, engine::MeshPtr mesh,
                               engine::MaterialPtr material,
                               engine::Vec3 position = engine::Vec3(0.0f),
                               engine::Vec3 eulerDegrees = engine::Vec3(0.0f));

// Static pieces of one material gathered into one mesh, so they draw as one call.
class MeshBatch {
public:
    void Add(engine::MeshPtr mesh, engine::Vec3 position,
             engine::Vec3 eulerDegrees = engine::Vec3(0.0f),
             engine::Vec3 scale = engine::Vec3(1.0f));
    bool Empty() const { return instances_.empty(); }
    engine::MeshPtr Build(const std::string& name) const;

private:
    std::vector<engine::MeshInstance> instances_;
};

// --- User interface (canvas units: the canvas is 1080 units wide) --------------------------
// A rectangle under `parent`: anchors (min, max) as fractions of the parent, a pivot,
// the anchored position and the size delta.
engine::RectTransform& Rect(engine::Node& node, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                            engine::Vec2 pivot, engine::Vec2 position, engine::Vec2 size);
// A node with a rectangle of `size` whose pivot sits at `position` from the parent's
// anchor point `anchor` (both anchors at one point).
engine::Node& UiNode(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                     engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
// A node that fills its parent.
engine::Node& UiFill(engine::Scene& scene, const std::string& name, engine::Transform& parent);
// An image on `node` that does not catch the pointer (only the input panel and the
// speech bubble's buttons do).
engine::Image& Picture(engine::Node& node, engine::Color color,
                       engine::TexturePtr texture = nullptr);
// A label on `node`, centred, wrapping, white unless said otherwise.
engine::Text& Label(engine::Node& node, const std::string& text, float fontSize,
                    engine::Color color = engine::Color::White(),
                    engine::HorizontalAlignment horizontal = engine::HorizontalAlignment::Center);

// --- Icon textures (white on transparent, tinted by the image colour) ----------------------
engine::TexturePtr DiscTexture(int size);
// A rounded rectangle: a panel or button face with soft corners.
engine::TexturePtr RoundedTexture(int size, float cornerShare);
// An arrow pointing up, or down.
engine::TexturePtr ArrowTexture(int size, bool down);
// A pointing hand (a fingertip on a round palm), finger up.
engine::TexturePtr HandTexture(int size);
// A thumb up, or down.
engine::TexturePtr ThumbTexture(int size, bool down);

// A particle effect on a new node; it plays only when told to unless `settings` says
// otherwise.
engine::ParticleSystem& Effect(engine::Scene& scene, const std::string& name,
                               engine::Transform* parent, const engine::ParticleSettings& settings,
                               engine::Vec3 position = engine::Vec3(0.0f),
                               engine::Vec3 eulerDegrees = engine::Vec3(0.0f));

}  // namespace content::kit
