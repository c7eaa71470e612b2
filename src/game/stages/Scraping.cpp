/*
 * Runs the scraping stage from fade to hand-over and checks beforehand that it can finish. The
 * phase gates everything: activation opens contacts after the fade, drags move the carrier, and
 * the share reported by the crust closes the stage and starts the end sequence. The box helpers
 * give a generous estimate of where the spatula can get to. That estimate serves twice, for the
 * find in hand when the stage opens and for the finds in the scene check, which also follows how
 * the previous stage leaves them.
 */
#include "game/stages/Scraping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "engine/graphics/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/flow/SceneCheck.h"
#include "game/input/InputPanel.h"
#include "game/stages/OuterScrapes.h"
#include "game/stages/Scrape.h"
#include "game/stages/Spatula.h"
#include "game/util/Extensions.h"

namespace game {
namespace {

constexpr float kFlashSeconds = 0.4f;
constexpr float kCelebrationSeconds = 0.75f;
constexpr std::size_t kScrapingSlot = 1;

engine::Node* Hint(const Manager* manager, int index) {
    if (manager == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= manager->tutorials.size()) {
        return nullptr;
    }
    return manager->tutorials[static_cast<std::size_t>(index)].Get();
}

// --- What the spatula can reach ----------------------------------------------------------
// Axis-aligned world boxes: a collider's box is a box around its shape, so two boxes
// that do not meet prove that the shapes cannot meet either.

struct WorldBox {
    // The box starts inside out, with min above max. The first point added therefore sets both
    // ends, and Empty can recognise an untouched box from x alone.
    engine::Vec3 min{std::numeric_limits<float>::max()};
    engine::Vec3 max{std::numeric_limits<float>::lowest()};

