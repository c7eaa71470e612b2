/*
 * Plays the game with one simulated finger. Each frame BeforeFrame looks the scene's objects up
 * again after a load, works out which single stage is running, calls Enter when that changes and
 * passes control to that stage's Play method, which presses, moves or lifts through the
 * PointerSink. The Play methods do a little per frame and keep their place in members that Enter
 * resets. road_ gathers what is known of one find from throw to sale, and CompleteSale turns it
 * into a Sale. Once Finish has run, no stage is played again.
 */
#include "autoplay/Bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/CollectableObject.h"
#include "game/flow/Manager.h"
#include "game/flow/Progress.h"
#include "game/input/InputPanel.h"
#include "game/sea/Magnet.h"
#include "game/sea/Throwing.h"
#include "game/stages/Chiseling.h"
#include "game/stages/Cleaning.h"
#include "game/stages/Electrolyzing.h"
#include "game/stages/Mud.h"
#include "game/stages/MudPieces.h"
#include "game/stages/OuterScrapes.h"
#include "game/stages/Scrape.h"
#include "game/stages/Scraping.h"
#include "game/trading/SpeechBubble.h"
#include "game/trading/Trading.h"

namespace autoplay {

using engine::Vec2;
using engine::Vec3;

namespace {

// The flash overlay is this clear or clearer: the player sees the stage.
constexpr float kClearFlash = 0.01f;
// Upper bound of skipped_, which is reserved to this size once, so adding to it never allocates in
// the middle of play.
constexpr std::size_t kMostSkipped = 64;
// Gaps between rows, not rows: sweepRow_ runs from 0 to 6, which makes seven heights.
constexpr int kSweepRows = 6;
// Shares of a row gap by which each pass shifts its inner rows, so that four passes cover heights
// the first one left between rows.
constexpr std::array<float, 4> kPassOffsets{0.0f, 0.5f, 0.25f, 0.75f};
// Where the finger works, as shares of the screen: away from the edges, where a thumb is.
constexpr float kBoxLeft = 0.12f;
constexpr float kBoxRight = 0.88f;
constexpr float kBoxBottom = 0.14f;
constexpr float kBoxTop = 0.86f;

float Length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Picks the first stage whose real type is T. An empty entry fails the cast like a wrong type
// does, and no match gives an empty Ref.
template <class T>
engine::Ref<T> Find(const std::vector<engine::Ref<game::Progress>>& stages) {
    for (const engine::Ref<game::Progress>& stage : stages) {
        if (auto* typed = dynamic_cast<T*>(stage.Get())) return engine::Ref<T>(typed);
    }
    return {};
}

// Null counts as hidden, so a Ref's Get() can be passed without a check.
bool Shown(const engine::Node* node) {
    return node != nullptr && node->ActiveInHierarchy();
}

}  // namespace

// The screen as the player sees it this frame: the scene through the main camera.
struct Bot::View {
    const engine::Camera* camera = nullptr;
    int width = 0;
    int height = 0;

    Vec2 Size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
    // Where a world point is on the screen; none behind the camera.
    std::optional<Vec2> Screen(Vec3 world) const {
        if (camera == nullptr) return std::nullopt;
        const Vec3 p = camera->WorldToScreenPoint(world, width, height);
        // Written as a negation so that a depth that is not a number is turned away as well as one
        // at or behind the camera.
        if (!(p.z > 0.0f)) return std::nullopt;
        return Vec2(p.x, p.y);
    }
    // The part of the screen the finger works in.
    Vec2 BoxMin() const { return Size() * Vec2(kBoxLeft, kBoxBottom); }
    Vec2 BoxMax() const { return Size() * Vec2(kBoxRight, kBoxTop); }
    bool InBox(Vec2 p) const {
        const Vec2 low = BoxMin(), high = BoxMax();
        return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y;
    }
    // The find's outline on the screen: its mesh's bounds projected.
    std::optional<engine::Rect> Outline(const engine::Node& node) const {
        const auto* renderer = node.GetComponent<engine::MeshRenderer>();
        const engine::Transform& transform = node.GetTransform();
        // A node without a mesh is treated as a cube half a unit wide, so that it still has an
        // outline to sweep.
        engine::Bounds bounds{Vec3(-0.25f), Vec3(0.25f)};
        if (renderer != nullptr && renderer->GetMesh()) bounds = renderer->GetMesh()->bounds;
        // Starts inside out, so the first projected corner replaces both ends.
        engine::Rect rect{Vec2(std::numeric_limits<float>::max()),
                          Vec2(std::numeric_limits<float>::lowest())};
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of `corner` choose max or min on x, y and z: corner 5 (binary 101) is
            // max x, min y, max z.
            const Vec3 local{(corner & 1) ? bounds.max.x : bounds.min.x,
                             (corner & 2) ? bounds.max.y : bounds.min.y,
                             (corner & 4) ? bounds.max.z : bounds.min.z};
            const std::optional<Vec2> at = Screen(transform.TransformPoint(local));
            // One corner behind the camera gives up the whole outline, since a rectangle round the
            // others would be too small.
            if (!at) return std::nullopt;
            rect.min = glm::min(rect.min, *at);
            rect.max = glm::max(rect.max, *at);
        }
        return rect;
    }
};

// These words are joined into a sale's list of stages and name the stage in the message about
// being stuck.
const char* ToString(Bot::Stage stage) {
    switch (stage) {
        case Bot::Stage::None:
            return "none";
        case Bot::Stage::Throwing:
            return "throw";
        case Bot::Stage::Scraping:
            return "scrape";
        case Bot::Stage::Chiseling:
            return "chisel";
        case Bot::Stage::Cleaning:
            return "wash";
        case Bot::Stage::Trading:
            return "sell";
        case Bot::Stage::Electrolyzing:
            return "bath";
    }
    return "none";
}

