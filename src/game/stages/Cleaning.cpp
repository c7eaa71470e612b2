/*
 * Runs the washing stage as named coroutines around one alpha buffer, its two pixel counts and a
 * rectangle of changes waiting for upload. ActivateRoutine prepares the find and has SetData fill
 * the buffer and counts. Touches then start TouchingRoutine, which turns ray hits into pixels for
 * Clean, and Clean marks them through ChangeColor and sends them to the texture. CheckComplete
 * weighs the counts against the threshold and starts EndEquipment, which shuts input off before it
 * washes the rest. SetData has to run before any painting, and ending_ keeps painted frames from
 * starting the end twice.
 */
#include "game/stages/Cleaning.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/PropertyId.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/input/InputPanel.h"
#include "game/util/Extensions.h"

namespace game {
namespace {

constexpr std::size_t kHintIndex = 3;  // the washing hint among the manager's tutorials
constexpr std::size_t kDirtSlot = 1;   // the find's second material draws the dirt
constexpr float kFlashSeconds = 0.4f;
constexpr float kTurnBackSeconds = 0.75f;
constexpr float kCelebrationSeconds = 0.75f;
constexpr engine::Vec2 kStartPose{25.0f, 0.5f};  // yaw in degrees, local height

// Why this material's "_MainTex" cannot be washed, or nothing when it can.
std::optional<std::string> DirtTextureProblem(const engine::Material& material) {
    const engine::TexturePtr texture = material.GetTexture(engine::properties::kMainTex);
    // Tested before the name is built, because the name is read from the texture itself.
    if (texture == nullptr) return "its second material has no \"_MainTex\" texture";
    const std::string name = "its dirt texture '" + texture->Name() + "'";
    if (!texture->IsReadable()) return name + " is not readable";
    // SetData copies kPixelCount entries from the source and relies on this test for their number,
    // and the buffer's x + 256 * y indexing assumes the same width.
    if (texture->Width() != Cleaning::kTextureSize || texture->Height() != Cleaning::kTextureSize) {
        return name + " is " + std::to_string(texture->Width()) + " x " +
               std::to_string(texture->Height()) + " pixels; washing needs 256 x 256";
    }
    return std::nullopt;
}

// A float texture coordinate times the grid size, truncated toward zero; values beyond
// the integers saturate (and miss the grid as surely).
int ToPixel(float coordinate) {
    // A coordinate of 0.5 gives pixel 128, and 1.0 gives 256, one past the last column, which
    // Clean clips away. Truncation toward zero puts a slightly negative coordinate such as -0.001
    // (-0.256 scaled) on pixel 0.
    const float scaled = coordinate * static_cast<float>(Cleaning::kTextureSize);
    // Written as a negated comparison so that NaN, for which every ordered comparison is false, is
    // caught here too. Casting NaN or an out-of-range float to int would be undefined behaviour.
    if (!(scaled > -2147483648.0f)) return std::numeric_limits<int>::min();
    // The bound is 2 to the power 31, which a float holds exactly; the largest int itself has no
    // exact float.
    if (!(scaled < 2147483648.0f)) return std::numeric_limits<int>::max();
    return static_cast<int>(scaled);
}

}  // namespace

// --- Activation ---------------------------------------------------------------------------

void Cleaning::Activate(engine::Ref<CollectableObject> collectableObject) {
    currentObject = collectableObject;
    // Cleared for each find, because CheckComplete does nothing while the flag is set and the
    // previous find's ending left it so.
    ending_ = false;
    StartRoutine("ActivateRoutine", ActivateRoutine());
}

// Looks the hint up afresh on each call and gives null without a manager or with too short a
// tutorial list, so callers test the result before they show or hide it.
engine::Node* Cleaning::Hint() const {
    const Manager* manager = Manager::Instance(GetEngine());
    if (manager == nullptr || manager->tutorials.size() <= kHintIndex) return nullptr;
    return manager->tutorials[kHintIndex].Get();
}

engine::Routine Cleaning::ActivateRoutine() {
    if (engine::Node* hint = Hint()) Extensions::Show(*hint);
    Extensions::BuzzMedium(*this);
    if (engine::Node* content = sceneParent.Get()) Extensions::Hide(*content);

    if (CollectableObject* find = currentObject.Get()) {
        PresentFind(*find);
        // TouchingRoutine accepts hits on this collider alone, so it has to be enabled before the
        // first spray.
        if (engine::MeshCollider* collider = find->meshCollider.Get()) collider->SetEnabled(true);
    }

    if (engine::Node* content = sceneParent.Get()) Extensions::Show(*content);
    if (engine::Transform* tool = equipment.Get()) Extensions::Show(tool->GetNode());

    // Not clamped: the first drag brings the pose within the limits.
    equipmentMovementPositions = kStartPose;
    if (engine::Transform* pivot = equipmentParent.Get()) {
        // Yaw 25 about the local y axis and height 0.5. The other components are written as 0,
        // here and in Dragged, so a sideways offset given to the pivot itself does not survive.
        pivot->SetLocalEulerAngles({0.0f, kStartPose.x, 0.0f});
        pivot->SetLocalPosition({0.0f, kStartPose.y, 0.0f});
    }

    // Done before the fade, so the writable copy is already on the material when the overlay
    // clears, and dirtyPixels_ is known for the test that follows the fade.
    SetData();
    StartRoutine("RotateObjectRoutine", RotateObjectRoutine());

    if (Manager* manager = Manager::Instance(GetEngine()); manager && manager->flashImage) {
        co_await engine::tweens::Fade(*manager->flashImage, 0.0f, kFlashSeconds)
            .SetEase(engine::Ease::InOutSine);
    }

    if (dirtyPixels_ == 0) {
        // Nothing to wash, so no spray could ever complete the stage.
        ending_ = true;
        StartRoutine("EndEquipment", EndEquipment());
        // Leaves before Subscribe, so no touch reaches a stage that is already ending.
        co_return;
    }
    Extensions::BuzzMedium(*this);
    // Comes last, so touches and drags made during the fade have no effect on the nozzle or the
    // dirt.
    Subscribe();
}

// Loops until EndEquipment stops it by name. The step is added before the first write, so at the
// default speed the yaw runs 0.1, 0.2, 0.3 and so on, or 6 degrees a second at 60 frames a second.
engine::Routine Cleaning::RotateObjectRoutine() {
    rotation = 0.0f;
    for (;;) {
        rotation += rotationSpeed;
        if (engine::Transform* table = objectParent.Get()) {
            table->SetLocalEulerAngles({0.0f, rotation, 0.0f});
        }
        co_await engine::WaitFrame{};
    }
}

void Cleaning::Subscribe() {
    // Keeps the handlers from being added a second time when no Unsubscribe came in between.
    if (subscribed_) return;
    InputPanel* panel = InputPanel::Instance(GetEngine());
    // Returns with subscribed_ still false, so a later call can try again once there is a panel.
    if (panel == nullptr) return;
    panel->onTouchStart.AddListener(*this, &Cleaning::Touched);
    panel->onDrag.AddListener(*this, &Cleaning::Dragged);
    panel->onTouchEnd.AddListener(*this, &Cleaning::Untouched);
    subscribed_ = true;
}

void Cleaning::Unsubscribe() {
    // Cleared even when the panel is gone, so the next activation can subscribe again.
    // EndEquipment also comes here for a find without dirt, when Subscribe never ran and there is
    // nothing to remove.
    subscribed_ = false;
    InputPanel* panel = InputPanel::Instance(GetEngine());
    if (panel == nullptr) return;
    panel->onTouchStart.RemoveListener(*this, &Cleaning::Touched);
    panel->onDrag.RemoveListener(*this, &Cleaning::Dragged);
    panel->onTouchEnd.RemoveListener(*this, &Cleaning::Untouched);
}

// --- Input ---------------------------------------------------------------------------------

void Cleaning::Touched(engine::Vec2 /*position*/) {
    // The routine has no exit of its own: Untouched or EndEquipment stops it by this name.
    StartRoutine("TouchingRoutine", TouchingRoutine());
}

// Turns a drag delta into a new pose, yaw falling as x grows and height rising with y. At the
// default sensitivity of 0.2, a delta of (10, 1) from the starting pose asks for yaw 23 and height
// 0.7. With a yaw limit of 20 the result is 20. The clamped value is what gets stored, so dragging
// back moves the nozzle at once instead of first using up the overshoot.
void Cleaning::Dragged(engine::Vec2 delta) {
    if (engine::Node* hint = Hint()) Extensions::Hide(*hint);
    const float yaw =
        engine::Clamp(equipmentMovementPositions.x - equipmentHorizontalSensitivity * delta.x,
                      -equipmentHorizontalRotation, equipmentHorizontalRotation);
    const float height =
        engine::Clamp(equipmentMovementPositions.y + equipmentVerticalSensitivity * delta.y,
                      equipmentVerticalMovement.x, equipmentVerticalMovement.y);
    equipmentMovementPositions = {yaw, height};
    if (engine::Transform* pivot = equipmentParent.Get()) {
        pivot->SetLocalEulerAngles({0.0f, yaw, 0.0f});
        pivot->SetLocalPosition({0.0f, height, 0.0f});
    }
}

// Undoes what TouchingRoutine started. After EndEquipment has unsubscribed, this no longer hears
// the finger lift, which is why EndEquipment stops the water and the sound itself.
void Cleaning::Untouched(engine::Vec2 /*position*/) {
    if (engine::ParticleSystem* water = waterParticle.Get()) water->Stop();
    spray_.Stop(GetEngine());
    StopRoutine("TouchingRoutine");
}

engine::Routine Cleaning::TouchingRoutine() {
    if (engine::ParticleSystem* water = waterParticle.Get()) water->Play();
    spray_.Start(GetEngine());
    for (;;) {
        // The references are looked up again each frame, so one that is unset skips the ray for
        // that frame without ending the loop.
        const engine::Transform* tool = equipment.Get();
        const engine::Transform* pivot = equipmentParent.Get();
        const CollectableObject* find = currentObject.Get();
        if (tool != nullptr && pivot != nullptr && find != nullptr) {
            const engine::Vec3 origin = tool->Position();
            const engine::Vec3 direction = pivot->Position() - origin;
            const engine::Collider* target = find->meshCollider.Get();
            std::optional<engine::RaycastHit> hit;
            // A nozzle sitting exactly on its pivot gives no direction to cast along; the hit
            // stays empty and the frame counts as a miss.
            if (direction != engine::Vec3(0.0f)) {
                hit = engine::PhysicsWorld::Of(GetEngine())
                          .Raycast(origin, direction, kSprayDistance, cleanObjectMask);
            }
            // Only the find's own surface tells where its dirt is: a hit elsewhere (or
            // without a texture coordinate) counts as a miss.
            if (hit && target != nullptr && hit->collider.Get() == target && hit->hasTextureCoord) {
                // A hit at (0.5, 0.25) washes around pixel (128, 64). A paintRadius of 0 still
                // washes that one pixel. The completion test comes after, so it counts what this
                // frame washed.
                Clean(ToPixel(hit->textureCoord.x), ToPixel(hit->textureCoord.y), paintRadius);
                CheckComplete();
                Extensions::ProcessBuzz(*this);
            }
        }
        co_await engine::WaitFrame{};
    }
}

// --- Dirt ----------------------------------------------------------------------------------

void Cleaning::SetData() {
    // Everything from the last find is reset before the first early return. A find that fails a
    // test below therefore leaves zero counts, no target texture and no rectangle that could be
    // uploaded to the wrong texture.
    textureData.targetTexture = nullptr;
    dirtyPixels_ = 0;
    washedPixels_ = 0;
    changed_ = {};
    // Unless the find's dirt is copied in below, there is nothing to wash.
    const auto nothing = [this] { textureData.color.assign(kPixelCount, engine::Color::Clear()); };

    CollectableObject* find = currentObject.Get();
    if (find == nullptr) return nothing();
    const std::string name =
        "Cleaning '" + GetNode().Name() + "': find '" + find->GetNode().Name() + "': ";
    auto* renderer = find->GetNode().GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr) {
        GetEngine().Log().Error(name + "no MeshRenderer on its node; nothing to wash");
        return nothing();
    }
    const std::vector<engine::MaterialPtr>& materials = renderer->Materials();
    engine::Material* dirt = materials.size() > kDirtSlot ? materials[kDirtSlot].get() : nullptr;
    if (dirt == nullptr) {
        GetEngine().Log().Error(name + "its MeshRenderer has no second material; nothing to wash");
        return nothing();
    }
    if (const std::optional<std::string> problem = DirtTextureProblem(*dirt)) {
        GetEngine().Log().Error(name + *problem + "; nothing to wash");
        return nothing();
    }
    const engine::TexturePtr source = dirt->GetTexture(engine::properties::kMainTex);
    // Copied and counted in one pass (a megabyte of floats, in the frame the find is
    // handed over); the buffer keeps its size from find to find.
    const std::span<const engine::Color> from = source->Pixels();
    textureData.color.resize(kPixelCount);
    engine::Color* to = textureData.color.data();
    int dirty = 0;
    int washed = 0;
    for (std::size_t i = 0; i < kPixelCount; ++i) {
        const engine::Color pixel = from[i];
        to[i] = pixel;
        // A pixel that arrives with exactly the washed mark counts as dirty and as washed, because
        // ChangeColor will skip it and could never add it later. With 1000 non-zero pixels, 10 of
        // them marked, washing starts at 10 of 1000. Washed thus never exceeds dirty.
        dirty += pixel.a != 0.0f ? 1 : 0;
        washed += pixel.a == kWashedMark ? 1 : 0;
    }
    dirtyPixels_ = dirty;
    washedPixels_ = washed;
    // No return here: the copy is still made and shown, and ActivateRoutine ends the stage when it
    // sees the zero count.
    if (dirtyPixels_ == 0) {
        GetEngine().Log().Error(name + "its dirt texture '" + source->Name() +
                                "' has no pixel of non-zero alpha; nothing to wash");
    }