    bool Empty() const { return min.x > max.x; }
    void Add(engine::Vec3 point) {
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    void Add(const WorldBox& other) {
        // The inverted limits of an empty box are huge numbers, and adding them as points would
        // stretch this box over the whole float range.
        if (other.Empty()) return;
        Add(other.min);
        Add(other.max);
    }
    WorldBox Moved(engine::Vec3 by) const { return Empty() ? *this : WorldBox{min + by, max + by}; }
    bool Meets(const WorldBox& other) const {
        // The boxes must overlap on all three axes, and touching counts: 0 to 2 meets 2 to 5, but
        // not 3 to 5.
        return !Empty() && !other.Empty() && glm::all(glm::lessThanEqual(min, other.max)) &&
               glm::all(glm::lessThanEqual(other.min, max));
    }
    // Distance from a point to the box, 0 inside.
    float DistanceTo(engine::Vec3 point) const {
        // On each axis at most one difference is positive, namely the one for the side the point
        // lies beyond. With a box from 0 to 2 and a point at 5, the differences are -5 and 3, so
        // that axis adds 3. Between the ends both are zero or less and the axis adds 0.
        return glm::length(glm::max(glm::max(min - point, point - max), engine::Vec3(0.0f)));
    }
};

// The world box of a local box under `transform` (its eight corners).
WorldBox CornersToWorld(const engine::Transform& transform, engine::Vec3 lo, engine::Vec3 hi) {
    WorldBox box;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the counter choose the low or high end per axis: corner 5 is binary
        // 101 and takes hi.x, lo.y and hi.z. All eight are needed because a rotation can make any
        // of them the outermost.
        box.Add(transform.TransformPoint(engine::Vec3((corner & 1) != 0 ? hi.x : lo.x,
                                                      (corner & 2) != 0 ? hi.y : lo.y,
                                                      (corner & 4) != 0 ? hi.z : lo.z)));
    }
    return box;
}

// A world box around the collider's shape where its node is now; empty for a mesh
// collider without a mesh.
WorldBox BoxOf(const engine::Collider& collider) {
    const engine::Transform& transform = collider.GetTransform();
    switch (collider.Shape()) {
        case engine::ColliderShape::Box: {
            const auto& box = static_cast<const engine::BoxCollider&>(collider);
            // With a negative size taken as its absolute value, the low corner stays below the
            // high one.
            const engine::Vec3 half = glm::abs(box.Size()) * 0.5f;
            return CornersToWorld(transform, box.Center() - half, box.Center() + half);
        }
        case engine::ColliderShape::Sphere: {
            const auto& sphere = static_cast<const engine::SphereCollider&>(collider);
            const engine::Vec3 scale = glm::abs(transform.LossyScale());
            // The largest axis scale is used for all directions, so the box is never too small:
            // radius 0.5 under scale (1, 3, 2) becomes 1.5.
            const float radius = std::abs(sphere.Radius()) * std::max({scale.x, scale.y, scale.z});
            const engine::Vec3 centre = transform.TransformPoint(sphere.Center());
            return WorldBox{centre - engine::Vec3(radius), centre + engine::Vec3(radius)};
        }
        case engine::ColliderShape::Mesh: {
            const auto& mesh = static_cast<const engine::MeshCollider&>(collider).GetMesh();
            // An empty box meets nothing, so a piece without a usable mesh is counted as out of
            // reach.
            if (mesh == nullptr || mesh->positions.empty()) return {};
            return CornersToWorld(transform, mesh->bounds.min, mesh->bounds.max);
        }
    }
    return {};
}

// Every place the spatula's collider can be: its box now, carried to each corner of the
// carrier's range (the carrier moves in its parent's x/y plane at z = 0).
WorldBox SweptBox(const engine::Collider& spatula, const engine::Transform* carrier,
                  engine::Vec2 horizontal, engine::Vec2 vertical) {
    const WorldBox now = BoxOf(spatula);
    // A collider that is not under the carrier is not moved by dragging, so its present box is its
    // whole reach.
    if (carrier == nullptr || !spatula.GetTransform().IsChildOf(*carrier)) return now;
    const engine::Transform* parent = carrier->Parent();
    const engine::Vec3 from = carrier->Position();
    WorldBox swept;
    // The four extreme positions are enough, because any carrier position between them is a blend
    // of the four and its box lies inside their common box. The offset is taken in world space,
    // from where the carrier is now to where the corner would put it, so a turned or scaled parent
    // is accounted for.
    for (const float x : {horizontal.x, horizontal.y}) {
        for (const float y : {vertical.x, vertical.y}) {
            const engine::Vec3 local(x, y, 0.0f);
            const engine::Vec3 to = parent != nullptr ? parent->TransformPoint(local) : local;
            swept.Add(now.Moved(to - from));
        }
    }
    return swept;
}

// The listed crust pieces that could be met now: alive, shown, with an enabled collider.
std::vector<const engine::Collider*> LiveCrust(const OuterScrapes& crust) {
    std::vector<const engine::Collider*> colliders;
    for (const engine::Ref<Scrape>& ref : crust.scrapes) {
        const Scrape* piece = ref.Get();
        if (piece == nullptr) continue;
        const auto* collider = piece->GetNode().GetComponent<engine::Collider>();
        if (collider != nullptr && collider->IsActiveAndEnabled()) colliders.push_back(collider);
    }
    return colliders;
}

// Counts the pieces that still exist, including hidden ones and ones with a disabled collider,
// which LiveCrust leaves out. Measuring reachable pieces against this count makes such pieces
// lower the share the spatula can attain.
std::size_t LiveCount(const std::vector<engine::Ref<Scrape>>& pieces) {
    return static_cast<std::size_t>(
        std::count_if(pieces.begin(), pieces.end(), [](const auto& p) { return p != nullptr; }));
}

}  // namespace

Scraping* Scraping::Of(engine::Engine& engine) {
    Manager* manager = Manager::Instance(engine);
    // The size is checked before the slot is read, and the cast yields nullptr if another kind of
    // stage sits there, so callers must test the result.
    if (manager == nullptr || manager->progresses.size() <= kScrapingSlot) return nullptr;
    return dynamic_cast<Scraping*>(manager->progresses[kScrapingSlot].Get());
}

void Scraping::Activate(engine::Ref<CollectableObject> collectableObject) {
    // Stored before the routine starts, because the completion check and the end sequence both
    // read the find from here.
    currentObject = collectableObject;
    StartRoutine("ActivateRoutine", ActivateRoutine());
}

engine::Routine Scraping::ActivateRoutine() {
    // Closed for contacts until the fade is over, so nothing is scraped behind the overlay.
    phase_ = Phase::FadingIn;
    SetSpatula(false);
    Manager* manager = Manager::Instance(GetEngine());
    if (engine::Node* hint = Hint(manager, kHint)) Extensions::Show(*hint);
    GetEngine().Haptics().Medium();
    if (engine::Node* content = sceneParent.Get()) {
        Extensions::Hide(*content);
        Extensions::Show(*content);
    }

    // Without a flash image there is nothing to wait for, and the stage opens straight away.
    if (manager != nullptr && manager->flashImage) {
        co_await engine::tweens::Fade(*manager->flashImage, 0.0f, kFlashSeconds)
            .SetEase(engine::Ease::InOutSine);
    }

    GetEngine().Haptics().Medium();
    // On this path the drag listener is never added and the spatula stays off, but the ordinary
    // end sequence still runs, so the game moves on to the next scene. The phase changes first so
    // that CheckComplete cannot start a second ending.
    if (const std::string why = WhyItCannotComplete(); !why.empty()) {
        GetEngine().Log().Error("Scraping '" + GetNode().Name() + "': " + why +
                                "; the stage ends at once");
        phase_ = Phase::Ending;
        StartRoutine("EndEquipment", EndEquipment());
        co_return;
    }
    if (InputPanel* panel = InputPanel::Instance(GetEngine())) {
        panel->onDrag.AddListener(*this, &Scraping::Dragged);
    }
    // The phase opens before the collider does, so the first contact already finds the stage
    // accepting its share.
    phase_ = Phase::Scraping;
    SetSpatula(true);
}

void Scraping::Dragged(engine::Vec2 position) {
    if (engine::Node* hint = Hint(Manager::Instance(GetEngine()), kHint)) Extensions::Hide(*hint);
    // The stored position is the clamped one, so overshoot is not remembered. With sensitivity 0.2
    // and a range of -2 to 2, a drag of 10 from x = 1 aims for 3 and stops at 2; a drag of -5 then
    // moves it back to 1 at once.
    const engine::Vec3 moved = Extensions::ClampXY(
        engine::Vec3(equipmentMovementPositions.x + equipmentHorizontalSensitivity * position.x,
                     equipmentMovementPositions.y + equipmentVerticalSensitivity * position.y,
                     0.0f),
        equipmentHorizontalMovement, equipmentVerticalMovement);
    equipmentMovementPositions = {moved.x, moved.y};
    if (engine::Transform* carrier = equipmentParent.Get()) {
        carrier->SetLocalPosition(engine::Vec3(moved.x, moved.y, 0.0f));
    }
}

void Scraping::CheckComplete(float value) {
    // The comparison is strict: with 10 pieces and a threshold of 0.7, the seventh gives 0.7 and
    // does not finish the stage, while the eighth gives 0.8 and does. The phase test lets only one
    // call through, since the next line leaves Phase::Scraping.
    if (phase_ != Phase::Scraping || value <= completeThreshold) return;
    phase_ = Phase::Ending;
    SetSpatula(false);
    StartRoutine("EndEquipment", EndEquipment());
    GetEngine().Haptics().Medium();
}

// Both ways out of the stage come through here, the completed scrape and the find that cannot be
// completed. Callers set Phase::Ending first; this routine alone returns the phase to Idle.
engine::Routine Scraping::EndEquipment() {
    if (InputPanel* panel = InputPanel::Instance(GetEngine())) {
        panel->onDrag.RemoveListener(*this, &Scraping::Dragged);
    }
    Manager* manager = Manager::Instance(GetEngine());
    if (engine::Node* hint = Hint(manager, kHint)) Extensions::Hide(*hint);
    // The find or its crust may be missing, as that is one of the reasons for ending early. The
    // sweep comes before the wait, so the last pieces fly off during the celebration.
    if (const CollectableObject* find = currentObject.Get()) {
        if (OuterScrapes* crust = find->outerScrapes.Get()) crust->RemoveAll();
    }
    if (manager != nullptr) manager->PlayCelebration();
    co_await engine::WaitSeconds{kCelebrationSeconds};

    // Looked up afresh after the wait, since the manager found earlier may no longer exist once
    // the routine resumes.
    manager = Manager::Instance(GetEngine());
    if (manager != nullptr && manager->flashImage) {
        co_await engine::tweens::Fade(*manager->flashImage, 1.0f, kFlashSeconds)
            .SetEase(engine::Ease::InOutSine);
    }

    if (engine::Node* content = sceneParent.Get()) Extensions::Hide(*content);
    // Idle is set before the hand-over. If NextScene activates this stage again for another find,
    // the phase set by that activation is not overwritten here.
    phase_ = Phase::Idle;
    if (Manager* current = Manager::Instance(GetEngine())) current->NextScene(currentObject);
}

void Scraping::SetSpatula(bool enabled) {
    if (engine::Collider* collider = spatulaCollider.Get()) collider->SetEnabled(enabled);
}

// Tests run from the plainest cause to the costliest, and the first that applies is returned. An
// empty result means only that completion was not ruled out: the boxes are larger than the shapes,
// so a piece counted as reachable may still be missed.
std::string Scraping::WhyItCannotComplete() const {
    const CollectableObject* find = currentObject.Get();
    if (find == nullptr) return "no find to scrape";
    const std::string name = "find '" + find->GetNode().Name() + "'";
    const OuterScrapes* crust = find->outerScrapes.Get();
    const std::size_t total = crust != nullptr ? LiveCount(crust->scrapes) : 0;
    // Besides giving its own reason, this return guarantees a crust that is not null and a divisor
    // above zero further down.
    if (total == 0) return name + " has no crust piece";
    if (!find->GetNode().ActiveInHierarchy()) return name + " is hidden";

    const engine::Collider* spatula = spatulaCollider.Get();
    if (spatula == nullptr) return "spatulaCollider is not set";
    const WorldBox reach = SweptBox(*spatula, equipmentParent.Get(), equipmentHorizontalMovement,
                                    equipmentVerticalMovement);
    std::size_t reachable = 0;
    for (const engine::Collider* piece : LiveCrust(*crust)) {
        if (BoxOf(*piece).Meets(reach)) ++reachable;
    }
    // The best the spatula can do is fling every piece it can reach.
    if (static_cast<float>(reachable) / static_cast<float>(total) > completeThreshold) return {};
    return name + " has " + std::to_string(reachable) + " of its " + std::to_string(total) +
           " crust pieces within the spatula's reach, too few to pass completeThreshold " +
           std::to_string(completeThreshold);
}

// --- Scene check -----------------------------------------------------------------------

void Scraping::CheckScene(const Manager& manager, std::vector<std::string>& faults) const {
    // Faults are appended and the check carries on, so one run lists everything it finds. That is
    // why later steps test references again even after reporting them as missing.
    const std::string self = "Scraping '" + GetNode().Name() + "': ";
    const auto require = [&](bool set, const char* field) {
        if (!set) faults.push_back(self + field + " is not set");
    };
    require(static_cast<bool>(sceneParent), "sceneParent");
    require(static_cast<bool>(equipmentParent), "equipmentParent");
    require(static_cast<bool>(spatulaCollider), "spatulaCollider");
    if (const engine::Collider* spatula = spatulaCollider.Get()) {
        const engine::Node& node = spatula->GetNode();
        if (!spatula->IsTrigger()) {
            faults.push_back(self + "spatulaCollider on '" + node.Name() + "' is not a trigger");
        }
        if (node.GetComponent<Spatula>() == nullptr) {
            faults.push_back(self + "spatulaCollider's node '" + node.Name() +
                             "' has no Spatula to report its contacts");
        }
        if (node.GetComponentInParent<engine::Rigidbody>() == nullptr) {
            faults.push_back(self + "spatulaCollider's node '" + node.Name() +
                             "' has no Rigidbody at or above it (the crust has none, and a "
                             "trigger contact needs one on a side)");
        }
    }
    if (Hint(&manager, kHint) == nullptr) {
        faults.push_back(self + "Manager.tutorials[3] (the scrape hint) is not set; " +
                         std::to_string(manager.tutorials.size()) + " hints are listed");
    }
    // The share can reach 1 at most and must be strictly greater than the threshold, so a
    // threshold of 1 already fails. Writing the test as a negation also catches NaN, for which
    // every ordered comparison is false.
    if (!(completeThreshold < 1.0f)) {
        faults.push_back(self + "completeThreshold is " + std::to_string(completeThreshold) +
                         "; more than that share of the crust can never be scraped");
    }
    const bool atItsSlot = manager.progresses.size() > kScrapingSlot &&
                           manager.progresses[kScrapingSlot].Get() == this;
    if (!atItsSlot) {
        faults.push_back(self +
                         "is not at Manager.progresses[1]; the spatula and the crust "
                         "reach only the controller there");
    }

    for (const engine::Ref<CollectableObject>& ref : manager.objects) {
        if (const CollectableObject* find = ref.Get()) CheckFind(manager, *find, faults);
    }
}

// Tests one find for each way it can arrive at this stage: lying in the scene when the game starts
// here, or handed over by the stage before. A missing or empty crust ends the check early, since
// visibility and reach mean nothing without pieces.
void Scraping::CheckFind(const Manager& manager, const CollectableObject& find,
                         std::vector<std::string>& faults) const {
    std::vector<std::size_t> entries = EntriesRunBy(manager, find, *this);
    // The game can be set to start at this stage with this find even when the find's own list has
    // no entry for it. Each index is checked for sign and size before it is used, because a
    // negative one would become a huge number in the cast.
    const bool startsHere =
        manager.startStageIndex >= 0 &&
        static_cast<std::size_t>(manager.startStageIndex) < manager.progresses.size() &&
        manager.progresses[static_cast<std::size_t>(manager.startStageIndex)].Get() == this &&
        manager.startObjectIndex >= 0 &&
        static_cast<std::size_t>(manager.startObjectIndex) < manager.objects.size() &&
        manager.objects[static_cast<std::size_t>(manager.startObjectIndex)].Get() == &find;
    // A find that never comes to this stage needs no crust, so it is left alone.
    if (entries.empty() && !startsHere) return;

    const std::string name =
        "Scraping '" + GetNode().Name() + "': find '" + find.GetNode().Name() + "' ";
    const OuterScrapes* crust = find.outerScrapes.Get();
    if (crust == nullptr) {
        faults.push_back(name + "reaches this stage but its outerScrapes is not set");
        return;
    }
    if (LiveCount(crust->scrapes) == 0) {
        faults.push_back(name + "reaches this stage but its crust '" + crust->GetNode().Name() +
                         "' lists no piece in scrapes");
        return;
    }

    // How far the crust reaches out from the find's origin, whichever way it is turned.
    const engine::Vec3 origin = find.GetTransform().Position();
    float crustRadius = 0.0f;
    for (const engine::Collider* piece : LiveCrust(*crust)) {
        const WorldBox box = BoxOf(*piece);
        if (box.Empty()) continue;
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vec3 point((corner & 1) != 0 ? box.max.x : box.min.x,
                                     (corner & 2) != 0 ? box.max.y : box.min.y,
                                     (corner & 4) != 0 ? box.max.z : box.min.z);
            // The farthest box corner sets the radius of a sphere around the origin: a corner 3
            // across and 4 up counts as 5. The sphere holds the crust however the find is turned,
            // so the rotation at hand-over need not be known. With no live collider it stays 0 and
            // only the origin is tested.
            crustRadius = std::max(crustRadius, glm::distance(origin, point));
        }
    }
    const engine::Collider* spatula = spatulaCollider.Get();
    const std::optional<WorldBox> reach =
        spatula != nullptr ? std::optional<WorldBox>(SweptBox(*spatula, equipmentParent.Get(),
                                                              equipmentHorizontalMovement,
                                                              equipmentVerticalMovement))
                           : std::nullopt;
    const auto checkReach = [&](engine::Vec3 at, const std::string& where) {
        // A spatula that is not set has been reported by CheckScene, so it adds no second fault
        // per find.
        if (!reach || reach->Empty()) return;
        // With the origin 8 from the reach and a radius of 5, the gap is 3 and no piece can be
        // met. At a distance of 4 the gap is -1 and nothing is reported, though this does not
        // prove that enough pieces can be met.
        const float gap = reach->DistanceTo(at) - crustRadius;
        if (gap > 0.0f) {
            faults.push_back(name + "reaches this stage " + where +
                             ", out of the spatula's reach (its crust stays " +
                             std::to_string(gap) + " m away from every place the spatula gets to)");
        }
    };