// Mixed with a fixed constant, so these draws do not start from the same seed as a generator given
// options.seed itself.
Bot::Bot(BotOptions options) : options_(options), random_(options.seed ^ 0xA5F00DCAFEull) {
    skipped_.reserve(kMostSkipped);
    sales_.reserve(16);
}

// Gives for instance "sold Ring for $120 (wanted), rating Good, stages throw wash sell, 41.3 s".
std::string Bot::SaleLine(const Sale& sale) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", sale.gameSeconds);
    return "sold " + sale.name + " for $" + std::to_string(sale.price) +
           (sale.wanted ? " (wanted)" : "") + ", rating " + sale.rating + ", stages " +
           sale.stages + ", " + seconds;
}

std::string Bot::SummaryLine() const {
    long long money = 0;
    for (const Sale& sale : sales_) money += sale.price;
    char text[200];
    std::snprintf(text, sizeof text,
                  "autoplay: %zu %s sold for $%lld in %.1f s of game time, %d %s, %d missed",
                  sales_.size(), sales_.size() == 1 ? "find" : "finds", money, GameSeconds(),
                  throws_, throws_ == 1 ? "throw" : "throws", misses_);
    std::string line = text;
    // Added to the string and not to the fixed buffer, so the reason may have any length.
    if (!stuck_.empty()) line += "; stopped: " + stuck_;
    return line;
}

// Binds everything the bot looks at to the scene now loaded. Without a Manager the stage list is
// empty and every stage Ref ends up empty too. Must run after each load, because the Refs held
// before belong to the scene that was replaced.
void Bot::Rescan(engine::Engine& engine) {
    loadsSeen_ = engine.SceneLoadCount();
    manager_ = engine.GetScene().FindFirst<game::Manager>();
    inputPanel_ = engine.GetScene().FindFirst<game::InputPanel>();
    std::vector<engine::Ref<game::Progress>> stages;
    if (const game::Manager* manager = manager_.Get()) stages = manager->progresses;
    throwing_ = Find<game::Throwing>(stages);
    scraping_ = Find<game::Scraping>(stages);
    chiseling_ = Find<game::Chiseling>(stages);
    cleaning_ = Find<game::Cleaning>(stages);
    trading_ = Find<game::Trading>(stages);
    electrolyzing_ = Find<game::Electrolyzing>(stages);
    cameras_.clear();
    for (engine::Camera* camera : engine.GetScene().FindAll<engine::Camera>(true)) {
        cameras_.emplace_back(camera);
    }
    // Forgetting the stage makes the next running stage count as a change, so Enter resets the
    // per-stage members even if the new scene opens at the same stage.
    stage_ = Stage::None;
}

// Chosen afresh each time it is called, since cameras are switched on and off between stages
// without a scene load. The greatest depth wins, the first found wins a tie, and null means no
// camera is active.
const engine::Camera* Bot::MainCamera() const {
    const engine::Camera* best = nullptr;
    for (const engine::Ref<engine::Camera>& ref : cameras_) {
        const engine::Camera* camera = ref.Get();
        if (camera == nullptr || !camera->IsActiveAndEnabled()) continue;
        if (best == nullptr || camera->Depth() > best->Depth()) best = camera;
    }
    return best;
}

// Names a stage only when exactly one is running. With none, or with two showing at once during a
// hand-over, it gives None and BeforeFrame keeps the finger up.
Bot::Stage Bot::Running() const {
    Stage running = Stage::None;
    int count = 0;
    const auto note = [&](const game::Progress* stage, Stage kind) {
        if (stage == nullptr || !Shown(stage->sceneParent.Get())) return;
        running = kind;
        ++count;
    };
    // The sea is judged by its phase and not by a shown parent node like the other stages.
    if (const game::Throwing* throwing = throwing_.Get();
        throwing != nullptr && throwing->CurrentPhase() != game::Throwing::Phase::Idle) {
        running = Stage::Throwing;
        ++count;
    }
    note(scraping_.Get(), Stage::Scraping);
    note(chiseling_.Get(), Stage::Chiseling);
    note(cleaning_.Get(), Stage::Cleaning);
    note(trading_.Get(), Stage::Trading);
    note(electrolyzing_.Get(), Stage::Electrolyzing);
    return count == 1 ? running : Stage::None;
}

// A delay spread over frames: the first call after sightSince_ was set negative notes the time and
// draws the delay, and later calls only compare. If the first call comes at 10.0 s and draws 0.6,
// the answer turns true at 10.6 s. It stays true until a caller sets sightSince_ back to -1, which
// must happen once the action is done or the next one would come without a pause.
bool Bot::Reacted(float low, float high) {
    if (sightSince_ < 0.0) {
        sightSince_ = now_;
        reaction_ = random_.Uniform(low, high);
    }
    return now_ - sightSince_ >= reaction_;
}

// Moves a wanted press to a place where the input panel will receive it. Without an event system,
// panel or image there is nothing to test against, and the wanted spot is returned as it is.
Vec2 Bot::InputSpot(engine::Engine& engine, Vec2 wanted) const {
    engine::EventSystem* events = engine::EventSystem::Find(engine);
    const game::InputPanel* panel = inputPanel_.Get();
    if (events == nullptr || panel == nullptr || !panel->inputImage) return wanted;
    const engine::Image* image = panel->inputImage.Get();
    // Round the wanted spot, ever wider, for a place no button or panel covers.
    constexpr float kStep = 24.0f;
    for (int ring = 0; ring < 12; ++ring) {
        // Ring 0 is the wanted spot itself; each later ring tries eight points 24 further out, up
        // to 264 away.
        const int spots = ring == 0 ? 1 : 8;
        for (int i = 0; i < spots; ++i) {
            const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(spots);
            const Vec2 at = wanted + Vec2(std::cos(angle), std::sin(angle)) * (kStep * ring);
            if (events->Raycast(at) == image) return at;
        }
    }
    // No free place was found; the caller presses at the wanted spot all the same.
    return wanted;
}

