/*
 * Stores a material's properties as short lists of slots keyed by property id, one list for each
 * value type. Setters overwrite the slot with the same id or append one, so an id appears at most
 * once in a list. Getters fall back to a given value or to a default that depends on the shading
 * kind, without storing it; texture, offset and scale share one slot.
 */
#include "engine/graphics/Material.h"

#include <utility>

namespace engine {

const char* ToString(ShadingKind kind) {
    switch (kind) {
        case ShadingKind::LitOpaque:
            return "LitOpaque";
        case ShadingKind::LitTransparent:
            return "LitTransparent";
        case ShadingKind::Unlit:
            return "Unlit";
        case ShadingKind::Water:
            return "Water";
        case ShadingKind::LitCoated:
            return "LitCoated";
    }
    // Reached by a value that matches no enumerator, such as one cast from an integer.
    return "?";
}

Material::Material(std::string name, ShadingKind kind) : name_(std::move(name)), kind_(kind) {}

// The copy has its own slot lists, so later property changes on either side do not reach the
// other. Copying a copy stacks the suffix: "Sea (Instance) (Instance)".
std::shared_ptr<Material> Material::Instantiate() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = name_ + " (Instance)";
    return copy;
}

// The pointer holds until a colour is next added, as the vector may then move its slots.
const Material::ColorSlot* Material::FindColor(PropertyId id) const {
    for (const ColorSlot& slot : colors_) {
        if (slot.id == id) return &slot;
    }
    return nullptr;
}

const Material::TextureSlot* Material::FindTexture(PropertyId id) const {
    for (const TextureSlot& slot : textures_) {
        if (slot.id == id) return &slot;
    }
    return nullptr;
}

// Finds the slot or adds one with no texture, offset (0, 0) and scale (1, 1). The next added slot
// may invalidate the reference, so the setters use it at once.
Material::TextureSlot& Material::TextureSlotFor(PropertyId id) {
    for (TextureSlot& slot : textures_) {
        if (slot.id == id) return slot;
    }
    return textures_.emplace_back(TextureSlot{id, nullptr});
}

bool Material::HasColor(PropertyId id) const {
    return FindColor(id) != nullptr;
}

// The kind is read at each call, so an absent colour follows SetKind while a stored one stays.
Color Material::GetColor(PropertyId id) const {
    return GetColor(id, DefaultColor(id, kind_));
}

Color Material::GetColor(PropertyId id, Color fallback) const {
    const ColorSlot* slot = FindColor(id);
    return slot != nullptr ? slot->value : fallback;
}

void Material::SetColor(PropertyId id, Color color) {
    for (ColorSlot& slot : colors_) {
        if (slot.id == id) {
            slot.value = color;
            return;
        }
    }
    colors_.push_back({id, color});
}

Color Material::DefaultColor(PropertyId id, ShadingKind kind) {
    if (id == properties::kEmissionColor) return Color::Black();
    if (id == properties::kSpecColor) {
        return kind == ShadingKind::Water ? Color::White() : Color::Black();
    }
    return Color::White();
}

bool Material::HasFloat(PropertyId id) const {
    for (const FloatSlot& slot : floats_) {
        if (slot.id == id) return true;
    }
    return false;
}

float Material::GetFloat(PropertyId id) const {
    return GetFloat(id, DefaultFloat(id, kind_));
}

float Material::GetFloat(PropertyId id, float fallback) const {
    for (const FloatSlot& slot : floats_) {
        if (slot.id == id) return slot.value;
    }
    return fallback;
}

void Material::SetFloat(PropertyId id, float value) {
    for (FloatSlot& slot : floats_) {
        if (slot.id == id) {
            slot.value = value;
            return;
        }
    }
    floats_.push_back({id, value});
}

// With no shininess stored, switching from LitOpaque to Water moves the reading from 24 to 300.
float Material::DefaultFloat(PropertyId id, ShadingKind kind) {
    const bool water = kind == ShadingKind::Water;
    if (id == properties::kShininess) return water ? 300.0f : 24.0f;
    if (id == properties::kReflectivity) return water ? 1.0f : 0.0f;
    if (id == properties::kBumpScale) return water ? 0.25f : 0.0f;
    return 0.0f;
}

// A slot may hold no texture, after an offset, a scale or a null was set, so finding one is not
// enough.
bool Material::HasTexture(PropertyId id) const {
    const TextureSlot* slot = FindTexture(id);
    return slot != nullptr && slot->texture != nullptr;
}

TexturePtr Material::GetTexture(PropertyId id) const {
    const TextureSlot* slot = FindTexture(id);
    return slot != nullptr ? slot->texture : nullptr;
}

// Setting null keeps the slot, and with it the offset and scale for the next texture.
void Material::SetTexture(PropertyId id, TexturePtr texture) {
    TextureSlotFor(id).texture = std::move(texture);
}

Vec2 Material::GetTextureOffset(PropertyId id) const {
    const TextureSlot* slot = FindTexture(id);
    return slot != nullptr ? slot->offset : Vec2(0.0f);
}

void Material::SetTextureOffset(PropertyId id, Vec2 offset) {
    TextureSlotFor(id).offset = offset;
}

Vec2 Material::GetTextureScale(PropertyId id) const {
    const TextureSlot* slot = FindTexture(id);
    return slot != nullptr ? slot->scale : Vec2(1.0f);
}

void Material::SetTextureScale(PropertyId id, Vec2 scale) {
    TextureSlotFor(id).scale = scale;
}

}  // namespace engine
