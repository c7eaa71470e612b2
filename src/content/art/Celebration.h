#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class ParticleSystem;
}

namespace content::art {

class ArtKit;

// The celebration when a stage is done: confetti thrown up in four colours, and a
// burst of golden sparkles with a soft glow around the find. Stages end in two places,
// so each effect bursts at the workshop's bench spot and at the shop's turntable: the
// root effect at the bench spot and child effects at both spots, all bursts (not
// looping, not playing on their own). Playing the root with its children plays both.
struct CelebrationArt {
    engine::Ref<engine::ParticleSystem> confettiEffect;
    engine::Ref<engine::ParticleSystem> shineEffect;
};

CelebrationArt BuildCelebration(ArtKit& kit, engine::Vec3 benchSpot, engine::Vec3 shopSpot);

}  // namespace content::art