// Lifts first so that no press is left held, as BeforeFrame stops before the stages from here on.
void Bot::Finish(PointerSink& sink) {
    finger_.Lift(sink);
    done_ = true;
}

// Does nothing unless the road got as far as trading. It clears road_ afterwards, so although both
// Enter and a scene load call it, one sale is recorded once.
void Bot::CompleteSale() {
    if (!road_.trading) return;
    Sale sale;
    sale.name = road_.name;
    // The price is what the money grew by since trading was entered: 250 before and 370 at the
    // last look make 120.
    sale.price = road_.money - road_.moneyBefore;
    sale.wanted = road_.wanted;
    sale.rating = road_.rating;
    sale.stages = road_.stages;
    sale.gameSeconds = gameNow_ - road_.started;
    sales_.push_back(sale);
    road_ = Road{};
    // road_ is already cleared here, and the callback is given the entry stored in sales_.
    if (onSale) onSale(sales_.back());
}

void Bot::Enter(Stage stage, engine::Engine& engine) {
    (void)engine;
    // Has to come before stage_ is overwritten, since the old value tells that a sale was under
    // way.
    if (stage_ == Stage::Trading && stage != Stage::Trading) CompleteSale();
    stage_ = stage;
    // The stuck limit is measured in game time from here, while reactions use unscaled time.
    stageSince_ = gameNow_;
    sightSince_ = -1.0;
    steering_.Reset();
    target_ = {};
    skipped_.clear();
    sweepRow_ = 0;
    sweepStep_ = 1;
    sweepPass_ = 0;
    sweepAcross_ = true;
    firstDrag_ = true;
    bathStep_ = BathStep::Lower;
    holdFrames_ = 0;
    // Drawn once per visit to a stage, so the hand keeps one pace throughout it.
    toolSpeed_ = random_.Uniform(700.0f, 1100.0f);
    if (stage == Stage::Throwing) throwStep_ = ThrowStep::Wait;
    // The sea starts its road when a swipe ends, in PlayThrowing, not on entering.
    if (stage == Stage::None || stage == Stage::Throwing) return;
    // A road the bot did not see begin (play opened at a later stage) starts here.
    const game::Progress* running = nullptr;
    if (stage == Stage::Scraping) running = scraping_.Get();
    if (stage == Stage::Chiseling) running = chiseling_.Get();
    if (stage == Stage::Cleaning) running = cleaning_.Get();
    if (stage == Stage::Trading) running = trading_.Get();
    if (stage == Stage::Electrolyzing) running = electrolyzing_.Get();
    if (!road_.active && running != nullptr && running->currentObject) {
        road_ = Road{};
        road_.active = true;
        road_.find = running->currentObject;
        road_.name = running->currentObject->GetNode().Name();
        road_.started = gameNow_;
    }
    if (stage == Stage::Trading) {
        const game::Manager* manager = manager_.Get();
        road_.trading = true;
        // The baseline for the price; PlayTrading keeps road_.money up to date from here on.
        road_.moneyBefore = manager != nullptr ? manager->money : 0;
        road_.money = road_.moneyBefore;
        pressedButton_ = -1;
    }
    if (road_.active) {
        // Gives a list such as "throw scrape wash sell"; the throw is put in by PlayThrowing.
        if (!road_.stages.empty()) road_.stages += ' ';
        road_.stages += ToString(stage);
    }
}

void Bot::BeforeFrame(engine::Engine& engine, std::uint64_t /*frame*/, PointerSink& sink) {
    const engine::Time& time = engine.GetTime();
    // Two clocks: now_ ignores time scaling and drives the finger and reactions, gameNow_ follows
    // it and drives limits and sale times.
    now_ = time.unscaledTime;
    gameNow_ = time.time;
    if (!started_) {
        started_ = true;
        // Kept to tell a later reload from the load the bot started in.
        loadsAtStart_ = engine.SceneLoadCount();
        firstTime_ = gameNow_;
    }
    lastTime_ = gameNow_;
    // Runs on every frame, even after the bot is done, and ahead of any press, move or lift of the
    // same frame.
    finger_.BeginFrame(now_, time.unscaledDeltaTime, engine.ScreenWidth(), engine.ScreenHeight());
    if (done_) return;

    if (engine.SceneLoadCount() != loadsSeen_) {
        // Negative until the first scan, when there is neither a sale nor a press to end.
        if (loadsSeen_ >= 0) {
            CompleteSale();  // the last find's sale ends with the reload
            finger_.Lift(sink);
        }
        Rescan(engine);
        // Checked after CompleteSale has had its chance to add the last find.
        if (options_.finds && static_cast<int>(sales_.size()) >= *options_.finds) {
            Finish(sink);
            return;
        }
        // With no number of finds asked for and no deliberate miss, the run ends at the first
        // scene load after the start.
        if (!options_.finds && !options_.miss && engine.SceneLoadCount() > loadsAtStart_) {
            Finish(sink);
            return;
        }
    }
    const game::Manager* manager = manager_.Get();
    if (manager == nullptr || !manager->PlayStarted()) return;
    View view;
    view.camera = MainCamera();
    view.width = engine.ScreenWidth();
    view.height = engine.ScreenHeight();
    // Without a camera or a screen size nothing can be projected, so the finger does not stay down
    // on stale positions.
    if (view.width <= 0 || view.height <= 0 || view.camera == nullptr) {
        finger_.Lift(sink);
        return;
    }

    const Stage running = Running();
    if (running != stage_) {
        Enter(running, engine);
        // Leaving the trading stage can complete a sale without a scene load, so the target is
        // checked here as well.
        if (options_.finds && static_cast<int>(sales_.size()) >= *options_.finds) {
            Finish(sink);
            return;
        }
    }
    if (running == Stage::None) {
        finger_.Lift(sink);
        return;
    }
    // stageSince_ is set by Enter and again by each throw, so at the sea this limits the time
    // since the last throw rather than the whole stay.
    if (gameNow_ - stageSince_ > options_.stuckSeconds) {
        char text[160];
        std::snprintf(text, sizeof text, "the %s stage did not end in %.0f s of game time",
                      ToString(running), options_.stuckSeconds);
        stuck_ = text;
        Finish(sink);
        return;
    }
    // Hand-overs happen behind the flash: nothing to see, nothing to do.
    const engine::Image* flash = manager->flashImage.Get();
    // The sea is left out: PlayThrowing goes by the stage's phase instead. Resetting sightSince_
    // makes the reaction delay start only when the flash has cleared.
    if (flash != nullptr && flash->Alpha() > kClearFlash && running != Stage::Throwing) {
        finger_.Lift(sink);
        sightSince_ = -1.0;
        return;
    }

    switch (running) {
        case Stage::Throwing:
            PlayThrowing(engine, view, sink);
            break;
        case Stage::Chiseling:
        case Stage::Cleaning:
        case Stage::Scraping:
            PlayTool(engine, view, sink);
            break;
        case Stage::Electrolyzing:
            PlayBath(engine, view, sink);
            break;
        case Stage::Trading:
            PlayTrading(engine, view, sink);
            break;
        case Stage::None:
            break;
    }
}

