/*
 * Wraps sprite and material properties in getter and setter lambdas and hands them to the generic
 * Value tween, along with the engine's tweens and a Ref to the component the tween belongs to. The
 * material tweens turn away a null material first, so their lambdas can dereference it without a
 * check.
 */
#include "engine/graphics/GraphicsTweens.h"

#include <string>
#include <utility>

#include "engine/graphics/SpriteRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tweens.h"

namespace engine::tweens {
namespace {

// Unclamped, landing exactly on the end value at progress 1.
Color LerpColor(const Color& a, const Color& b, float t) {
    // In floats a + (b - a) can miss b by rounding, so progress 1 returns b itself; a progress of
    // 1.1 still overshoots, taking a channel going from 0 to 10 as far as 11.
    return t == 1.0f ? b : a + (b - a) * t;
}
Vec2 LerpVec2(const Vec2& a, const Vec2& b, float t) {
    return t == 1.0f ? b : a + (b - a) * t;
}

// Returns true when the caller must give up and return an empty handle.
bool Missing(Component& owner, const MaterialPtr& material, const char* what) {
    if (material) return false;
    owner.GetEngine().Log().Warning(std::string(what) + " tween on '" + owner.GetNode().Name() +
                                    "' has no material; not started");
    return true;
}

}  // namespace

TweenHandle SpriteColor(SpriteRenderer& sprite, Color to, float duration) {
    // The tween checks the target before every read and write; a gone sprite ends it.
    Ref<SpriteRenderer> target(sprite);
    return Value<Color>(
        sprite.GetEngine().Tweens(), Ref<Object>(sprite),
        [target] {
            // A gone sprite reads as Color{}, all channels 0, since the getter has to return
            // something.
            const SpriteRenderer* s = target.Get();
            return s != nullptr ? s->GetColor() : Color{};
        },
        [target](const Color& c) {
            if (SpriteRenderer* s = target.Get()) s->SetColor(c);
        },
        to, duration, LerpColor);
}

TweenHandle MaterialColor(Component& owner, MaterialPtr material, Color to, float duration,
                          PropertyId property) {
    if (Missing(owner, material, "Material colour")) return {};
    // The lambdas carry their own MaterialPtr; the Ref passed as target is to the owner, not the
    // material.
    return Value<Color>(
        owner.GetEngine().Tweens(), Ref<Object>(owner),
        [material, property] { return material->GetColor(property); },
        [material, property](const Color& c) { material->SetColor(property, c); }, to, duration,
        LerpColor);
}

TweenHandle TextureOffset(Component& owner, MaterialPtr material, Vec2 to, float duration,
                          PropertyId property) {
    if (Missing(owner, material, "Texture offset")) return {};
    return Value<Vec2>(
        owner.GetEngine().Tweens(), Ref<Object>(owner),
        [material, property] { return material->GetTextureOffset(property); },
        [material, property](const Vec2& v) { material->SetTextureOffset(property, v); }, to,
        duration, LerpVec2);
}

}  // namespace engine::tweens