    // An uploaded copy of the dirt (its upload copied too, when it is of the pixels).
    auto target = std::make_shared<engine::Texture2D>(*source, source->Name() + " (washing)");
    // Wrap and filter are carried over so that the copy is sampled the way the source was.
    target->SetWrap(source->Wrap());
    target->SetFilter(source->Filter());
    textureData.targetTexture = target;
    dirt->SetTexture(engine::properties::kMainTex, target);
}

void Cleaning::ChangeColor(int x, int y) {
    // Computed in 64 bits, since 256 * y overflows an int for large y.
    const std::int64_t index =
        static_cast<std::int64_t>(x) + static_cast<std::int64_t>(kTextureSize) * y;
    if (index < 0 || index >= static_cast<std::int64_t>(textureData.color.size())) return;
    engine::Color& pixel = textureData.color[static_cast<std::size_t>(index)];
    // Overlapping discs reach the same pixel again and again; skipping marked ones makes each
    // count once in washedPixels_.
    if (pixel.a == 0.0f || pixel.a == kWashedMark) return;
    pixel.a = kWashedMark;
    ++washedPixels_;
    // Taken from the index and not from x and y, because the range test covers the index alone:
    // (256, 0) is entry 256, which is pixel (0, 1), and the upload needs that position.
    const int px = static_cast<int>(index % kTextureSize);
    const int py = static_cast<int>(index / kTextureSize);
    // An empty rectangle starts at 256 for the minima and -1 for the maxima, so the first pixel
    // sets all four sides.
    changed_.x0 = std::min(changed_.x0, px);
    changed_.x1 = std::max(changed_.x1, px);
    changed_.y0 = std::min(changed_.y0, py);
    changed_.y1 = std::max(changed_.y1, py);
}