// --- The sea -------------------------------------------------------------------------------

void Bot::ChooseThrow(engine::Engine& engine, const View& view) {
    const game::Throwing* throwing = throwing_.Get();
    const game::Manager* manager = manager_.Get();
    // The sea as seen from the rod: out along the camera's view, flat on the water.
    const engine::Transform& eye = view.camera->GetNode().GetTransform();
    Vec3 out = eye.Forward();
    out.y = 0.0f;
    // A camera looking straight down leaves no level direction to normalise, so +z stands in.
    if (glm::length(out) < 1.0e-3f) out = Vec3(0.0f, 0.0f, 1.0f);
    outward_ = glm::normalize(out);
    // outward_ turned a quarter about the vertical: out (0, 0, 1) gives right (1, 0, 0). Both are
    // unit vectors, so the dot products below are distances.
    rightward_ = Vec3(outward_.z, 0.0f, -outward_.x);
    // Taken before the throw, while the magnet is still at the rod. PlayThrowing measures the
    // splash from the same point and axes, so both offsets fit the same model.
    rod_ = throwing->magnet->GetTransform().Position();

    // The finds still lying in the sea, as offsets (right, out) from the rod.
    std::array<Vec2, 32> lying{};
    std::size_t count = 0;
    for (const engine::Ref<game::CollectableObject>& ref : manager->objects) {
        const game::CollectableObject* find = ref.Get();
        if (find == nullptr || !find->GetNode().ActiveInHierarchy()) continue;
        const engine::BoxCollider* trigger = find->boxCollider.Get();
        // Finds without an enabled trigger are passed over, and so are those beyond the 32 the
        // array holds.
        if (trigger == nullptr || !trigger->Enabled() || count == lying.size()) continue;
        const Vec3 d = find->GetTransform().Position() - rod_;
        lying[count++] = {glm::dot(d, rightward_), glm::dot(d, outward_)};
    }

    const float w = static_cast<float>(view.width);
    // Low on the screen, where a thumb starts a swipe up; lower on a wide screen.
    const float startY =
        static_cast<float>(view.height) *
        (view.height >= view.width ? random_.Uniform(0.12f, 0.16f) : random_.Uniform(0.05f, 0.08f));
    // Swipes are in screen widths on both axes. This straight one is used when no find is left to
    // aim at.
    Vec2 swipe{0.0f, ThrowAim::kGuessUp};
    if (options_.miss) {
        // Where the model says the magnet comes down farthest from every find, among short
        // throws (a long one passes over the finds, and the model knows least there).
        float best = -1.0f;
        for (float up = 0.25f; up <= 0.5f; up += 0.05f) {
            for (float side = -0.5f; side <= 0.5f; side += 0.1f) {
                // For each swipe of the grid, take the distance to the nearest find and keep the
                // swipe where that is largest.
                const Vec2 lands = aim_.Predict({side, up});
                float nearest = std::numeric_limits<float>::max();
                for (std::size_t i = 0; i < count; ++i) {
                    nearest = std::min(nearest, glm::distance(lands, lying[i]));
                }
                // Strictly greater, so the first swipe wins a tie; with no finds at all that is
                // the grid's first, 0.5 left and 0.25 up.
                if (nearest > best) {
                    best = nearest;
                    swipe = {side, up};
                }
            }
        }
    } else if (count > 0) {
        // The nearest find a swipe on this screen reaches (on a wide screen the longest
        // swipe up is short), else the nearest of all.
        const float longest = (static_cast<float>(view.height) * 0.95f - startY) / w;
        // The longest swipe ends at 95% of the height. On a screen of 1280 by 720 with a start at
        // y = 43 that is (684 - 43) / 1280, about 0.5 widths.
        std::optional<std::size_t> nearest;
        std::optional<std::size_t> reachable;
        for (std::size_t i = 0; i < count; ++i) {
            const float d = glm::length(lying[i]);
            if (!nearest || d < glm::length(lying[*nearest])) nearest = i;
            // Only the upward part of the swipe is tested against the room there is.
            if (aim_.SwipeFor(lying[i]).y <= longest &&
                (!reachable || d < glm::length(lying[*reachable]))) {
                reachable = i;
            }
        }
        swipe = aim_.SwipeFor(lying[reachable ? *reachable : *nearest]);
        // A small unsteadiness of the hand: at most 4 pixels each way on a screen 1000 wide.
        swipe += Vec2(random_.Uniform(-0.004f, 0.004f), random_.Uniform(-0.004f, 0.004f));
    }
    const Vec2 start{w * random_.Uniform(0.46f, 0.54f), startY};
    swipeFrom_ = InputSpot(engine, start);
    // The start may have been moved by InputSpot and the end passes through Clamp, so PlayThrowing
    // later measures the swipe really made instead of trusting this plan.
    swipeTo_ = finger_.Clamp(swipeFrom_ + swipe * w);
    swipeSpeed_ = random_.Uniform(1100.0f, 1700.0f);
}

