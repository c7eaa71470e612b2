/*
 * Drives play from the checked start to the reload of the scene and keeps the player's money.
 * Control comes back through NextScene when a stage ends: it trims the find's stage list, counts
 * the stage, and either activates the next controller or retires the find and starts the throwing
 * stage again. The stage and level counters live in the settings store, while money is also held
 * in memory and written through on each gain. OnStart has to load it before the first gain,
 * because gains add to the copy in memory.
 */
#include "game/flow/Manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Math.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/flow/AnalyticsManager.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Progress.h"
#include "game/flow/SceneCheck.h"
#include "game/util/Extensions.h"

namespace game {
namespace {

constexpr const char* kStageKey = "Stage";
constexpr const char* kLevelKey = "Level";
constexpr const char* kMoneyKey = "Money";
constexpr int kFramesPerSecond = 60;
constexpr float kFlashSeconds = 0.4f;
constexpr float kPopScale = 1.4f;
constexpr float kPopSeconds = 0.3f;
constexpr float kCountSeconds = 0.6f;

// Adds one to a saved counter; a counter at the integer limit stays there.
void Increment(engine::ISettingsStore& settings, const char* key) {
    const int saved = settings.GetInt(key);
    settings.SetInt(key, saved == std::numeric_limits<int>::max() ? saved : saved + 1);
}

int SaturatingAdd(int a, int b) {
    // The sum is formed in 64 bits because int overflow is undefined. 2147483600 + 100 gives
    // 2147483700, which is clamped to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

AnalyticsManager* Manager::Analytics() const {
    return AnalyticsManager::Instance(GetEngine());
}

void Manager::OnCreate() {
    objects.clear();
    for (CollectableObject* find : GetScene().FindAll<CollectableObject>()) {
        objects.emplace_back(find);
    }
}

void Manager::OnStart() {
    sceneFaults_ = CheckScene(GetEngine());
    if (!sceneFaults_.empty()) return;

    UpdateMoney();
    GetEngine().SetTargetFrameRate(kFramesPerSecond);
    playStarted_ = true;
    ambience_.Start(GetEngine());
    // Neither index is tested here: CheckScene has already reported a bad startStageIndex, an
    // empty slot or a bad startObjectIndex, and any fault returned above.
    progresses[static_cast<std::size_t>(startStageIndex)]->Activate(
        objects[static_cast<std::size_t>(startObjectIndex)]);
    if (AnalyticsManager* analytics = Analytics()) {
        analytics->SendGameStart();
        analytics->SendStageStart();
    }
}

void Manager::OnDestroy() {
    ambience_.Stop(GetEngine());
}

void Manager::NextScene(engine::Ref<CollectableObject> currentObject) {
    AnalyticsManager* analytics = Analytics();
    CollectableObject* find = currentObject.Get();
    if (find == nullptr) {
        if (analytics != nullptr) {
            analytics->SendStageFailed();
            analytics->SendGameFailed();
        }
        StartRoutine("RestartGameRoutine", RestartGameRoutine());
        return;
    }

    std::vector<CollectableObject::StageData>& stages = find->stages;
    // Entry 0 goes whatever its flag, since it is the stage that just ended. With flags on, off,
    // off, on, this leaves off, off, on, and the second erase leaves the last entry alone. If no
    // enabled entry remains, find_if returns end and the list becomes empty, which retires the
    // find below.
    if (!stages.empty()) stages.erase(stages.begin());
    const auto firstEnabled = std::find_if(stages.begin(), stages.end(),
                                           [](const auto& stage) { return stage.stageEnabled; });
    stages.erase(stages.begin(), firstEnabled);

    NextStage();

    if (!stages.empty()) {
        const int index = stages.front().stageIndex;
        Progress* next = index >= 0 && static_cast<std::size_t>(index) < progresses.size()
                             ? progresses[static_cast<std::size_t>(index)].Get()
                             : nullptr;
        if (next == nullptr) {
            // The scene check keeps this from happening in a checked scene.
            GetEngine().Log().Error("Manager: find '" + find->GetNode().Name() +
                                    "' names stage controller " + std::to_string(index) +
                                    ", which progresses does not hold; play stops here");
            return;
        }
        next->Activate(currentObject);
        return;
    }

    RemoveObject(currentObject);
    StartRoutine("RestartGameRoutine", RestartGameRoutine());
    NextGame();
}

void Manager::NextStage() {
    AnalyticsManager* analytics = Analytics();
    if (analytics != nullptr) analytics->SendStageComplete();
    // The increment must sit between the two reports, because each sends the saved counter plus 1.
    // With 4 saved, the completed stage is reported as 5, the counter becomes 5, and the started
    // stage is reported as 6.
    Increment(GetEngine().Settings(), kStageKey);
    if (analytics != nullptr) analytics->SendStageStart();
}

void Manager::NextGame() {
    AnalyticsManager* analytics = Analytics();
    if (analytics != nullptr) analytics->SendGameComplete();
    Increment(GetEngine().Settings(), kLevelKey);
    if (analytics != nullptr) analytics->SendGameStart();
}

void Manager::RemoveObject(engine::Ref<CollectableObject> currentObject) {
    // Entries that read as none (finds destroyed some other way) go too.
    std::erase_if(objects, [&](const engine::Ref<CollectableObject>& find) {
        return find == nullptr || find == currentObject;
    });
    // Destruction waits for the end of the frame, so the caller's reference still resolves until
    // then.
    if (CollectableObject* find = currentObject.Get()) find->GetNode().Destroy();
    if (objects.empty()) GetEngine().LoadScene(0);
}

engine::Routine Manager::RestartGameRoutine() {
    // The throwing stage is activated before the fade begins, so it sets itself up while the
    // overlay still covers the screen.
    if (Progress* throwing = progresses.empty() ? nullptr : progresses.front().Get()) {
        throwing->Activate(nullptr);
    }
    if (engine::Image* flash = flashImage.Get()) {
        co_await engine::tweens::Fade(*flash, 0.0f, kFlashSeconds).SetEase(engine::Ease::InOutSine);
    }
}

void Manager::UpdateMoney() {
    money = GetEngine().Settings().GetInt(kMoneyKey);
    if (engine::Text* text = moneyText.Get()) text->SetText(std::to_string(money));
}

void Manager::IncreaseMoney(int value) {
    StartRoutine("IncreaseMoneyRoutine", IncreaseMoneyRoutine(value));
}

engine::Routine Manager::IncreaseMoneyRoutine(int value) {
    const int before = money;
    // The new total is built on the member, not on a fresh read of the store, and is saved before
    // the first wait, so an animation cut short loses no money.
    money = SaturatingAdd(money, value);
    // The gain as applied: `value` unless the total stopped at a limit.
    const std::int64_t gained = static_cast<std::int64_t>(money) - before;
    GetEngine().Settings().SetInt(kMoneyKey, money);

    if (engine::Transform* holder = moneyParentTransform.Get()) {
        co_await engine::tweens::Scale(*holder, kPopScale, kPopSeconds)
            .SetEase(engine::Ease::OutBack);
    }

    // Counted from the total as it is now, so a later gain's sequence that already ran
    // this far is counted in.
    const int total = money;
    // With a total of 100, a gain of 50 and then one of 20 during the first pop, both sequences
    // read a total of 170 here. The first counts from 120 and the second from 150, and both end on
    // 170.
    const float from = static_cast<float>(static_cast<std::int64_t>(total) - gained);
    if (gained != 0) StartCoinCount(from);
    co_await engine::tweens::Float(*this, from, static_cast<float>(total), kCountSeconds,
                                   [this, gained](float v) {
                                       OnMoneyIncrease(v);
                                       if (gained != 0) CountCoin(v);
                                   });
    // A float holds every integer only up to 2^24; beyond, the label ends on the saved
    // total rather than on its nearest float.
    engine::Text* text = moneyText.Get();
    // For a total of 16777217 the nearest float is 16777216, so the rounded value differs and the
    // exact digits are written.
    if (text != nullptr && engine::RoundHalfEvenToInt(static_cast<float>(total)) != total) {
        text->SetText(std::to_string(total));
    }

    // The holder is looked up again because it may have been destroyed during the waits above.
    if (engine::Transform* holder = moneyParentTransform.Get()) {
        co_await engine::tweens::Scale(*holder, 1.0f, kPopSeconds).SetEase(engine::Ease::InBack);
    }
}

void Manager::OnMoneyIncrease(float value) {
    if (engine::Text* text = moneyText.Get()) {
        text->SetText(std::to_string(engine::RoundHalfEvenToInt(value)));
    }
}

void Manager::StartCoinCount(float from) {
    // Taking the starting number as already shown keeps the first callback from ticking again
    // right after the opening sound.
    coinShown_ = engine::RoundHalfEvenToInt(from);
    nextCoinTickTime_ = GetTime().time + kCoinTickSeconds;
    GetEngine().Sound().Play(engine::SoundCue::CoinCount);
}

void Manager::CountCoin(float value) {
    const int shown = engine::RoundHalfEvenToInt(value);
    if (shown == coinShown_) return;
    // The number is stored even when the tick is held back below, so a change inside the quiet
    // interval is dropped rather than sounded late. Only a further change after the interval
    // ticks.
    coinShown_ = shown;
    const double now = GetTime().time;
    if (now < nextCoinTickTime_) return;
    nextCoinTickTime_ = now + kCoinTickSeconds;
    GetEngine().Sound().Play(engine::SoundCue::CoinCount);
}

void Manager::PlayCelebration() {
    Extensions::SafePlay(confettiEffect);
    Extensions::SafePlay(shineEffect);
    GetEngine().Sound().Play(engine::SoundCue::Confetti);
}

}  // namespace game
