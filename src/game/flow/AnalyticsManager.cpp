/*
 * Sends stage and game progress events, each carrying one counter. The counter is read from the
 * settings during the call, so whether a new value is saved before or after it decides the number
 * sent.
 */
#include "game/flow/AnalyticsManager.h"

#include <limits>
#include <string>

#include "engine/runtime/Engine.h"

namespace game {

engine::AnalyticsParams AnalyticsManager::Counter(std::string_view key) {
    const int saved = GetEngine().Settings().GetInt(key);
    // Reports one more than the saved number, so 0 is sent as 1. The largest int is sent
    // unchanged, because adding 1 would overflow, which is undefined for signed integers.
    const int reported = saved == std::numeric_limits<int>::max() ? saved : saved + 1;
    return engine::AnalyticsParams{{std::string(key), reported}};
}

void AnalyticsManager::SendStage(std::string_view eventName) {
    const engine::AnalyticsParams params = Counter("Stage");
    GetEngine().Analytics().CustomEvent(eventName, params);
}

void AnalyticsManager::SendStageStart() {
    SendStage("Stage Started");
}
void AnalyticsManager::SendStageComplete() {
    SendStage("Stage Completed");
}
void AnalyticsManager::SendStageFailed() {
    SendStage("Stage Failed");
}

void AnalyticsManager::SendGameStart() {
    GetEngine().Analytics().LevelStarted(Counter("Level"));
}

void AnalyticsManager::SendGameComplete() {
    GetEngine().Analytics().LevelCompleted(Counter("Level"));
}

void AnalyticsManager::SendGameFailed() {
    GetEngine().Analytics().LevelFailed(Counter("Level"));
}

}  // namespace game
