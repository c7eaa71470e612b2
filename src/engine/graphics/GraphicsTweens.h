#pragma once

#include "engine/core/Math.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/PropertyId.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Component;
class SpriteRenderer;

// Tweens of the looks the renderer draws, on the engine's tween mechanism. Each one's
// target (for TweenEngine::Kill and for lifetime) is a component: the sprite itself,
// or the component that owns the material's look, normally the renderer drawing it.
// When that component is destroyed the tween ends quietly. Start values are read when
// the tween starts running; values are interpolated without clamping, so back curves
// overshoot. Durations are seconds.
namespace tweens {

// The sprite's colour, all four channels.
TweenHandle SpriteColor(SpriteRenderer& sprite, Color to, float duration);

// A colour property of `material` ("_Color" by default). A null material gives an
// inactive handle and a logged warning.
TweenHandle MaterialColor(Component& owner, MaterialPtr material, Color to, float duration,
                          PropertyId property = properties::kColor);

// The offset of a texture property of `material` ("_MainTex" by default), in texture
// widths: the drift of the water is this tween, looped back and forth forever. A null
// material gives an inactive handle and a logged warning.
TweenHandle TextureOffset(Component& owner, MaterialPtr material, Vec2 to, float duration,
                          PropertyId property = properties::kMainTex);

}  // namespace tweens
}  // namespace engine
