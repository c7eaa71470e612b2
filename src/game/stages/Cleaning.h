#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/Texture2D.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/flow/Progress.h"
#include "game/util/SoundLoop.h"

namespace engine {
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

// The washing stage. The find arrives covered in dirt drawn by the "_MainTex" of its
// second material (the dirt texture). The player aims the water nozzle (`equipment`)
// around the slowly turning find by dragging; while a finger is down the nozzle
// sprays: a ray from the nozzle through its pivot meets the find's mesh collider, the
// texture coordinate of the hit becomes a pixel, and a disc of dirt around it is washed
// away in a writable copy of the dirt texture. Once enough of the dirt is gone the rest
// goes at once, the find turns back, the celebration plays, the screen flashes and the
// find goes back to the manager.
//
// Dirt lives in textureData.color, one float colour per pixel of the 256 x 256 copy;
// only alpha is ever written, and its value tells the state of a pixel:
//   exactly 0                  no dirt here: never changed, never counted;
//   exactly kWashedMark        washed (uploads as alpha 0, so it shows clean);
//   anything else              dirt.
// The buffer is the truth; the texture shows all of it after every Clean, CleanAll and
// SetData. Write the buffer only through those and ChangeColor: the stage keeps the
// counts of dirty and washed pixels and the rectangle still to upload as they go.
//
// Life (the stage-controller contract): idle until Activate; "ActivateRoutine" hides
// the content, presents the find, sets up the nozzle, takes the dirt (SetData), starts
// the turntable, fades the flash overlay out over 0.4 s and only then listens to the
// input panel (touch start, drag, touch end). Touches spray, drags aim. The first
// painted frame whose washed share reaches completeThreshold starts "EndEquipment",
// which stops listening at once, washes the rest, turns the find back over 0.75 s,
// plays the celebration, waits 0.75 s, fades the flash in over 0.4 s, hides the content
// and calls Manager::NextScene with the find, exactly once per activation.
//
// The spray's sound is held with the water: from the touch that starts it until the
// touch ends, or, with the finger still down at the completion, until the end sequence
// stops the water after the find has turned back; and at the latest when the stage goes.
//
// A find with nothing to wash (no readable 256 x 256 dirt texture on its second
// material, or no pixel of non-zero alpha) could never complete; the scene check
// reports it before play, and should one get through the stage ends after its fade.
class Cleaning final : public Progress {
public:
    static constexpr int kTextureSize = 256;  // pixels per side of the dirt copy
    static constexpr std::size_t kPixelCount =
        static_cast<std::size_t>(kTextureSize) * kTextureSize;
    // The alpha of a washed pixel: the 32-bit float nearest to 0.001.
    static constexpr float kWashedMark = 0.001f;
    static constexpr float kSprayDistance = 100.0f;  // metres the spray ray reaches

    // The dirt of the find being washed. Made with the stage and never replaced; each
    // activation fills it afresh with a new buffer and a new writable texture, and the
    // previous texture stays on the previous find's material.
    struct TextureData {
        // The writable 256 x 256 copy of the dirt texture the find shows from SetData on.
        engine::TexturePtr targetTexture;
        // One colour per pixel, row by row from the bottom-left: pixel (x, y) is entry
        // x + 256 * y. Empty until the first SetData (its storage is made, and written
        // once, when the stage is created with the scene, so that no hand-over in play
        // waits for fresh memory).
        std::vector<engine::Color> color;
    };

    float rotation = 0.0f;              // degrees, the turntable's yaw of objectParent now
    float rotationSpeed = 0.1f;         // degrees added every frame (not scaled by frame time)
    int paintRadius = 0;                // pixels of the dirt texture washed around each hit
    std::uint32_t cleanObjectMask = 0;  // physics layers the spray ray may hit (one bit each)
    TextureData textureData;
    float completeThreshold = 0.7f;  // share of the dirty pixels washed that completes
    // Pivot of the nozzle: drags turn it about its vertical axis and move it up and
    // down; the spray aims at its position.
    engine::Ref<engine::Transform> equipmentParent;
    engine::Ref<engine::Transform> equipment;      // the nozzle; the spray starts here
    float equipmentHorizontalRotation = 0.0f;      // degrees: largest yaw to either side
    engine::Vec2 equipmentVerticalMovement{0.0f};  // lowest (x) and highest (y) local height
    // Current yaw of the pivot in degrees (x) and its local height (y); (25, 0.5) on
    // every activation.
    engine::Vec2 equipmentMovementPositions{25.0f, 0.5f};
    float equipmentHorizontalSensitivity = 0.2f;        // degrees of yaw per unit of drag
    float equipmentVerticalSensitivity = 0.2f;          // height per unit of drag
    engine::Ref<engine::ParticleSystem> waterParticle;  // the spray, while a touch lasts

    void Activate(engine::Ref<CollectableObject> collectableObject) override;
    void CheckScene(const Manager& manager, std::vector<std::string>& faults) const override;

    // Handlers of the input panel's touch start, drag (delta, reference units) and
    // touch end, subscribed only while the stage takes input.
    void Touched(engine::Vec2 position);    // starts "TouchingRoutine"
    void Dragged(engine::Vec2 delta);       // aims the nozzle
    void Untouched(engine::Vec2 position);  // stops the water, its sound and "TouchingRoutine"

    // Stops the spray's sound if it still runs (a scene that goes mid-spray).
    void OnCreate() override;
    void OnDestroy() override;

    // Takes the current find's dirt texture into the buffer and puts a writable copy in
    // its place on the find's own material instance; the source is never written.
    void SetData();
    // Washes the disc of radius r (pixels, edge included) around pixel (cx, cy),
    // clipped to the grid, then uploads. A negative radius washes nothing.
    void Clean(int cx, int cy, int r);
    // Washes entry x + 256 * y of the buffer: dirt gets the washed mark; an entry without
    // dirt, an already washed one and an index outside the buffer stay as they are.
    void ChangeColor(int x, int y);
    // Washes every dirty pixel, then uploads.
    void CleanAll();
    // Whether washed / dirty pixels, divided in 32-bit floats, reaches
    // completeThreshold. Always what a scan of the buffer gives; with no dirt at all
    // (0 of 0) it never holds.
    bool Completed() const;
    // Starts "EndEquipment" with a medium pulse when Completed() holds.
    void CheckComplete();

    // Pixels of the buffer with dirt or washed (alpha not 0), and those washed.
    int DirtyPixelCount() const { return dirtyPixels_; }
    int WashedPixelCount() const { return washedPixels_; }

    engine::Routine ActivateRoutine();
    engine::Routine RotateObjectRoutine();
    engine::Routine TouchingRoutine();
    engine::Routine EndEquipment();

private:
    // Pixels changed since the last upload, as an inclusive rectangle.
    struct Changed {
        int x0 = kTextureSize;
        int y0 = kTextureSize;
        int x1 = -1;
        int y1 = -1;
        bool Empty() const { return x1 < x0; }
    };

    void Upload();
    void UploadAll();
    void Subscribe();
    void Unsubscribe();
    engine::Node* Hint() const;

    int dirtyPixels_ = 0;
    int washedPixels_ = 0;
    Changed changed_;
    bool ending_ = false;
    bool subscribed_ = false;
    SoundLoop spray_{engine::SoundCue::Spray};
};

}  // namespace game
