/*
 * Bends a line into a moving sine wave: OnCreate sets the number of points, and Shape reads that
 * number back and places each point, at time zero and then on each update.
 */
#include "render/testscene/WaveLine.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/scene/Node.h"

namespace render {

void WaveLine::OnCreate() {
    if (auto* line = GetNode().GetComponent<engine::LineRenderer>()) {
        // Shape divides by count - 1, so the line gets at least two points.
        line->SetPositionCount(points_ < 2 ? 2 : points_);
    }
    Shape(0.0f);
}

void WaveLine::OnUpdate() {
    Shape(static_cast<float>(GetTime().time));
}

void WaveLine::Shape(float seconds) {
    auto* line = GetNode().GetComponent<engine::LineRenderer>();
    if (line == nullptr) return;
    const int count = line->PositionCount();
    const float length = glm::distance(from_, to_);
    // Radians per metre; a wavelength of zero or less gives 0, and the whole line then moves up
    // and down as one.
    const float k = wavelength_ > 0.0f ? 6.2831853f / wavelength_ : 0.0f;
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count - 1);
        const engine::Vec3 p = engine::Lerp(from_, to_, t);
        line->SetPosition(
            i,
            p + engine::Vec3(0.0f, amplitude_ * std::sin(k * t * length - 2.5f * seconds), 0.0f));
    }
}

}  // namespace render