void Cleaning::Clean(int cx, int cy, int r) {
    // The disc's box clipped to the grid, in 64 bits so that no radius or centre
    // overflows; the pixels outside it are the ones the disc would skip anyway.
    constexpr std::int64_t kLast = kTextureSize - 1;
    const std::int64_t radius = r;
    // Clean(2, 100, 3) covers columns 0 to 5 and rows 97 to 103. A disc wholly off the grid, such
    // as cx 300 with radius 3, gives first 297 and last 255, so the loop does not run; a negative
    // radius ends the same way.
    const auto xFirst = static_cast<int>(std::max<std::int64_t>(std::int64_t{cx} - radius, 0));
    const auto xLast = static_cast<int>(std::min<std::int64_t>(std::int64_t{cx} + radius, kLast));
    const auto yFirst = static_cast<int>(std::max<std::int64_t>(std::int64_t{cy} - radius, 0));
    const auto yLast = static_cast<int>(std::min<std::int64_t>(std::int64_t{cy} + radius, kLast));
    const float limit = static_cast<float>(r);
    for (int x = xFirst; x <= xLast; ++x) {
        const auto dx = static_cast<float>(std::int64_t{x} - cx);
        for (int y = yFirst; y <= yLast; ++y) {
            const auto dy = static_cast<float>(std::int64_t{y} - cy);
            // With radius 3, an offset of (3, 0) lies on the edge and is washed, while the corner
            // (3, 3), about 4.24 away, is not.
            if (std::sqrt(dy * dy + dx * dx) <= limit) ChangeColor(x, y);
        }
    }
    Upload();
}