// Goes through Wait, Swipe, Flying and Pull and back to Wait, one throw per round. throwStep_ says
// what the hand is doing and `phase` what the stage is doing; each step moves on only when the
// stage has followed.
void Bot::PlayThrowing(engine::Engine& engine, const View& view, PointerSink& sink) {
    const game::Throwing* throwing = throwing_.Get();
    if (throwing == nullptr || !throwing->magnet) return;
    using Phase = game::Throwing::Phase;
    const Phase phase = throwing->CurrentPhase();
    const float w = static_cast<float>(view.width);

    switch (throwStep_) {
        case ThrowStep::Wait:
            // The magnet is already being pulled in, so there is nothing to throw; join at the
            // tapping.
            if (phase == Phase::Pulling) {
                throwStep_ = ThrowStep::Pull;
                break;
            }
            if (phase != Phase::Aiming) {
                finger_.Lift(sink);
                break;
            }
            // A finger still down is lifted first and the new press waits for a later frame, so
            // the two do not run together.
            if (finger_.Down()) {
                finger_.Lift(sink);
                break;
            }
            if (options_.miss && missed_) {
                Finish(sink);  // the miss is in, and play is back at the sea
                break;
            }
            if (!Reacted(0.4f, 0.9f)) break;
            ChooseThrow(engine, view);
            // If the press is not taken, the step and sightSince_ stay as they are, and the next
            // frame chooses a new throw and tries again without another delay.
            if (finger_.Press(swipeFrom_, sink)) {
                sightSince_ = -1.0;
                // Start of the find's road, taken at the press so that the swipe counts in the
                // sale's time.
                throwPressed_ = gameNow_;
                throwStep_ = ThrowStep::Swipe;
            }
            break;
        case ThrowStep::Swipe:
            // Skips the move when the finger is already at the end of the swipe.
            if (Length(finger_.At() - swipeTo_) > 0.01f &&
                !finger_.MoveToward(swipeTo_, swipeSpeed_, sink)) {
                break;
            }
            if (Length(finger_.At() - swipeTo_) > 0.01f) break;  // there next frame
            // Back to screen widths, the unit in which the aim model predicts and learns.
            swipeMade_ = (finger_.At() - swipeFrom_) / w;
            finger_.Lift(sink);
            // Counts swipes let go, including one the stage then does not take as a throw.
            ++throws_;
            stageSince_ = gameNow_;  // every throw is a new try, however many came before
            // A new road for every throw. It stays inactive until something is caught, so a miss
            // leaves nothing behind for a sale.
            road_ = Road{};
            road_.started = throwPressed_;
            road_.stages = ToString(Stage::Throwing);
            // Lets the catch of this throw be judged once.
            judged_ = false;
            throwStep_ = ThrowStep::Flying;
            flightSince_ = gameNow_;
            break;
        case ThrowStep::Flying:
            if (phase == Phase::Aiming || phase == Phase::Releasing || phase == Phase::Flying) {
                // A release the stage did not take as a throw: try again.
                if (phase == Phase::Aiming && gameNow_ - flightSince_ > 1.0) {
                    throwStep_ = ThrowStep::Wait;
                }
                break;
            }
            // The splash marks where the magnet came down. Pairing it with the swipe really made
            // corrects the model for later throws.
            if (const engine::ParticleSystem* splash = throwing->splashParticle.Get()) {
                const Vec3 d = splash->GetTransform().Position() - rod_;
                aim_.Observe(swipeMade_, {glm::dot(d, rightward_), glm::dot(d, outward_)});
            }
            // Falls through so that a stage already pulling gets its first tap in this same frame.
            throwStep_ = ThrowStep::Pull;
            [[fallthrough]];
        case ThrowStep::Pull:
            if (phase == Phase::Pulling) {
                if (finger_.Down()) {
                    // A tap is held for one or two frames, and the gap to the next is drawn with
                    // each press, so the rhythm varies.
                    if (--holdFrames_ <= 0) finger_.Lift(sink);
                } else if (finger_.SinceLastPress() >= nextTapGap_) {
                    const Vec2 spot{w * random_.Uniform(0.4f, 0.6f),
                                    static_cast<float>(view.height) * random_.Uniform(0.3f, 0.4f)};
                    if (finger_.Press(InputSpot(engine, spot), sink)) {
                        holdFrames_ = random_.Uniform(0.0f, 1.0f) < 0.5f ? 1 : 2;
                        nextTapGap_ = random_.Uniform(0.1f, 0.16f);
                    }
                }
                break;
            }
            finger_.Lift(sink);
            // Either phase shows that the pull is over. Both can last several frames, and judged_
            // keeps one miss from being counted again on each.
            if ((phase == Phase::ReelingIn || phase == Phase::Reacting) && !judged_) {
                judged_ = true;
                const game::CollectableObject* caught = throwing->magnet->currentObject.Get();
                if (caught != nullptr) {
                    road_.active = true;
                    road_.find = throwing->magnet->currentObject;
                    road_.name = caught->GetNode().Name();
                    // Only misses without a catch between them add up; one catch starts the count
                    // again.
                    missesInARow_ = 0;
                } else {
                    ++misses_;
                    ++missesInARow_;
                    missed_ = true;
                    // Ends a run that would go on throwing at finds it cannot reach. A run that
                    // wants a miss is left out.
                    if (missesInARow_ >= options_.mostMissesInARow && !options_.miss) {
                        stuck_ = std::to_string(missesInARow_) +
                                 " throws in a row caught nothing (the finds left lie beyond "
                                 "every swipe this screen has room for)";
                        Finish(sink);
                        return;
                    }
                }
            }
            if (phase == Phase::Aiming) throwStep_ = ThrowStep::Wait;
            break;
    }
}

