// The tuning fields of the game's components. One line per public field, in the order of
// the component's header; see FieldBuilders.h for the helpers.

#include <cstdio>
#include <string>

#include "app/inspector/FieldBuilders.h"
#include "app/inspector/FieldTables.h"
#include "engine/graphics/Material.h"
#include "game/flow/AnalyticsManager.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/flow/Progress.h"
#include "game/input/InputPanel.h"
#include "game/scenery/FpsCounter.h"
#include "game/scenery/RopeBridge.h"
#include "game/scenery/TurnClouds.h"
#include "game/scenery/WaveCreator.h"
#include "game/sea/Character.h"
#include "game/sea/Magnet.h"
#include "game/sea/Throwing.h"
#include "game/sea/rope/RopeChain.h"
#include "game/sea/rope/RopeController.h"
#include "game/stages/Chiseling.h"
#include "game/stages/Cleaning.h"
#include "game/stages/ElectrolyseCollision.h"
#include "game/stages/Electrolyzing.h"
#include "game/stages/Mud.h"
#include "game/stages/MudPieces.h"
#include "game/stages/OuterScrapes.h"
#include "game/stages/Scrape.h"
#include "game/stages/Scraping.h"
#include "game/stages/Spatula.h"
#include "game/trading/Customer.h"
#include "game/trading/SpeechBubble.h"
#include "game/trading/Trading.h"

