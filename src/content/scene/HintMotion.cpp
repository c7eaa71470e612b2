/*
 * Derives an eased anchored position for the node's RectTransform from game time alone, keeping no
 * state between frames.
 */
#include "content/scene/HintMotion.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

namespace content {

void HintMotion::OnUpdate() {
    auto* rect = GetNode().GetComponent<engine::RectTransform>();
    if (rect == nullptr || !(periodSeconds > 0.0f)) return;
    const double cycles = GetTime().time / static_cast<double>(periodSeconds);
    const float phase = static_cast<float>(cycles - std::floor(cycles));
    const float t = moveShare > 0.0f ? engine::Clamp01(phase / moveShare) : 1.0f;
    // Eases in and out: with a moveShare of 0.6, phase 0.15 gives t 0.25 and eased 0.15625.
    const float eased = t * t * (3.0f - 2.0f * t);
    rect->SetAnchoredPosition(from + (to - from) * eased);
}

}  // namespace content
