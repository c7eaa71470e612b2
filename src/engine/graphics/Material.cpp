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
    }
    return "?";
}

Material::Material(std::string name, ShadingKind kind) : name_(std::move(name)), kind_(kind) {}

std::shared_ptr<Material> Material::Instantiate() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name_ = name_ + " (Instance)";
    return copy;
}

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

Material::TextureSlot& Material::TextureSlotFor(PropertyId id) {
    for (TextureSlot& slot : textures_) {
        if (slot.id == id) return slot;
    }
    return textures_.emplace_back(TextureSlot{id, nullptr});
}

bool Material::HasColor(PropertyId id) const {
    return FindColor(id) != nullptr;
}

Color Material::GetColor(PropertyId id) const {
    return GetColor(id, DefaultColor(id));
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

Color Material::DefaultColor(PropertyId id) {
    return id == properties::kEmissionColor ? Color::Black() : Color::White();
}

bool Material::HasTexture(PropertyId id) const {
    const TextureSlot* slot = FindTexture(id);
    return slot != nullptr && slot->texture != nullptr;
}

TexturePtr Material::GetTexture(PropertyId id) const {
    const TextureSlot* slot = FindTexture(id);
    return slot != nullptr ? slot->texture : nullptr;
}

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