// --- The chisel, the nozzle and the spatula -----------------------------------------------

void Bot::PlayTool(engine::Engine& engine, const View& view, PointerSink& sink) {
    // Moves the tool by relative drags: it finds where the tool works on the screen, picks a goal
    // there, and steps the finger by the difference. The finger itself can therefore be anywhere
    // inside the working box.
    const game::Progress* stage = nullptr;
    const game::Chiseling* chisel = chiseling_.Get();
    const game::Cleaning* nozzle = cleaning_.Get();
    const game::Scraping* spatula = scraping_.Get();
    if (stage_ == Stage::Chiseling) stage = chisel;
    if (stage_ == Stage::Cleaning) stage = nozzle;
    if (stage_ == Stage::Scraping) stage = spatula;
    const game::CollectableObject* find = stage != nullptr ? stage->currentObject.Get() : nullptr;
    // The test for a missing find comes first and covers a missing stage too, so the stage
    // pointers after it can be used.
    const bool over = find == nullptr || (stage_ == Stage::Chiseling && chisel->Ending()) ||
                      (stage_ == Stage::Scraping && !spatula->AcceptsContacts()) ||
                      (stage_ == Stage::Cleaning && nozzle->Completed());
    if (over) {
        finger_.Lift(sink);
        steering_.Interrupt();
        return;
    }

    // Where the tool works now, as the player sees it: the chisel's and the nozzle's line of
    // work met at the find's depth, the spatula's blade itself.
    const Vec3 centre = find->GetTransform().Position();
    Vec3 work{0.0f};
    if (stage_ == Stage::Chiseling) {
        if (!chisel->equipment || !chisel->equipmentParent) return;
        const Vec3 tool = chisel->equipment->Position();
        const Vec3 along = chisel->equipmentParent->Forward();
        // The point on the tool's line closest to the find's centre: the distance from tool to
        // centre is measured along the line and added to the tool's position.
        work = tool + along * glm::dot(centre - tool, along);
    } else if (stage_ == Stage::Cleaning) {
        if (!nozzle->equipment || !nozzle->equipmentParent) return;
        const Vec3 from = nozzle->equipment->Position();
        const Vec3 towards = nozzle->equipmentParent->Position() - from;
        // Too short to give a direction; normalising it would divide by almost zero.
        if (glm::length(towards) < 1.0e-4f) return;
        const Vec3 along = glm::normalize(towards);
        work = from + along * glm::dot(centre - from, along);
    } else {
        if (!spatula->spatulaCollider) return;
        work = spatula->spatulaCollider->GetNode().GetTransform().Position();
    }
    const std::optional<Vec2> aim = view.Screen(work);
    if (!aim) return;

    // What to work on: the nearest piece still on the find (mud, crust), or, for dirt, a
    // sweep across the find.
    engine::Transform* piece = target_.Get();
    // Seconds of game time spent on one piece before another is tried.
    const double giveUp = stage_ == Stage::Chiseling ? 1.6 : 1.2;
    // Looks the target up among the find's present pieces by address. A scrape already thrown off
    // counts as gone, and for washing, which has no pieces, the answer is always false.
    const auto stillOn = [&](const engine::Transform* t) {
        if (t == nullptr) return false;
        if (stage_ == Stage::Chiseling && find->mud) {
            for (const auto& p : find->mud->mudPieces) {
                if (p && &p->GetTransform() == t) return true;
            }
        }
        if (stage_ == Stage::Scraping && find->outerScrapes) {
            for (const auto& p : find->outerScrapes->scrapes) {
                if (p && !p->Thrown() && &p->GetTransform() == t) return true;
            }
        }
        return false;
    };
    const auto skipped = [&](const engine::Transform* t) {
        return std::any_of(skipped_.begin(), skipped_.end(),
                           [&](const engine::Ref<engine::Transform>& s) { return s.Get() == t; });
    };
    if (piece != nullptr && (!stillOn(piece) || gameNow_ - targetSince_ > giveUp)) {
        // A piece that is still on when time runs out is remembered and passed over, so the tool
        // does not go straight back to it. One that came off needs no entry.
        if (stillOn(piece) && skipped_.size() < kMostSkipped) skipped_.emplace_back(target_);
        target_ = {};
        piece = nullptr;
    }
    if (piece == nullptr && stage_ != Stage::Cleaning) {
        float nearest = std::numeric_limits<float>::max();
        bool anyLeft = false;
        const auto consider = [&](engine::Transform& t) {
            // Set before the tests below, to tell "all that are left were skipped" from "none are
            // left".
            anyLeft = true;
            if (skipped(&t)) return;
            const std::optional<Vec2> at = view.Screen(t.Position());
            if (!at) return;
            // Measured on the screen from where the tool works now, so the next piece is the one
            // with the shortest drag.
            const float d = Length(*at - *aim);
            if (d < nearest) {
                nearest = d;
                piece = &t;
            }
        };
        if (stage_ == Stage::Chiseling && find->mud) {
            for (const auto& p : find->mud->mudPieces) {
                if (p) consider(p->GetTransform());
            }
        }
        if (stage_ == Stage::Scraping && find->outerScrapes) {
            for (const auto& p : find->outerScrapes->scrapes) {
                if (p && !p->Thrown()) consider(p->GetTransform());
            }
        }
        // The choice itself is made on the next frame; until then the goal comes from the sweep
        // below.
        if (piece == nullptr && anyLeft && !skipped_.empty())
            skipped_.clear();  // try them all again
        if (piece != nullptr) {
            target_ = piece;
            targetSince_ = gameNow_;
        }
    }
    Vec2 goal = *aim;
    // A chosen piece is the goal. Otherwise the sweep serves, for washing and for the frames of
    // the other stages that have no piece.
    if (piece != nullptr) {
        if (const std::optional<Vec2> at = view.Screen(piece->Position())) goal = *at;
    } else if (const std::optional<engine::Rect> outline = view.Outline(find->GetNode())) {
        // Rows across the find, down and up again, each pass a little off the last.
        const engine::Rect r = *outline;
        // Keeps the sweep 12% of the width and height inside the outline on every side.
        const Vec2 inset = r.Size() * 0.12f;
        const Vec2 low = r.min + inset, high = r.max - inset;
        // The first and last rows stay put, as a shift would push the last one beyond the sweep's
        // range.
        const float offset = sweepRow_ == 0 || sweepRow_ == kSweepRows
                                 ? 0.0f
                                 : kPassOffsets[static_cast<std::size_t>(sweepPass_) % 4];
        // On the second pass (offset 0.5) row 2 lies at 2.5 / 6 of the height.
        const float y = low.y + (high.y - low.y) * (static_cast<float>(sweepRow_) + offset) /
                                    static_cast<float>(kSweepRows);
        // Makes the path a zigzag. Row 0 goes to the right end; then sweepAcross_ turns false and
        // row 1 is reached on that same right side; then it is crossed to the left, and row 2 is
        // reached on the left.
        const bool right = (sweepRow_ % 2 == 0) == sweepAcross_;
        goal = {right ? high.x : low.x, y};
        // A leg ends close to its goal or after 2 s, so a corner the tool cannot reach does not
        // hold up the sweep.
        if (Length(goal - *aim) < 14.0f || gameNow_ - targetSince_ > 2.0) {
            targetSince_ = gameNow_;
            if (sweepAcross_) {
                sweepAcross_ = false;
                // At either end the direction turns and a new pass begins: from row 6 the step
                // becomes -1, and pass 1 starts at row 5, shifted to 5.5.
                if (sweepRow_ + sweepStep_ < 0 || sweepRow_ + sweepStep_ > kSweepRows) {
                    sweepStep_ = -sweepStep_;
                    ++sweepPass_;
                }
                sweepRow_ += sweepStep_;
            } else {
                sweepAcross_ = true;
            }
        }
    }

    // Takes hold near the middle of the box, at most a tenth of the screen off it, which leaves
    // room to drag in every direction.
    if (!finger_.Down()) {
        if (!Reacted(0.2f, 0.45f)) return;
        const Vec2 middle = (view.BoxMin() + view.BoxMax()) * 0.5f;
        const Vec2 jitter =
            view.Size() * Vec2(random_.Uniform(-0.1f, 0.1f), random_.Uniform(-0.1f, 0.1f));
        if (finger_.Press(InputSpot(engine, middle + jitter), sink)) {
            sightSince_ = -1.0;
            steering_.Interrupt();
            firstDrag_ = true;
        }
        return;
    }
    if (firstDrag_) {
        // The first movement of a press carries the finger past the drag threshold.
        const engine::EventSystem* events = engine::EventSystem::Find(engine);
        const float threshold = events != nullptr ? events->DragThreshold() : 0.0f;
        Vec2 way = goal - *aim;
        // With the tool already on its goal there is no direction to take, so the step goes right
        // just to start the drag.
        way = Length(way) > 0.5f ? way / Length(way) : Vec2(1.0f, 0.0f);
        finger_.MoveBy(way * (threshold + 2.0f), sink);
        // This step mostly pays for the threshold, so it is not reported to the steering through
        // Made as an ordinary move is.
        steering_.Interrupt();
        firstDrag_ = false;
        return;
    }
    // The last argument limits the step to what the finger can travel this frame at toolSpeed_.
    const Vec2 move = steering_.Next(*aim, goal, finger_.Reach(toolSpeed_));
    // Tested before moving, so the finger does not leave the box. The press in the middle follows
    // on a later frame, after a new reaction delay.
    if (!view.InBox(finger_.At() + move)) {
        // Out of room: lift, and take hold again in the middle.
        finger_.Lift(sink);
        steering_.Interrupt();
        return;
    }
    // Reports the movement MoveBy returns, not the one asked for, so the steering works from what
    // was done.
    steering_.Made(finger_.MoveBy(move, sink));
}

