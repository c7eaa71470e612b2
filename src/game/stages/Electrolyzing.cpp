/*
 * Implements the electrolysis stage as a chain of named routines guarded by three shared values:
 * busy_, ending_ and currentState. Activate resets them and starts the presentation; after that,
 * drags move objectParent while the bath's trigger calls start and stop the per-frame loop that
 * raises progress. That loop drives the material, the dirt sprites and the arrow, and it calls
 * StopElectrolyze itself once progress passes the full value. Leaving the bath sets the state to
 * Out, after which StartEnd admits one end sequence, which rates the frozen progress and hands the
 * find to the manager.
 */
#include "game/stages/Electrolyzing.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/MeshCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/input/InputPanel.h"
#include "game/stages/ElectrolyseCollision.h"
#include "game/util/Extensions.h"

namespace game {
namespace {

// Both hint constants are indices into Manager::tutorials. CheckScene spells them out as "entries
// 4 and 5" in its message, so a change here needs the same change there.
constexpr std::size_t kBathHint = 4;     // "lower the find into the bath"
constexpr std::size_t kPerfectHint = 5;  // shown from the perfect window on
constexpr float kFlashSeconds = 0.4f;
constexpr float kRiseSeconds = 0.5f;
constexpr float kEndStepSeconds = 0.75f;  // each of the two waits of the end sequence
// The stretch of progress above the perfect window in which the find's colour returns.
constexpr float kReturnSpan = 0.2f;

}  // namespace

// --- Activation ---------------------------------------------------------------------------

void Electrolyzing::Activate(engine::Ref<CollectableObject> collectableObject) {
    if (engine::RectTransform* arrow = arrowTransform.Get()) {
        arrow->SetAnchoredPosition(arrowStartPosition);
    }
    // Scale 0 keeps the label invisible until GiveTextFeedback scales it up.
    if (engine::Text* label = feedbackText.Get()) {
        label->GetTransform().SetLocalScale(engine::Vec3(0.0f));
    }
    if (engine::Node* panel = electrolysePanel.Get()) Extensions::Show(*panel);
    if (engine::Node* green = greenIndicator.Get()) Extensions::Hide(*green);
    // Red at first, although the state is set to In below: In also covers the time the find still
    // hangs above the bath.
    if (engine::Node* red = redIndicator.Get()) Extensions::Show(*red);

    currentObject = collectableObject;
    progress = 0.0f;
    for (engine::SpriteRenderer* sprite : {sideDirtRenderer.Get(), upDirtRenderer.Get()}) {
        if (sprite != nullptr) sprite->SetColor(startColor);
    }

    if (CollectableObject* find = currentObject.Get()) {
        // ChangeColorAlpha disables this collider when a find is left in past full progress, so it
        // has to be enabled again for the trigger to notice the find.
        if (engine::MeshCollider* collider = find->meshCollider.Get()) collider->SetEnabled(true);
    }
    // The state and both flags are set before the routine starts, because the bath's trigger may
    // report during the fade and ActivateRoutine tests them once the fade is over.
    currentState = State::In;
    busy_ = true;
    ending_ = false;
    StartRoutine("ActivateRoutine", ActivateRoutine());
}

// Gives nullptr for a missing manager, a list that is too short or an unset entry, so callers need
// a single test. With 5 entries, index 4 is found and index 5 is not.
engine::Node* Electrolyzing::Tutorial(std::size_t index) const {
    const Manager* manager = Manager::Instance(GetEngine());
    if (manager == nullptr || manager->tutorials.size() <= index) return nullptr;
    return manager->tutorials[index].Get();
}

engine::Routine Electrolyzing::ActivateRoutine() {
    if (engine::Node* hint = Tutorial(kBathHint)) Extensions::Show(*hint);
    Extensions::BuzzMedium(*this);
    if (engine::Node* content = sceneParent.Get()) Extensions::Hide(*content);

    if (CollectableObject* find = currentObject.Get()) PresentFind(*find);
    // The find starts at local height 0.
    if (engine::Transform* holder = objectParent.Get())
        holder->SetLocalPosition(engine::Vec3(0.0f));
    if (engine::Node* content = sceneParent.Get()) Extensions::Show(*content);

    // Without a manager or a flash image there is nothing to wait for, and the routine goes
    // straight on to listening for drags.
    if (Manager* manager = Manager::Instance(GetEngine()); manager && manager->flashImage) {
        co_await engine::tweens::Fade(*manager->flashImage, 0.0f, kFlashSeconds)
            .SetEase(engine::Ease::InOutSine);
    }

    // A find already taken out (in and out of the bath during the fade) is on its way
    // up to the end: drags must not reach it, or a second end could start.
    if (currentState != State::In || ending_) co_return;
    Extensions::BuzzMedium(*this);
    if (InputPanel* panel = InputPanel::Instance(GetEngine())) {
        // Removing first keeps the handler registered once; registered twice, each drag would move
        // the find two steps.
        panel->onDrag.RemoveListener(*this, &Electrolyzing::HandleDrag);
        panel->onDrag.AddListener(*this, &Electrolyzing::HandleDrag);
    }
}

void Electrolyzing::Unsubscribe() {
    if (InputPanel* panel = InputPanel::Instance(GetEngine())) {
        panel->onDrag.RemoveListener(*this, &Electrolyzing::HandleDrag);
    }
}

// --- Moving the find ----------------------------------------------------------------------

void Electrolyzing::HandleDrag(engine::Vec2 delta) {
    if (engine::Transform* holder = objectParent.Get()) GetEngine().Tweens().Kill(*holder);
    MoveObject(delta.y);
}

void Electrolyzing::MoveObject(float y) {
    // The step and the upper limit work on the world height, while the two checks below use the
    // local height. With the defaults, h = 2 and y = 1 ask for 3.9, and a share of 0.25 moves the
    // holder to 2.475. Repeated drags therefore ease towards the requested height instead of
    // jumping to it.
    engine::Transform* holder = objectParent.Get();
    if (holder == nullptr) return;
    const engine::Vec3 position = holder->Position();
    const float h = position.y;
    const float requested = std::min(h + moveSpeed * y, kMaxWorldHeight);
    const float share = engine::Clamp01(moveLerpSpeed);
    holder->SetPosition({position.x, h + (requested - h) * share, position.z});

    if (holder->LocalPosition().y >= completeYPosition && currentState == State::Out) {
        GetEngine().Log().Debug("MoveObject");
        StartEnd();
    }
    // Applied after the move, so a strong downward drag ends exactly on the lowest height; x and z
    // are passed as nullopt because only y is to be set.
    if (holder->LocalPosition().y <= stateChangeYPosition) {
        Extensions::SetLocalPosition(*holder, std::nullopt, stateChangeYPosition, std::nullopt);
    }
}

// --- The bath -----------------------------------------------------------------------------

void Electrolyzing::StartElectrolyze() {
    // Only Activate sets the state back to In, so a find that has left the bath cannot start
    // electrolysis again in the same activation.
    if (!busy_ || ending_ || currentState != State::In) return;
    if (IsRoutineRunning("ElectrolyseObjectRoutine")) return;
    if (engine::Node* red = redIndicator.Get()) Extensions::Hide(*red);
    if (engine::Node* green = greenIndicator.Get()) Extensions::Show(*green);
    if (engine::Node* hint = Tutorial(kBathHint)) Extensions::Hide(*hint);
    StartRoutine("ElectrolyseObjectRoutine", ElectrolyseObjectRoutine());
}

void Electrolyzing::StopElectrolyze() {
    if (!busy_ || currentState == State::Out) return;
    // Drags have to be cut off before the rise: HandleDrag kills the tweens of objectParent, and
    // with them the completion callback that starts the end.
    Unsubscribe();
    if (engine::Node* green = greenIndicator.Get()) Extensions::Hide(*green);
    if (engine::Node* red = redIndicator.Get()) Extensions::Show(*red);
    // Set before the rise begins, so that a later trigger exit, or the full-progress case followed
    // by the find physically leaving the bath, returns at the top and does not start a second
    // rise.
    currentState = State::Out;

    Extensions::SafeStop(bubbleParticle);
    for (const engine::Ref<engine::ParticleSystem>& spark : electricParticles) {
        Extensions::SafeStop(spark);
    }
    StopBathSounds();
    StopRoutine("ElectrolyseObjectRoutine");

    engine::Transform* holder = objectParent.Get();
    // With no holder there is no tween whose completion could start the end, so it starts at once;
    // otherwise the stage would stay busy.
    if (holder == nullptr) {
        StartEnd();
        return;
    }
    // Ends any tween still moving the holder, so that it does not compete with the rise.
    GetEngine().Tweens().Kill(*holder);
    // The callback holds a Ref and tests it instead of capturing this, since the stage may be gone
    // by the time the rise completes.
    const engine::Ref<Electrolyzing> self = *this;
    engine::tweens::LocalMove(*holder, {0.0f, completeYPosition, 0.0f}, kRiseSeconds)
        .SetEase(engine::Ease::InOutSine)
        .OnComplete([self] {
            if (Electrolyzing* stage = self.Get()) stage->StartEnd();
        });
}

engine::Routine Electrolyzing::ElectrolyseObjectRoutine() {
    Extensions::SafePlay(bubbleParticle);
    for (const engine::Ref<engine::ParticleSystem>& spark : electricParticles) {
        Extensions::SafePlay(spark);
    }
    bubbles_.Start(GetEngine());
    hum_.Start(GetEngine());
    // Looked up once and kept by the routine across frames. If the find has no renderer it stays
    // null, and progress, dirt colour and arrow still advance.
    engine::MaterialPtr material;
    if (CollectableObject* find = currentObject.Get()) {
        if (auto* renderer = find->GetNode().GetComponent<engine::MeshRenderer>()) {
            material = renderer->Material();
        }
    }
    for (;;) {
        // Raised before the looks are updated, so they show the new value. With the defaults of
        // 0.05 per frame, the perfect window at 0.7 is reached after about 14 frames and full
        // progress after about 20.
        progress += progressSpeed;
        // The target alpha 0 and the ratio matter only below perfectProgress: at progress 0.35 the
        // ratio is 0.5 and the alpha 0.5. The later ranges work out their own values.
        ChangeColorAlpha(material.get(), 0.0f, progress / perfectProgress);
        // Also in the frame that took the find out.
        ChangeDirtColor(progress / perfectProgress);
        MoveArrow();
        Extensions::ProcessBuzz(*this);
        co_await engine::WaitFrame{};
    }
}

// --- Looks --------------------------------------------------------------------------------

void Electrolyzing::ChangeColorAlpha(engine::Material* material, float alpha, float lerpTime) {
    // The ranges are tested in order, and the comparison is strict, so a progress of exactly 1
    // still gets the last look and the find comes out on the next increase.
    if (progress > kFullProgress) {
        if (CollectableObject* find = currentObject.Get()) {
            if (engine::MeshCollider* collider = find->meshCollider.Get()) {
                collider->SetEnabled(false);
            }
        }
        StopElectrolyze();
        return;
    }
    if (progress < perfectProgress) {
        if (material != nullptr) ChangeColor(*material, alpha, lerpTime, 1.0f);
        return;
    }
    // Comes before the material test, so the hint appears even for a find without a material. It
    // is requested again on each later frame in the bath and hidden by EndEquipment.
    if (engine::Node* hint = Tutorial(kPerfectHint)) Extensions::Show(*hint);
    if (material == nullptr) return;
    if (progress <= kPerfectEnd) {
        material->SetColor(colorProperty, engine::Color::Black());
        material->SetColor(emissionColorProperty, emissionColor);
        return;
    }
    // Progress is at most 1 here, so t runs from just above 0 to about 1; at 0.9 it is 0.1 / 0.2 =
    // 0.5, which gives an alpha of 0.5.
    const float t = engine::Clamp01(progress - kPerfectEnd) / kReturnSpan;
    ChangeColor(*material, 1.0f, t, 0.0f);
}

void Electrolyzing::ChangeColor(engine::Material& material, float alpha, float lerpTime,
                                float startAlpha) {
    // The current colour is read back first so that only its alpha changes. Going from 1 to 0 at
    // lerpTime 0.25 gives 0.75, and ratios outside 0 to 1 are held at the ends.
    engine::Color color = material.GetColor(colorProperty);
    color.a = startAlpha + (alpha - startAlpha) * engine::Clamp01(lerpTime);
    material.SetColor(colorProperty, color);
}

void Electrolyzing::ChangeDirtColor(float time) {
    // Computed from startColor each time rather than from the sprite's present colour, so repeated
    // calls with the same time give the same result and nothing accumulates.
    const engine::Color color = startColor + (targetColor - startColor) * engine::Clamp01(time);
    for (engine::SpriteRenderer* sprite : {upDirtRenderer.Get(), sideDirtRenderer.Get()}) {
        if (sprite != nullptr) sprite->SetColor(color);
    }
}

void Electrolyzing::MoveArrow() {
    if (engine::RectTransform* arrow = arrowTransform.Get()) {
        // At progress 0.5 the default positions give x = -365 + 730 * 0.5 = 0 with y staying at
        // -70. The clamp keeps the arrow at the end of the bar when the last increase goes past 1.
        arrow->SetAnchoredPosition(arrowStartPosition + (arrowEndPosition - arrowStartPosition) *
                                                            engine::Clamp01(progress));
    }
}

const char* Electrolyzing::Evaluate() const {
    // The upper bound is excluded: with the defaults 0.75 is "Perfect" and exactly kPerfectEnd is
    // "Good Enough". Progress no longer changes once the bath loop has stopped, so the rating
    // reflects the moment the find came out.
    return progress >= perfectProgress && progress < kPerfectEnd ? "Perfect" : "Good Enough";
}

void Electrolyzing::GiveTextFeedback() {
    // The string_view makes this compare the characters; comparing the two const char* values
    // directly would compare addresses.
    GetEngine().Sound().Play(std::string_view(Evaluate()) == "Perfect"
                                 ? engine::SoundCue::ChimePerfect
                                 : engine::SoundCue::ChimeGoodEnough);
    engine::Text* text = feedbackText.Get();
    if (text == nullptr) return;
    text->SetText(Evaluate());
    // The values are copied for the callback, which then needs only the label's Ref and not the
    // stage. With the default duration the label grows for 0.5 s, holds for 1 s and shrinks for
    // 0.5 s, 2 s in all.
    const engine::Ref<engine::Transform> label = text->GetTransform();
    const float duration = feedbackDuration;
    const engine::Ease ease = feedbackEase;
    engine::tweens::Scale(text->GetTransform(), 1.0f, duration)
        .SetEase(ease)
        .OnComplete([label, duration, ease] {
            if (engine::Transform* transform = label.Get()) {
                engine::tweens::Scale(*transform, 0.0f, duration)
                    .SetEase(ease)
                    .SetDelay(2.0f * duration);
            }
        });
}

// --- End ----------------------------------------------------------------------------------

void Electrolyzing::StartEnd() {
    // The completed rise, a drag while Out and a missing holder all lead here; ending_ lets the
    // first one through and stays set until the next Activate.
    if (!busy_ || ending_) return;
    ending_ = true;
    StartRoutine("EndEquipment", EndEquipment());
}

void Electrolyzing::StopBathSounds() {
    // Reached from StopElectrolyze, the end sequence and OnDestroy, also when the loops were never
    // started, so stopping a loop that is not running has to stay harmless.
    bubbles_.Stop(GetEngine());
    hum_.Stop(GetEngine());
}

void Electrolyzing::OnDestroy() {
    StopBathSounds();
}

engine::Routine Electrolyzing::EndEquipment() {
    StopBathSounds();
    if (engine::Node* hint = Tutorial(kPerfectHint)) Extensions::Hide(*hint);
    Extensions::BuzzMedium(*this);
    Unsubscribe();
    GiveTextFeedback();
    co_await engine::WaitSeconds{kEndStepSeconds};

    if (Manager* manager = Manager::Instance(GetEngine())) manager->PlayCelebration();
    co_await engine::WaitSeconds{kEndStepSeconds};

    // The fade to full opacity is awaited before the panel and the content are hidden, so they
    // vanish behind the flash image.
    if (Manager* manager = Manager::Instance(GetEngine()); manager && manager->flashImage) {
        co_await engine::tweens::Fade(*manager->flashImage, 1.0f, kFlashSeconds)
            .SetEase(engine::Ease::InOutSine);
    }
    if (engine::Node* panel = electrolysePanel.Get()) Extensions::Hide(*panel);
    if (engine::Node* content = sceneParent.Get()) Extensions::Hide(*content);
    // Cleared before the hand-over: if NextScene activated this stage again within the call,
    // clearing it afterwards would mark the new run as idle.
    busy_ = false;
    if (Manager* manager = Manager::Instance(GetEngine())) manager->NextScene(currentObject);
}

// --- Scene check ---------------------------------------------------------------------------

std::optional<Progress::HandOver> Electrolyzing::HandOverSpot(
    const CollectableObject& /*find*/) const {
    // The spot is a world position, while completeYPosition is a local height, so the raised point
    // is converted through the parent of objectParent. Under an unrotated, unscaled parent at (2,
    // 1, 0) the default 1.9 gives (2, 2.9, 0); with no parent, local and world are the same.
    engine::Transform* table = objectParent.Get();
    if (table == nullptr) return std::nullopt;
    const engine::Vec3 raised(0.0f, completeYPosition, 0.0f);
    const engine::Transform* holder = table->Parent();
    return HandOver{objectParent, holder != nullptr ? holder->TransformPoint(raised) : raised};
}

void Electrolyzing::CheckScene(const Manager& manager, std::vector<std::string>& faults) const {
    const std::string name = "Electrolyzing '" + GetNode().Name() + "': ";
    // Faults are added to the list and the check goes on, so one run reports all the unset fields
    // together.
    const auto unset = [&](bool set, const char* field) {
        if (!set) faults.push_back(name + field + " is not set");
    };
    unset(static_cast<bool>(sceneParent), "sceneParent");
    unset(static_cast<bool>(objectParent), "objectParent");
    unset(static_cast<bool>(electrolysePanel), "electrolysePanel");
    unset(static_cast<bool>(sideDirtRenderer), "sideDirtRenderer");
    unset(static_cast<bool>(upDirtRenderer), "upDirtRenderer");
    unset(static_cast<bool>(arrowTransform), "arrowTransform");
    unset(static_cast<bool>(feedbackText), "feedbackText");
    unset(static_cast<bool>(greenIndicator), "greenIndicator");
    unset(static_cast<bool>(redIndicator), "redIndicator");
    for (const std::size_t hint : {kBathHint, kPerfectHint}) {
        // A list too short for the first hint is also too short for the second, so the break
        // avoids reporting the same size twice. With 5 entries the first hint passes and the
        // second is reported.
        if (manager.tutorials.size() <= hint) {
            faults.push_back(name + "Manager.tutorials has " +
                             std::to_string(manager.tutorials.size()) +
                             " entries; the electrolysis hints are entries 4 and 5");
            break;
        }
        if (!manager.tutorials[hint]) {
            faults.push_back(name + "Manager.tutorials[" + std::to_string(hint) +
                             "], an electrolysis hint, is not set");
        }
    }

    // Without a bath that reports to it, no find could ever come out again. The bath
    // may sit in the stage's hidden content.
    bool bath = false;
    GetScene().ForEach<ElectrolyseCollision>(
        [&](const ElectrolyseCollision& collision) {
            // The running "or" keeps an earlier match, so one reporting bath is enough even if
            // others in the scene point elsewhere.
            bath = bath || collision.electrolyzing.Get() == this;
        },
        true);
    if (!bath) faults.push_back(name + "no ElectrolyseCollision in the scene reports to it");

    for (const engine::Ref<CollectableObject>& ref : manager.objects) {
        const CollectableObject* find = ref.Get();
        // Unset entries and finds this stage does not work are skipped, as the requirements below
        // apply only to finds that go into this bath.
        if (find == nullptr || !Works(manager, *find)) continue;
        const std::string findName = name + "find '" + find->GetNode().Name() + "': ";
        const auto* renderer = find->GetNode().GetComponent<engine::MeshRenderer>();
        // The order of the tests matters: front() is reached only when there is a renderer and its
        // material list is not empty.
        if (renderer == nullptr || renderer->SharedMaterials().empty() ||
            renderer->SharedMaterials().front() == nullptr) {
            faults.push_back(findName +
                             "no first material on its MeshRenderer for the bath to change");
        }
        if (!find->meshCollider) {
            faults.push_back(findName + "no MeshCollider on its node to go into the bath");
        }
    }
}

}  // namespace game