namespace app::inspector {
namespace {

using namespace fields;
using engine::Component;

// The stage-controller base's references first, then the controller's own fields.
std::vector<Field> WithProgress(std::vector<Field> own) {
    // These rows are bound to game::Progress itself, so a table that goes through here must be for
    // a type derived from that base.
    std::vector<Field> all{
        SEAFINDS_FIELD(game::Progress, currentObject, "the find being worked"),
        SEAFINDS_FIELD(game::Progress, sceneParent, "everything the stage shows"),
        SEAFINDS_FIELD(game::Progress, objectParent, "where the stage presents the find"),
    };
    // Appending keeps the controller's own order behind the shared rows: the thirteen rows given
    // for Chiseling come out as sixteen, with its rotation in fourth place.
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

// Takes a share, not a percentage: 0.256 gives "25.6 %". Nothing is clamped, so a share above 1
// reads as more than 100. snprintf cuts text that is too long for the buffer instead of writing
// past it.
std::string Percent(double share) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f %%", share * 100.0);
    return buffer;
}

// --- States. ---------------------------------------------------------------------------

std::string ManagerState(const Component& c) {
    // Each state function casts the component it is given to one fixed type, so it must be passed
    // to the Table of that same type.
    const auto& manager = As<game::Manager>(c);
    if (manager.PlayStarted()) return "playing";
    // Faults are looked at only while play has not started. Three of them give "stopped by 3 scene
    // faults"; an empty list falls through to "not started".
    if (!manager.SceneFaults().empty()) {
        return "stopped by " + std::to_string(manager.SceneFaults().size()) + " scene faults";
    }
    return "not started";
}

// Gives the phase as words for ThrowingState. The switch has no default, so a compiler that warns
// about unhandled enumerators can point at a phase added later without a text here.
const char* PhaseName(game::Throwing::Phase phase) {
    using Phase = game::Throwing::Phase;
    switch (phase) {
        case Phase::Idle:
            return "idle";
        case Phase::Aiming:
            return "aiming";
        case Phase::Releasing:
            return "releasing";
        case Phase::Flying:
            return "flying";
        case Phase::InWater:
            return "in the water";
        case Phase::Pulling:
            return "pulling";
        case Phase::ReelingIn:
            return "reeling in";
        case Phase::Reacting:
            return "reacting";
    }
    // Reached only by a value outside the listed phases; without it such a value would run off the
    // end of a function that must return a pointer.
    return "?";
}

std::string ThrowingState(const Component& c) {
    return PhaseName(As<game::Throwing>(c).CurrentPhase());
}

// Sets the pieces still attached to the current find's mud against the stage's total: with 12 in
// total and 5 attached it gives "5 of 12 mud pieces left".
std::string ChiselingState(const Component& c) {
    const auto& stage = As<game::Chiseling>(c);
    // Tested first, so the ending is shown whatever pieces are still attached.
    if (stage.Ending()) return "ending";
    const game::CollectableObject* find = stage.currentObject.Get();
    // Either link may be empty: no find in work, or a find without a mud shell. Both cases leave
    // mud null, and the next test answers before mudPieces is read.
    const game::Mud* mud = find != nullptr ? find->mud.Get() : nullptr;
    if (mud == nullptr || stage.TotalMudPieceCount() == 0) return "no mud to chisel";
    return std::to_string(mud->mudPieces.size()) + " of " +
           std::to_string(stage.TotalMudPieceCount()) + " mud pieces left";
}

std::string ScrapingState(const Component& c) {
    const auto& stage = As<game::Scraping>(c);
    if (stage.Ending()) return "ending";
    // While contacts are refused, this one flag cannot tell an idle stage from one that is fading
    // in, so the text names both.
    return stage.AcceptsContacts() ? "scraping" : "idle or fading in";
}

std::string CleaningState(const Component& c) {
    const auto& stage = As<game::Cleaning>(c);
    const int dirty = stage.DirtyPixelCount();
    // A count of zero has to leave here, because the share below divides by it.
    if (dirty == 0) return "nothing to wash";
    // With 750 washed of 1000 dirty pixels the text is "750 of 1000 dirty pixels washed (75.0 %)".
    // The cast makes the division floating-point, so the fraction survives.
    return std::to_string(stage.WashedPixelCount()) + " of " + std::to_string(dirty) +
           " dirty pixels washed (" +
           Percent(static_cast<double>(stage.WashedPixelCount()) / dirty) + ")";
}

std::string ElectrolyzingState(const Component& c) {
    const auto& stage = As<game::Electrolyzing>(c);
    if (!stage.Busy()) return "idle";
    // The first operand is made a std::string because two plain character pointers cannot be
    // joined with +. At progress 0.5 in the bath the text begins "in the bath, progress 50.0 %".
    // Evaluate() is called anew on each reading.
    return std::string(stage.currentState == game::Electrolyzing::State::In ? "in the bath"
                                                                            : "out of the bath") +
           ", progress " + Percent(stage.progress) + ", rating now \"" + stage.Evaluate() + "\"";
}

std::string TradingState(const Component& c) {
    const int button = As<game::Trading>(c).AwaitedButton();
    // The names follow the button numbers, in the order the SpeechBubble table gives. A fourth
    // button would need a name here and a higher limit in the test below.
    static constexpr const char* kButtons[] = {"sell", "accept", "sure"};
    // The range test keeps the array index within 0 to 2: -1 reads as "waits for no button", while
    // 1 gives "waits for button 1 (accept)".
    if (button < 0 || button > 2) return "waits for no button";
    return std::string("waits for button ") + std::to_string(button) + " (" + kButtons[button] +
           ")";
}

std::string RopeChainState(const Component& c) {
    char buffer[64];
    // The format keeps three significant digits, not three decimals: 12.3456 is shown as 12.3 and
    // 0.56789 as 0.568.
    std::snprintf(buffer, sizeof buffer, "line %.3g m long",
                  static_cast<double>(As<game::Rope::RopeChain>(c).LineLength()));
    return buffer;
}

std::string RopeControllerState(const Component& c) {
    return As<game::Rope::RopeController>(c).Drawing() ? "drawing" : "draws nothing";
}

std::string MudPieceState(const Component& c) {
    return As<game::MudPieces>(c).Exploded() ? "broken off" : "attached";
}

std::string ScrapeState(const Component& c) {
    return As<game::Scrape>(c).Thrown() ? "flung off" : "on the find";
}

// Counts the points the bridge holds now, a list separate from the segmentLength number shown
// among its rows.
std::string RopeBridgeState(const Component& c) {
    return std::to_string(As<game::RopeBridge>(c).ropeSegments.size()) + " points";
}

// Builds the row by hand because what it shows is the material's name, read through the pointer,
// and not the member itself. The getter ignores its index, as there is one material and no list.
Field WaterMaterial() {
    Field field = Make("waterMaterial", FieldKind::Reference, "its own copy, made before play");
    field.get = [](const Component& c, std::size_t) -> FieldValue {
        const engine::MaterialPtr& m = As<game::WaveCreator>(c).waterMaterial;
        // A null pointer gives "none"; the test has to come before Name() is called through it.
        // Wrapping the literal in std::string makes both arms of the conditional strings.
        return m ? m->Name() : std::string("none");
    };
    return field;
}

// Treats 0 as In and any other number as Out, so it fits an enum of just two values; its row
// passes 2 as the count.
const char* StateName(int v) {
    return v == 0 ? "In" : "Out";
}
// Turns the plain int that a name function receives back into an Ease, so that the engine's own
// text for the curve can be used.
const char* EaseName(int v) {
    return engine::ToString(static_cast<engine::Ease>(v));
}
// One past the number of InOutBack. This is the full count only while the curves are numbered from
// 0 without gaps and InOutBack stays last; a curve added after it would fall outside the range.
constexpr int kEaseCount = static_cast<int>(engine::Ease::InOutBack) + 1;

}  // namespace

// Builds the whole list anew on each call and returns it by value, so the caller owns its copy. An
// entry is made of the type's name, its rows and, for some types, a state function.
std::vector<ComponentTable> GameFieldTables() {
    using namespace game;
    // The name given as text has to be kept in step with the template argument by hand, as nothing
    // here ties the two together. In the first table, startStageIndex counts into progresses and
    // startObjectIndex into objects.
    std::vector<ComponentTable> t;

    // --- flow/ and input/ -----------------------------------------------------------------
    t.push_back(Table<Manager>(
        "game::Manager",
        {
            SEAFINDS_FIELD(Manager, characterAnimator, "the player character"),
            SEAFINDS_FIELD(Manager, cameraAnimator, "the camera"),
            SEAFINDS_FIELD(Manager, progresses, "every stage controller, by stageIndex"),
            SEAFINDS_FIELD(Manager, flashImage, "full-screen overlay of the hand-overs"),
            SEAFINDS_FIELD(Manager, shineEffect, "played when a stage is completed"),
            SEAFINDS_FIELD(Manager, confettiEffect, "played with shineEffect"),
            SEAFINDS_FIELD(Manager, objects, "the finds still in play"),
            SEAFINDS_FIELD(Manager, startStageIndex, "progresses entry started first", 0.0),
            SEAFINDS_FIELD(Manager, startObjectIndex, "objects entry handed to it", 0.0),
            SEAFINDS_FIELD(Manager, tutorials, "hint overlays"),
            SEAFINDS_FIELD(Manager, money, "the player's total, saved as \"Money\""),
            SEAFINDS_FIELD(Manager, moneyParentTransform, "holder of the money display"),
            SEAFINDS_FIELD(Manager, moneyText, "the total in plain decimal"),
            SEAFINDS_FIELD(Manager, minimumHappyValue,
                           "lowest find value the character always approves of"),
        },
        ManagerState));
    // An empty list still gives the type a table, one without rows. With no state function passed
    // either, the entry carries just the name; Character and Spatula are entered the same way.
    t.push_back(Table<AnalyticsManager>("game::AnalyticsManager", {}));
    t.push_back(Table<InputPanel>(
        "game::InputPanel", {SEAFINDS_FIELD(InputPanel, inputImage, "the panel's own image")}));
    // stages is a list of records, so each RecordField pairs that list with one member of the
    // record. The four rows run in parallel: element 2 of each belongs to the same stage.
    t.push_back(Table<CollectableObject>(
        "game::CollectableObject",
        {
            RecordField<&CollectableObject::stages, &CollectableObject::StageData::stageName>(
                "stages.stageName", "the stages still to run; 0 runs now"),
            RecordField<&CollectableObject::stages, &CollectableObject::StageData::stageEnabled>(
                "stages.stageEnabled", "disabled entries are skipped"),
            RecordField<&CollectableObject::stages,
                        &CollectableObject::StageData::stageParentTransform>(
                "stages.stageParentTransform", "holder during the stage"),
            RecordField<&CollectableObject::stages, &CollectableObject::StageData::stageIndex>(
                "stages.stageIndex", "the manager's progresses entry", 0.0),
            SEAFINDS_FIELD(CollectableObject, meshCollider, "from this node"),
            SEAFINDS_FIELD(CollectableObject, boxCollider, "the magnet's trigger"),
            SEAFINDS_FIELD(CollectableObject, mud, "the mud shell"),
            SEAFINDS_FIELD(CollectableObject, outerScrapes, "the crust pieces"),
            SEAFINDS_FIELD(CollectableObject, value, "worth in money"),
            SEAFINDS_FIELD(CollectableObject, customerMessages, "what customers say about it"),
        }));

    // --- sea/ ---------------------------------------------------------------------------
    t.push_back(Table<Throwing>(
        "game::Throwing",
        WithProgress({
            SEAFINDS_FIELD(Throwing, magnet, "the thrown magnet"),
            SEAFINDS_FIELD(Throwing, lastPosition, "reference units: where the aim went down"),
            SEAFINDS_FIELD(Throwing, positionLimiter, "throw units: largest sideways, upward"),
            SEAFINDS_FIELD(Throwing, forceMultiplier, "throw units per reference unit"),
            SEAFINDS_FIELD(Throwing, seaCollider, "the sea surface trigger"),
            SEAFINDS_FIELD(Throwing, progress, "pull progress, 0 to 1"),
            SEAFINDS_FIELD(Throwing, currentPullSpeed, "0 to 1"),
            SEAFINDS_FIELD(Throwing, pullSpeed, "added to the pull speed by each tap", 0.0),
            SEAFINDS_FIELD(Throwing, pullReductionSpeed, "pull speed lost per step, / 100", 0.0),
            SEAFINDS_FIELD(Throwing, autoPullProgress, "reel-in progress per frame", 0.0),
            SEAFINDS_FIELD(Throwing, splashParticle, "where the magnet enters the water"),
            SEAFINDS_FIELD(Throwing, magnetParent, "the magnet's holder at the rod"),
            SEAFINDS_FIELD(Throwing, faceObjects, "waiting, disappointed, approving"),
            SEAFINDS_FIELD(Throwing, throwPanel, "shown during the pull"),
            SEAFINDS_FIELD(Throwing, pullButtons, "the pull buttons"),
            SEAFINDS_FIELD(Throwing, thumbs, "approval, disappointment"),
            SEAFINDS_FIELD(Throwing, throwPosition, "throw units: the last throw"),
        }),
        ThrowingState));
    // startPosition and midPosition divide the way back: the tapped pull ends at midPosition and
    // the reel-in at startPosition. Both are world positions, not to be compared with a node's
    // local one. currentObject is also what GameWatch follows to name the find during a throw.
    t.push_back(
        Table<Magnet>("game::Magnet",
                      {
                          SEAFINDS_FIELD(Magnet, power, "newtons per throw unit, per axis"),
                          SEAFINDS_FIELD(Magnet, startPosition, "world: where the reel-in ends"),
                          SEAFINDS_FIELD(Magnet, midPosition, "world: where the tapped pull ends"),
                          SEAFINDS_FIELD(Magnet, movePositions, "the pull path of this throw"),
                          SEAFINDS_FIELD(Magnet, rigidbody, "on this node"),
                          SEAFINDS_FIELD(Magnet, objectPullParent, "where a caught find hangs"),
                          SEAFINDS_FIELD(Magnet, currentObject, "the find it holds"),
                          SEAFINDS_FIELD(Magnet, trailObject, "the flight trail"),
                      }));
    t.push_back(Table<Character>("game::Character", {}));
    // Damping is counted per sub-step, so its effect depends on subStepSeconds as well. At 0.1,
    // two sub-steps keep 0.9 * 0.9 = 0.81 of the motion; halving the sub-step doubles how often
    // the loss is applied in the same game time. More iterations mean more relaxation work in each
    // of those sub-steps.
    t.push_back(Table<Rope::RopeChain>(
        "game::Rope::RopeChain",
        {
            SEAFINDS_FIELD(Rope::RopeChain, rodTip, "where the line leaves the rod"),
            SEAFINDS_FIELD(Rope::RopeChain, magnetEnd, "where the line is tied"),
            SEAFINDS_FIELD(Rope::RopeChain, ropeFragments, "the rope points, rod first"),
            SEAFINDS_FIELD(Rope::RopeChain, slack, "line length over the straight span", 0.0),
            SEAFINDS_FIELD(Rope::RopeChain, minimumLength, "metres", 0.0),
            SEAFINDS_FIELD(Rope::RopeChain, gravity, "metres per second squared, down"),
            SEAFINDS_FIELD(Rope::RopeChain, damping, "share of motion lost per sub-step", 0.0, 1.0),
            SEAFINDS_FIELD(Rope::RopeChain, iterations, "relaxations per sub-step", 1.0),
            SEAFINDS_FIELD(Rope::RopeChain, subStepSeconds, "game seconds per sub-step", 0.0001),
        },
        RopeChainState));
    // RopeChain has a ropeFragments list of its own; this one belongs to the drawing component and
    // must be in line order too. splineFactor counts per segment, so at 4, ten segments take about
    // 40 line points.
    t.push_back(Table<Rope::RopeController>(
        "game::Rope::RopeController",
        {
            SEAFINDS_FIELD(Rope::RopeController, ropeFragments, "rope points, in line order"),
            SEAFINDS_FIELD(Rope::RopeController, splineFactor, "line points per rope segment", 1.0),
            SEAFINDS_FIELD(Rope::RopeController, lineRenderer, "on this node"),
        },
        RopeControllerState));

    // --- stages/ ------------------------------------------------------------------------
    t.push_back(Table<Chiseling>(
        "game::Chiseling",
        WithProgress({
            SEAFINDS_FIELD(Chiseling, rotation, "degrees about objectParent's y"),
            SEAFINDS_FIELD(Chiseling, rotationSpeed, "degrees added per frame"),
            SEAFINDS_FIELD(Chiseling, mudMask, "layers the strike meets"),
            SEAFINDS_FIELD(Chiseling, completeThreshold, "share of pieces that must go", 0.0, 1.0),
            SEAFINDS_FIELD(Chiseling, hitFrequency, "seconds between strikes", 0.0),
            SEAFINDS_FIELD(Chiseling, equipmentParent, "the tool's carrier"),
            SEAFINDS_FIELD(Chiseling, equipment, "the visible tool"),
            SEAFINDS_FIELD(Chiseling, chiselTransform, "pushed to the struck point"),
            SEAFINDS_FIELD(Chiseling, equipmentHorizontalMovement, "carrier's x (min, max)"),
            SEAFINDS_FIELD(Chiseling, equipmentVerticalMovement, "carrier's y (min, max)"),
            SEAFINDS_FIELD(Chiseling, equipmentMovementPositions, "carrier's (x, y) now"),
            SEAFINDS_FIELD(Chiseling, equipmentSensitivity, "carrier units per unit of drag"),
            SEAFINDS_FIELD(Chiseling, chiselAnimator, "hit and idle states"),
        }),
        ChiselingState));
    // The length of this list is the first number in ChiselingState's text, so it falls as pieces
    // come off.
    t.push_back(
        Table<Mud>("game::Mud", {SEAFINDS_FIELD(Mud, mudPieces, "the pieces still attached")}));
    t.push_back(Table<MudPieces>("game::MudPieces", {}, MudPieceState));
    // Each axis has its own sensitivity: with 0.5 across and 2 upward, a drag of (4, 1) asks for a
    // carrier move of (2, 2). The (min, max) pairs are the carrier's range on the same two axes.
    t.push_back(Table<Scraping>(
        "game::Scraping",
        WithProgress({
            SEAFINDS_FIELD(Scraping, completeThreshold, "share the spatula must fling", 0.0, 1.0),
            SEAFINDS_FIELD(Scraping, equipmentParent, "the spatula's carrier"),
            SEAFINDS_FIELD(Scraping, equipmentHorizontalMovement, "carrier's x (min, max)"),
            SEAFINDS_FIELD(Scraping, equipmentVerticalMovement, "carrier's y (min, max)"),
            SEAFINDS_FIELD(Scraping, equipmentMovementPositions, "carrier's (x, y) now"),
            SEAFINDS_FIELD(Scraping, equipmentHorizontalSensitivity, "units per unit of drag, x"),
            SEAFINDS_FIELD(Scraping, equipmentVerticalSensitivity, "units per unit of drag, y"),
            SEAFINDS_FIELD(Scraping, spatulaCollider, "the spatula's trigger"),
        }),
        ScrapingState));
    // The two lists divide the crust by what has happened to it: a piece flung off belongs in
    // cleanedScrapes, the others in scrapes.
    t.push_back(Table<OuterScrapes>(
        "game::OuterScrapes",
        {
            SEAFINDS_FIELD(OuterScrapes, scrapes, "still on the find"),
            SEAFINDS_FIELD(OuterScrapes, cleanedScrapes, "flung off by the spatula"),
        }));
    // The state comes from the piece's own Thrown() flag, not from the lists of OuterScrapes.
    t.push_back(Table<Scrape>("game::Scrape", {}, ScrapeState));
    t.push_back(Table<Spatula>("game::Spatula", {}));
    // rotationSpeed is counted per frame, so the turntable's pace follows the frame rate: 0.5
    // gives 30 degrees a second at 60 frames and 15 at 30. paintRadius is in pixels, so the same
    // value covers a smaller part of a larger texture.
    t.push_back(Table<Cleaning>(
        "game::Cleaning",
        WithProgress({
            SEAFINDS_FIELD(Cleaning, rotation, "degrees, the turntable's yaw now"),
            SEAFINDS_FIELD(Cleaning, rotationSpeed, "degrees added every frame"),
            SEAFINDS_FIELD(Cleaning, paintRadius, "pixels washed around each hit", 0.0),
            SEAFINDS_FIELD(Cleaning, cleanObjectMask, "layers the spray may hit"),
            SEAFINDS_FIELD(Cleaning, completeThreshold, "share of dirt washed that completes", 0.0,
                           1.0),
            SEAFINDS_FIELD(Cleaning, equipmentParent, "pivot of the nozzle"),
            SEAFINDS_FIELD(Cleaning, equipment, "the nozzle"),
            SEAFINDS_FIELD(Cleaning, equipmentHorizontalRotation, "degrees either side", 0.0),
            SEAFINDS_FIELD(Cleaning, equipmentVerticalMovement, "lowest, highest local height"),
            SEAFINDS_FIELD(Cleaning, equipmentMovementPositions, "yaw (degrees), height now"),
            SEAFINDS_FIELD(Cleaning, equipmentHorizontalSensitivity, "degrees per unit of drag"),
            SEAFINDS_FIELD(Cleaning, equipmentVerticalSensitivity, "height per unit of drag"),
            SEAFINDS_FIELD(Cleaning, waterParticle, "the spray"),
        }),
        CleaningState));
    // moveSpeed and moveLerpSpeed act together: at 2 and 0.5, one unit of drag moves the find by 1
    // in world height. progressSpeed is per frame in the bath, so 0.01 takes about 100 frames from
    // 0 to 1. The enum rows need the number of values and a function that names them, which is why
    // they use EnumField.
    t.push_back(Table<Electrolyzing>(
        "game::Electrolyzing",
        WithProgress({
            SEAFINDS_FIELD(Electrolyzing, completeYPosition, "local height the find rises to"),
            SEAFINDS_FIELD(Electrolyzing, stateChangeYPosition, "lowest local height"),
            SEAFINDS_FIELD(Electrolyzing, moveSpeed, "world height per unit of drag"),
            SEAFINDS_FIELD(Electrolyzing, moveLerpSpeed, "share of that each drag applies", 0.0,
                           1.0),
            SEAFINDS_FIELD(Electrolyzing, bubbleParticle, "while the find is in the bath"),
            SEAFINDS_FIELD(Electrolyzing, electricParticles, "sparks"),
            SEAFINDS_FIELD(Electrolyzing, electrolysePanel, "progress bar and indicators"),
            SEAFINDS_FIELD(Electrolyzing, sideDirtRenderer, "dirt sprite"),
            SEAFINDS_FIELD(Electrolyzing, upDirtRenderer, "dirt sprite"),
            SEAFINDS_FIELD(Electrolyzing, startColor, "dirt colour at progress 0", 0.0),
            SEAFINDS_FIELD(Electrolyzing, targetColor, "dirt colour from perfectProgress", 0.0),
            SEAFINDS_FIELD(Electrolyzing, emissionColor, "glow in the perfect window", 0.0),
            EnumField<&Electrolyzing::currentState>("currentState", "where the find is", 2,
                                                    StateName),
            SEAFINDS_FIELD(Electrolyzing, progressSpeed, "progress per frame in the bath"),
            SEAFINDS_FIELD(Electrolyzing, perfectProgress, "start of the perfect window", 0.0, 0.8),
            SEAFINDS_FIELD(Electrolyzing, arrowTransform, "the arrow on the bar"),
            SEAFINDS_FIELD(Electrolyzing, feedbackDuration, "seconds of each rating tween", 0.0),
            EnumField<&Electrolyzing::feedbackEase>("feedbackEase", "curve of the rating tweens",
                                                    kEaseCount, EaseName),
            SEAFINDS_FIELD(Electrolyzing, feedbackText, "shows the rating"),
            SEAFINDS_FIELD(Electrolyzing, arrowStartPosition, "arrow at progress 0"),
            SEAFINDS_FIELD(Electrolyzing, arrowEndPosition, "arrow at progress 1"),
            SEAFINDS_FIELD(Electrolyzing, greenIndicator, "shown while in the bath"),
            SEAFINDS_FIELD(Electrolyzing, redIndicator, "shown while not"),
            SEAFINDS_FIELD(Electrolyzing, progress, "set to 0 on activation"),
        }),
        ElectrolyzingState));
    t.push_back(Table<ElectrolyseCollision>(
        "game::ElectrolyseCollision",
        {SEAFINDS_FIELD(ElectrolyseCollision, electrolyzing, "the stage it reports to")}));

    // --- trading/ -------------------------------------------------------------------------
    t.push_back(Table<Trading>(
        "game::Trading",
        WithProgress({
            SEAFINDS_FIELD(Trading, targetObject, "the find the customers want"),
            SEAFINDS_FIELD(Trading, customers, "counter, waiting"),
            SEAFINDS_FIELD(Trading, customerPositions, "local: counter spot, waiting spot"),
            SEAFINDS_FIELD(Trading, speechBubble, "the counter customer's bubble"),
            SEAFINDS_FIELD(Trading, tradePanel, "shown while the stage runs"),
            SEAFINDS_FIELD(Trading, platformTransform, "spins under the find"),
            SEAFINDS_FIELD(Trading, valueText, "the price line"),
        }),
        TradingState));
    // Each list holds alternatives for one part of the look. With 3 heads, 2 pairs of eyes and 4
    // sweaters there are 3 * 2 * 4 = 24 different customers.
    t.push_back(Table<Customer>("game::Customer",
                                {
                                    SEAFINDS_FIELD(Customer, headObjects, "one shown at a time"),
                                    SEAFINDS_FIELD(Customer, eyeObjects, "one shown at a time"),
                                    SEAFINDS_FIELD(Customer, sweaterObjects, "one shown at a time"),
                                }));
    // The order of the buttons matters: TradingState names them by number, 0 sell, 1 accept and 2
    // sure, so a reordered list would be misnamed there.
    t.push_back(Table<SpeechBubble>("game::SpeechBubble",
                                    {
                                        SEAFINDS_FIELD(SpeechBubble, text, "the customer's words"),
                                        SEAFINDS_FIELD(SpeechBubble, buttons, "sell, accept, sure"),
                                    }));

    // --- scenery/ -------------------------------------------------------------------------
    t.push_back(Table<TurnClouds>(
        "game::TurnClouds", {SEAFINDS_FIELD(TurnClouds, turnValue, "degrees, the turn now")}));
    t.push_back(Table<WaveCreator>("game::WaveCreator", {WaterMaterial()}));
    // ropeSegLen is the gap between points and segmentLength their number, so there is one gap
    // fewer than points: 35 points 0.25 apart make 34 gaps, 8.5 world units. For the bridge to
    // sag, that length must exceed the distance from StartPoint to EndPoint.
    t.push_back(Table<RopeBridge>(
        "game::RopeBridge",
        {
            SEAFINDS_FIELD(RopeBridge, StartPoint, "the first point is fixed here"),
            SEAFINDS_FIELD(RopeBridge, EndPoint, "the last point here"),
            SEAFINDS_FIELD(RopeBridge, lineRenderer, "from this node"),
            SEAFINDS_FIELD(RopeBridge, ropeSegLen, "world units between points", 0.0),
            SEAFINDS_FIELD(RopeBridge, segmentLength, "number of points", 0.0),
            SEAFINDS_FIELD(RopeBridge, lineWidth, "world units", 0.0),
        },
        RopeBridgeState));
    // _timer is a point in time, not a countdown: with _hudRefreshRate at 0.5, a refresh at 10.0
    // puts the next at 10.5. Being unscaled, it is unaffected when game time is slowed or stopped.
    t.push_back(Table<FpsCounter>(
        "game::FpsCounter",
        {
            SEAFINDS_FIELD(FpsCounter, _fpsText, "where the rate is written"),
            SEAFINDS_FIELD(FpsCounter, _hudRefreshRate, "seconds between refreshes", 0.0),
            SEAFINDS_FIELD(FpsCounter, _timer, "unscaled time of the next refresh"),
        }));
    return t;
}

}  // namespace app::inspector