    if (startsHere) {
        // The find is still where the scene put it, so its present state in the hierarchy is the
        // one that counts, unlike for the hand-overs below.
        if (!find.GetNode().ActiveInHierarchy()) {
            faults.push_back(name + "starts at this stage hidden");
        } else {
            checkReach(origin, "where it lies at the start");
        }
    }

    for (const std::size_t entry : entries) {
        if (entry == 0) continue;  // the first stage of the list starts from where the find lies
        const std::size_t before = EntryBefore(find, entry);
        const int index = find.stages[before].stageIndex;
        const Progress* previous =
            index >= 0 && static_cast<std::size_t>(index) < manager.progresses.size()
                ? manager.progresses[static_cast<std::size_t>(index)].Get()
                : nullptr;
        if (previous == nullptr) continue;  // the list check reports the index
        const std::string from = "'" + previous->GetNode().Name() + "'";
        // Asks the previous stage where it will leave the find, because the find's present place
        // in the scene says nothing about its place on arrival.
        const std::optional<HandOver> spot = previous->HandOverSpot(find);
        if (!spot) {
            faults.push_back(name + "comes to this stage from " + from +
                             ", which tells nowhere where it leaves the find (no objectParent), "
                             "so the find cannot be shown to be within the spatula's reach");
            continue;
        }
        const engine::Transform* parent = spot->parent.Get();

        // Shown? The stage before hides its own content at its end, and every other
        // stage's content is hidden while that stage is idle; this stage shows its own.
        std::string hiddenBy;
        if (!find.GetNode().ActiveSelf()) hiddenBy = "the find's own node is hidden";
        // Climbs from the future parent to the root and stops at the first reason found. The
        // find's present parents are ignored, since it will have left them by then.
        for (const engine::Transform* t = parent; t != nullptr && hiddenBy.empty();
             t = t->Parent()) {
            const engine::Node& node = t->GetNode();
            // This test must come first: the stage's own content may be hidden in the scene, but
            // activation shows it before scraping begins.
            if (&node == sceneParent.Get()) continue;
            if (&node == previous->sceneParent.Get()) {
                hiddenBy = "its content '" + node.Name() + "', which it hides at its end, holds it";
                break;
            }
            const bool otherContent = std::any_of(
                manager.progresses.begin(), manager.progresses.end(),
                [&](const engine::Ref<Progress>& stage) {
                    return stage && stage.Get() != this && stage->sceneParent.Get() == &node;
                });
            // Another stage's content counts as hidden even if its node is switched on in the
            // scene as it stands. For the remaining nodes the node's own switch decides.
            if (otherContent) {
                hiddenBy = "'" + node.Name() + "', the content of an idle stage, holds it";
            } else if (!node.ActiveSelf()) {
                hiddenBy = "'" + node.Name() + "' is hidden";
            }
        }
        if (!hiddenBy.empty()) {
            const std::string under =
                parent != nullptr ? "under '" + parent->GetNode().Name() + "'" : "at the root";
            faults.push_back(name + "reaches this stage hidden: " + from + " leaves it " + under +
                             " and " + hiddenBy);
            // A hidden find cannot be met wherever it lies, so a reach fault on top would add
            // nothing.
            continue;
        }
        checkReach(spot->position, "where " + from + " leaves it");
    }
}

}  // namespace game