// --- The bath -------------------------------------------------------------------------------

void Bot::PlayBath(engine::Engine& engine, const View& view, PointerSink& sink) {
    // Lowers the find with a stroke down, waits for the arrow to reach a chosen mark, raises it
    // with a stroke up and then reads the rating. bathStep_ holds the place between frames.
    const game::Electrolyzing* bath = electrolyzing_.Get();
    if (bath == nullptr || !bath->Busy()) {
        finger_.Lift(sink);
        return;
    }
    // The green indicator is taken as the sign that the find is down in the bath.
    const bool inBath = Shown(bath->greenIndicator.Get());
    const bool out = bath->currentState == game::Electrolyzing::State::Out;
    // The arrow's way along the bar, 0 to 1.
    float arrow = 0.0f;
    if (const engine::RectTransform* rect = bath->arrowTransform.Get()) {
        const float span = bath->arrowEndPosition.x - bath->arrowStartPosition.x;
        // A bar with no width would mean dividing by about zero; the arrow then stays at 0.
        if (std::abs(span) > 1.0e-3f) {
            // With ends at -200 and 200, an arrow at 100 is 0.75 of the way.
            arrow = (rect->AnchoredPosition().x - bath->arrowStartPosition.x) / span;
        }
    }
    const Vec2 size = view.Size();
    // The stage's own state overrides the step, so once the find is out no further stroke is made.
    if (out) bathStep_ = BathStep::Out;

    switch (bathStep_) {
        case BathStep::Lower:
            if (inBath) {
                finger_.Lift(sink);
                bathStep_ = BathStep::Wait;
                // The mark is drawn once, as the find goes in. If the perfect part ran from 0.6 to
                // 0.8, it would lie between 0.64 and 0.68, early enough to leave time for the
                // stroke up. When overdoing, with the bar full at 1, it would lie between 0.86 and
                // 0.92, past the perfect part.
                const float start = bath->perfectProgress;
                const float end = game::Electrolyzing::kPerfectEnd;
                takeOutAt_ = options_.overdoBath
                                 ? end + (game::Electrolyzing::kFullProgress - end) *
                                             random_.Uniform(0.3f, 0.6f)
                                 : start + (end - start) * random_.Uniform(0.2f, 0.4f);
                break;
            }
            if (!finger_.Down()) {
                if (!Reacted(0.25f, 0.5f)) break;
                const Vec2 spot = size * Vec2(random_.Uniform(0.4f, 0.6f), 0.72f);
                if (finger_.Press(InputSpot(engine, spot), sink)) sightSince_ = -1.0;
                break;
            }
            // The stroke ended and the find is not in yet: lift and stroke again from the top. The
            // goal of 0.2 lies below this limit of 0.25, so the finger is sure to cross it.
            if (finger_.At().y < size.y * 0.25f) {
                finger_.Lift(sink);
                break;
            }
            finger_.MoveToward({finger_.At().x, size.y * 0.2f}, 600.0f, sink);
            break;
        case BathStep::Wait:
            finger_.Lift(sink);
            if (arrow >= takeOutAt_) bathStep_ = BathStep::Raise;
            break;
        case BathStep::Raise:
            // No reaction delay here, as the arrow would run on past the chosen mark meanwhile.
            if (!finger_.Down()) {
                const Vec2 spot = size * Vec2(random_.Uniform(0.4f, 0.6f), 0.3f);
                finger_.Press(InputSpot(engine, spot), sink);
                break;
            }
            // Strokes from 0.3 up past 0.8 of the height are repeated until the stage reports that
            // the find is out.
            if (finger_.At().y > size.y * 0.8f) {
                finger_.Lift(sink);
                break;
            }
            finger_.MoveToward({finger_.At().x, size.y * 0.85f}, 1400.0f, sink);
            break;
        case BathStep::Out:
            finger_.Lift(sink);
            if (const engine::Text* text = bath->feedbackText.Get()) {
                // Read only once the label has grown past half its size and holds text. Later
                // frames overwrite it, so the last text shown is the rating kept.
                if (text->GetNode().GetTransform().LocalScale().x > 0.5f &&
                    !text->GetText().empty()) {
                    road_.rating = text->GetText();
                }
            }
            break;
    }
}