void Cleaning::CleanAll() {
    // Without a branch per pixel (the frame that ends the stage runs it over the whole
    // buffer): a pixel with dirt left takes the mark, any other keeps its alpha.
    int washed = 0;
    for (engine::Color& pixel : textureData.color) {
        const bool dirty = pixel.a != 0.0f && pixel.a != kWashedMark;
        pixel.a = dirty ? kWashedMark : pixel.a;
        washed += dirty ? 1 : 0;
    }
    // The loop counted just the pixels it newly marked, so the sum brings washedPixels_ up to
    // dirtyPixels_.
    washedPixels_ += washed;
    UploadAll();
}

bool Cleaning::Completed() const {
    if (dirtyPixels_ == 0) return false;  // 0 of 0: the scan's NaN, which reaches no threshold
    // Reaching the threshold exactly is enough: at 0.7, 700 of 1000 pixels complete the stage and
    // 699 do not.
    return static_cast<float>(washedPixels_) / static_cast<float>(dirtyPixels_) >=
           completeThreshold;
}

void Cleaning::CheckComplete() {
    // The flag is set before the routine starts, so further painted frames above the threshold
    // cannot start a second ending.
    if (ending_ || !Completed()) return;
    ending_ = true;
    StartRoutine("EndEquipment", EndEquipment());
    Extensions::BuzzMedium(*this);
}

