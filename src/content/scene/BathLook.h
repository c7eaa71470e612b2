#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {
class Electrolyzing;
}

namespace content {

// How a find in the bath shows what the electrolysis stage writes to its first material.
// The stage fades the corrosion coat ("_Color"'s alpha) out on the way to the perfect
// window, writes an opaque black coat with the stage's glow ("_EmissionColor") inside it
// and brings the black coat back past it. The find's coated shading would draw that
// black coat as a flat silhouette of the glow, and coming back as the same silhouette,
// so after the stage has run each frame this reads it the way a player should see it:
//   before the window  the coat as the stage leaves it: the rust dissolving;
//   in the window      the clean metal with the glow on it (the coat's alpha 0);
//   past the window    the coat coming back as `burnt` (dark, lit, so the shape
//                      still reads) while the glow dies with the same fraction;
//   taken out          the glow fades over kFadeSeconds; the coat stays as it was (clean
//                      after a perfect bath, partly burnt after a long one).
// Works only while the bath's area is shown. Writes the material the stage writes (the
// find renderer's own first instance) and nothing else.
class BathLook final : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.6f;

    engine::Ref<game::Electrolyzing> bath;
    engine::Color burnt{0.12f, 0.08f, 0.06f, 1.0f};

    void OnLateUpdate() override;

private:
    float glow_ = 1.0f;  // the share of the stage's glow still shown once taken out
};

}  // namespace content