// --- Selling ----------------------------------------------------------------------------------

void Bot::PlayTrading(engine::Engine& engine, const View& view, PointerSink& sink) {
    (void)view;
    const game::Trading* trading = trading_.Get();
    const game::Manager* manager = manager_.Get();
    if (trading == nullptr || manager == nullptr) return;
    // Copied on every frame, because the scene load that ends a sale can take the Manager away
    // before CompleteSale works out the price.
    road_.money = manager->money;
    if (const engine::Text* price = trading->valueText.Get();
        price != nullptr && Shown(&price->GetNode())) {
        const std::string_view line = price->GetText();
        // The opening words of the price line tell whether the buyer wanted this find. Any other
        // line leaves the answer as it was.
        if (line.starts_with(game::Trading::kCorrectItemText)) road_.wanted = true;
        if (line.starts_with(game::Trading::kWrongItemText)) road_.wanted = false;
    }
    // A held press is finished before the buttons are looked at again.
    if (finger_.Down()) {
        if (--holdFrames_ <= 0) finger_.Lift(sink);
        return;
    }
    const game::SpeechBubble* bubble = trading->speechBubble.Get();
    if (bubble == nullptr) return;
    (void)engine;
    for (std::size_t i = 0; i < bubble->buttons.size(); ++i) {
        const engine::Node* node = bubble->buttons[i].Get();
        const auto* button = node != nullptr ? node->GetComponent<engine::Button>() : nullptr;
        const auto* rect = node != nullptr ? node->GetComponent<engine::RectTransform>() : nullptr;
        // A button must have grown to its full size, so it is not pressed while it is still
        // popping up.
        const bool shown = Shown(node) && button != nullptr && button->Interactable() &&
                           rect != nullptr && node->GetTransform().LocalScale().x >= 0.999f;
        const int index = static_cast<int>(i);
        if (!shown) {
            // Once the pressed button is gone it is forgotten, so it can be pressed again when it
            // comes back for another question.
            if (pressedButton_ == index) pressedButton_ = -1;
            continue;
        }
        if (pressedButton_ == index) continue;  // pressed already; it is on its way out
        // Waiting ends the search for this frame, so the delay belongs to the first button that
        // can be pressed.
        if (!Reacted(0.3f, 0.7f)) return;
        const engine::Rect r = rect->ScreenRect();
        // Anywhere in the middle half of the button's width and height. InputSpot is not used, as
        // it would move the press off the button and onto the input panel.
        const Vec2 at = r.Center() + r.Size() * Vec2(random_.Uniform(-0.25f, 0.25f),
                                                     random_.Uniform(-0.25f, 0.25f));
        if (finger_.Press(at, sink)) {
            sightSince_ = -1.0;
            pressedButton_ = index;
            // The fraction is cut off, so draws from 2 up to just under 5 hold the press for 2, 3
            // or 4 frames.
            holdFrames_ = static_cast<int>(random_.Uniform(2.0f, 5.0f));
        }
        return;
    }
}

}  // namespace autoplay