void Cleaning::Upload() {
    engine::Texture2D* target = textureData.targetTexture.get();
    if (target == nullptr || changed_.Empty()) return;
    // Sends the bounding rectangle, not the disc; unchanged pixels inside it are rewritten with
    // the values they already had.
    for (int y = changed_.y0; y <= changed_.y1; ++y) {
        const engine::Color* row =
            textureData.color.data() + static_cast<std::size_t>(y) * kTextureSize;
        for (int x = changed_.x0; x <= changed_.x1; ++x) target->SetPixel(x, y, row[x]);
    }
    // The rectangle is inclusive, so each size needs the + 1: columns 0 to 5 are 6 wide.
    target->ApplyRegion(changed_.x0, changed_.y0, changed_.x1 - changed_.x0 + 1,
                        changed_.y1 - changed_.y0 + 1);
    changed_ = {};
}

void Cleaning::UploadAll() {
    engine::Texture2D* target = textureData.targetTexture.get();
    // The whole buffer goes up below, which covers any rectangle still waiting.
    changed_ = {};
    if (target == nullptr) return;
    target->SetPixels(textureData.color);
    target->Apply();
}

// --- End -----------------------------------------------------------------------------------

engine::Routine Cleaning::EndEquipment() {
    // The turntable loop writes the same transform that the tween below turns, and would overwrite
    // it every frame if left running.
    StopRoutine("RotateObjectRoutine");
    StopRoutine("TouchingRoutine");
    // Done before the first wait, so a touch during the turn back cannot start a new spray.
    Unsubscribe();
    if (engine::Transform* tool = equipment.Get()) Extensions::Hide(tool->GetNode());
    // Also when the stage ends without a single drag.
    if (engine::Node* hint = Hint()) Extensions::Hide(*hint);
    // Washed before the turn back, so the find is already clean while it turns. For a find with
    // nothing to wash, this changes no pixel.
    CleanAll();
    if (engine::Transform* table = objectParent.Get()) {
        co_await engine::tweens::Rotate(*table, engine::Vec3(0.0f), kTurnBackSeconds)
            .SetEase(engine::Ease::InOutSine);
    }

    if (Manager* manager = Manager::Instance(GetEngine())) manager->PlayCelebration();
    // Needed when the finger was still down at completion, since Untouched is no longer subscribed
    // by now.
    if (engine::ParticleSystem* water = waterParticle.Get()) water->Stop();
    spray_.Stop(GetEngine());
    co_await engine::WaitSeconds{kCelebrationSeconds};

    if (Manager* manager = Manager::Instance(GetEngine()); manager && manager->flashImage) {
        co_await engine::tweens::Fade(*manager->flashImage, 1.0f, kFlashSeconds)
            .SetEase(engine::Ease::InOutSine);
    }
    // Hidden once the overlay has faded in, and before the manager is given the find. With every
    // wait taken, this comes 0.75 + 0.75 + 0.4 = 1.9 seconds after the ending began.
    if (engine::Node* content = sceneParent.Get()) Extensions::Hide(*content);
    if (Manager* manager = Manager::Instance(GetEngine())) manager->NextScene(currentObject);
}

void Cleaning::OnCreate() {
    // Clearing a vector keeps its capacity, so the later assign or resize to the same 65536
    // entries in SetData needs no allocation.
    textureData.color.assign(kPixelCount, engine::Color::Clear());
    textureData.color.clear();  // the storage stays
}

