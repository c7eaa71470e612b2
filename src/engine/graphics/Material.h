#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/PropertyId.h"
#include "engine/graphics/Texture2D.h"

namespace engine {

// How the renderer shades a surface.
enum class ShadingKind {
    LitOpaque,       // lit by the scene's light and ambient colour, depth-written
    LitTransparent,  // lit, blended by the alpha of "_Color" times the texture's alpha
    Unlit,           // colour times texture, no lighting
    Water,           // the sea: lit, transparent, its "_MainTex" offset drifts; mirrors
                     // the sky at grazing angles and catches the sun in a highlight
    LitCoated,       // lit, opaque: a coat ("_Color" x "_MainTex") over an under-surface
                     // ("_UnderColor" x "_UnderTex") that shows where the coat's alpha
                     // is below 1 (a find's corrosion over its clean metal)
};

const char* ToString(ShadingKind kind);

// A material: a shading kind and a bag of named properties (colours, textures with
// their offset and scale) that the renderer reads each frame. Materials are mutable
// assets shared between renderers on purpose through MaterialPtr; a renderer that
// changes its look asks for its own copies (MeshRenderer::Materials()). Copying a
// material copies its properties; the textures themselves stay shared.
class Material {
public:
    explicit Material(std::string name = "Material", ShadingKind kind = ShadingKind::LitOpaque);

    // A copy named "<name> (Instance)" with the same kind and properties.
    std::shared_ptr<Material> Instantiate() const;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    ShadingKind Kind() const { return kind_; }
    void SetKind(ShadingKind kind) { kind_ = kind; }

    // Colours by property. An absent colour reads as DefaultColor(id, Kind()): black
    // (0, 0, 0, 1) for "_EmissionColor" (no glow) and for "_SpecColor" (no highlight)
    // except on Water, whose highlight is white; opaque white for every other name (no
    // tint).
    bool HasColor(PropertyId id) const;
    Color GetColor(PropertyId id) const;
    Color GetColor(PropertyId id, Color fallback) const;
    void SetColor(PropertyId id, Color color);
    static Color DefaultColor(PropertyId id, ShadingKind kind = ShadingKind::LitOpaque);

    // Numbers by property. An absent number reads as DefaultFloat(id, Kind()): see the
    // property list (properties::) for each name's default; unknown names read 0.
    bool HasFloat(PropertyId id) const;
    float GetFloat(PropertyId id) const;
    float GetFloat(PropertyId id, float fallback) const;
    void SetFloat(PropertyId id, float value);
    static float DefaultFloat(PropertyId id, ShadingKind kind = ShadingKind::LitOpaque);

    // Textures by property; an absent texture reads as none (the renderer draws white).
    bool HasTexture(PropertyId id) const;
    TexturePtr GetTexture(PropertyId id) const;
    void SetTexture(PropertyId id, TexturePtr texture);
    // Offset and scale of a texture's coordinates: the renderer samples at
    // uv * scale + offset (texture widths; the texture's wrap mode decides what lies
    // beyond 0 to 1). An absent offset reads (0, 0), an absent scale (1, 1). Setting
    // one for a property without a texture keeps it for when a texture comes.
    Vec2 GetTextureOffset(PropertyId id) const;
    void SetTextureOffset(PropertyId id, Vec2 offset);
    Vec2 GetTextureScale(PropertyId id) const;
    void SetTextureScale(PropertyId id, Vec2 scale);

private:
    struct ColorSlot {
        PropertyId id;
        Color value;
    };
    struct FloatSlot {
        PropertyId id;
        float value = 0.0f;
    };
    struct TextureSlot {
        PropertyId id;
        TexturePtr texture;
        Vec2 offset{0.0f};
        Vec2 scale{1.0f};
    };
    const ColorSlot* FindColor(PropertyId id) const;
    const TextureSlot* FindTexture(PropertyId id) const;
    TextureSlot& TextureSlotFor(PropertyId id);

    std::string name_;
    ShadingKind kind_ = ShadingKind::LitOpaque;
    std::vector<ColorSlot> colors_;  // few entries: looked up by a linear walk
    std::vector<FloatSlot> floats_;
    std::vector<TextureSlot> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
