/*
 * Turns the last unscaled frame length into a whole-number rate for a label, paced by _timer, and
 * reports an unset label to the scene check.
 */
#include "game/scenery/FpsCounter.h"

#include <limits>
#include <string>

#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"

namespace game {

void FpsCounter::OnUpdate() {
    const engine::Time& time = GetTime();
    if (!(time.unscaledTime > static_cast<double>(_timer))) return;
    const float frame = time.unscaledDeltaTime;
    if (!(frame > 0.0f)) return;  // no length, no rate: 1 / 0 has no integer

    const float rate = 1.0f / frame;
    constexpr float kBeyond = 2147483648.0f;  // 2^31, the first float past the integers
    // A 0.016 s frame gives 62.5 and shows 62; casting 2^31 or more to int would be undefined.
    const int shown = rate < kBeyond ? static_cast<int>(rate) : std::numeric_limits<int>::max();
    if (engine::Text* label = _fpsText.Get()) label->SetText("FPS: " + std::to_string(shown));
    // Counts from now, not from the old _timer, so a long stall brings one refresh, not several in
    // a row.
    _timer = static_cast<float>(time.unscaledTime + static_cast<double>(_hudRefreshRate));
}

void FpsCounter::CheckScene(std::vector<std::string>& faults) const {
    if (!_fpsText) faults.push_back("FpsCounter '" + GetNode().Name() + "': _fpsText is not set");
}

}  // namespace game