void Cleaning::OnDestroy() {
    spray_.Stop(GetEngine());
}

// --- Scene check ---------------------------------------------------------------------------

void Cleaning::CheckScene(const Manager& manager, std::vector<std::string>& faults) const {
    const std::string name = "Cleaning '" + GetNode().Name() + "': ";
    // Adds to the list and carries on, so one check reports every unset reference together.
    const auto unset = [&](bool set, const char* field) {
        if (!set) faults.push_back(name + field + " is not set");
    };
    unset(static_cast<bool>(sceneParent), "sceneParent");
    unset(static_cast<bool>(objectParent), "objectParent");
    unset(static_cast<bool>(equipmentParent), "equipmentParent");
    unset(static_cast<bool>(equipment), "equipment");
    unset(static_cast<bool>(waterParticle), "waterParticle");
    // Zero passes, since it still washes the pixel that was hit.
    if (paintRadius < 0) {
        faults.push_back(name + "paintRadius is " + std::to_string(paintRadius) +
                         "; a negative radius washes nothing");
    }
    if (manager.tutorials.size() <= kHintIndex) {
        // The entry number is written out in this message and the next, so both have to follow a
        // change of kHintIndex.
        faults.push_back(name + "Manager.tutorials has " +
                         std::to_string(manager.tutorials.size()) +
                         " entries; the washing hint is entry 3");
    } else if (!manager.tutorials[kHintIndex]) {
        faults.push_back(name + "Manager.tutorials[3], the washing hint, is not set");
    }

    for (const engine::Ref<CollectableObject>& ref : manager.objects) {
        const CollectableObject* find = ref.Get();
        // Empty entries and finds this stage does not work on are passed over; their materials and
        // colliders need not suit washing.
        if (find == nullptr || !Works(manager, *find)) continue;
        const std::string findName = name + "find '" + find->GetNode().Name() + "': ";
        const auto fault = [&](const std::string& what) { faults.push_back(findName + what); };

        const auto* renderer = find->GetNode().GetComponent<engine::MeshRenderer>();
        if (renderer == nullptr) {
            fault("no MeshRenderer on its node to draw the dirt");
        } else if (renderer->SharedMaterials().size() <= kDirtSlot ||
                   renderer->SharedMaterials()[kDirtSlot] == nullptr) {
            const std::size_t count = renderer->SharedMaterials().size();
            fault("its MeshRenderer has " + std::to_string(count) +
                  (count == 1 ? " material" : " materials") +
                  "; the dirt is drawn by a second one");
        } else if (const engine::Material& dirt = *renderer->SharedMaterials()[kDirtSlot];
                   const std::optional<std::string> problem = DirtTextureProblem(dirt)) {
            fault(*problem);
        } else {
            // A variable declared in an if condition stays in scope through the later else
            // branches, so dirt is usable here. DirtTextureProblem has just found nothing wrong,
            // so the texture exists and is readable.
            const engine::TexturePtr texture = dirt.GetTexture(engine::properties::kMainTex);
            const std::span<const engine::Color> pixels = texture->Pixels();
            if (std::none_of(pixels.begin(), pixels.end(),
                             [](const engine::Color& c) { return c.a != 0.0f; })) {
                fault("its dirt texture '" + texture->Name() +
                      "' has no pixel of non-zero alpha, so there is no dirt to wash");
            }
        }

        // Checked whatever the material tests found, so a find with both kinds of fault has both
        // reported.
        const engine::MeshCollider* collider = find->meshCollider.Get();
        if (collider == nullptr) {
            fault("no MeshCollider on its node for the spray to hit");
            // The mesh tests below need a collider, so the loop moves on to the next find.
            continue;
        }
        const engine::MeshPtr& mesh = collider->GetMesh();
        if (mesh == nullptr) {
            fault("its MeshCollider has no mesh");
        } else if (mesh->uvs.empty() || mesh->uvs.size() != mesh->positions.size()) {
            // Emptiness is a condition of its own because a mesh with no vertices has 0 of each,
            // and equal counts alone would let it pass.
            fault("the mesh '" + mesh->name + "' of its MeshCollider has " +
                  std::to_string(mesh->uvs.size()) + " texture coordinates for " +
                  std::to_string(mesh->positions.size()) +
                  " vertices; the spray reads one per vertex");
        }
    }
}

}  // namespace game
