#pragma once

#include <string_view>

#include "game/flow/MonoSingleton.h"

namespace game {

// Reports progress to the analytics events service. It keeps nothing of its own:
// every report reads one of the two saved counters ("Stage": stages completed, "Level":
// finds completed) from the settings store and sends one event whose one parameter, under
// the counter's key, is the counter plus 1, so the first stage ever played is stage 1
// (a counter at the integer limit reports the limit). The manager is its only caller;
// each call is fire-and-forget.
class AnalyticsManager final : public MonoSingleton<AnalyticsManager> {
public:
    void SendStageStart();     // custom event "Stage Started"
    void SendStageComplete();  // custom event "Stage Completed"
    void SendStageFailed();    // custom event "Stage Failed"
    void SendGameStart();      // level started
    void SendGameComplete();   // level completed
    void SendGameFailed();     // level failed

private:
    void SendStage(std::string_view eventName);
    engine::AnalyticsParams Counter(std::string_view key);
};

}  // namespace game
