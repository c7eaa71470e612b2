/*
 * Derives the fill amount from game time alone, keeping no state between frames.
 */
#include "render/testscene/FillSweep.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"

namespace render {

void FillSweep::OnUpdate() {
    auto* image = GetNode().GetComponent<engine::Image>();
    if (image == nullptr || !(periodSeconds_ > 0.0f)) return;
    const double phase = GetTime().time / periodSeconds_;
    // Eased by a cosine: phase 0 gives 0, 0.25 gives 0.5, 0.5 gives 1.
    image->SetFillAmount(
        static_cast<float>(0.5 - 0.5 * std::cos(6.283185307179586 * (phase - std::floor(phase)))));
}

}  // namespace render
