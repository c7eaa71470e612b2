#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/BotRandom.h"
#include "autoplay/Finger.h"
#include "autoplay/PointerSource.h"
#include "autoplay/Steering.h"
#include "autoplay/ThrowAim.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace game {
class Chiseling;
class Cleaning;
class CollectableObject;
class Electrolyzing;
class InputPanel;
class Manager;
class Progress;
class Scraping;
class Throwing;
class Trading;
}  // namespace game

namespace autoplay {

struct BotOptions {
    std::uint64_t seed = 1;    // the bot's own jitter
    std::optional<int> finds;  // stop once this many are sold; none: once the scene reloads
    bool miss = false;         // throw where no find lies, once, and stop
    bool overdoBath = false;   // take finds out of the bath after the perfect window
    // A stage that runs this long in game seconds without ending is a soft lock: the bot
    // says so and stops.
    double stuckSeconds = 240.0;
    // So many throws in a row that catch nothing: the bot cannot reach what is left, and
    // says so and stops.
    int mostMissesInARow = 12;
};

// One find sold.
struct Sale {
    std::string name;
    int price = 0;             // what the money went up by
    bool wanted = false;       // the customers asked for it (the price line said so)
    std::string rating;        // the bath's, or "-" for a find that skipped it
    std::string stages;        // the stages it went through, in order: "throw chisel wash ..."
    double gameSeconds = 0.0;  // from the press of the throw that caught it to the sale
};

// Plays the harbour as a player does: it looks at the screen (the scene projected through
// Camera::Main, interface rectangles on the screen), reads the game's state to decide,
// and acts only through its one Finger's pointer events, with a person's timing (a press
// at most every 50 ms, drags at finger speed, jitter from its own generator). It throws
// at the nearest find and learns its aim from where its throws land, taps the line in,
// steers the chisel, the nozzle and the spatula over what is left on the find while
// holding, lowers the find into the bath and takes it out in the perfect window (after it
// with overdoBath), and presses the speech bubble's buttons.
class Bot final : public PointerSource {
public:
    enum class Stage { None, Throwing, Scraping, Chiseling, Cleaning, Trading, Electrolyzing };

    explicit Bot(BotOptions options);

    void BeforeFrame(engine::Engine& engine, std::uint64_t frame, PointerSink& sink) override;
    bool Done() const override { return done_; }

    // Called at each sale, as it happens.
    std::function<void(const Sale&)> onSale;

    const std::vector<Sale>& Sales() const { return sales_; }
    int Misses() const { return misses_; }  // throws that caught nothing
    int Throws() const { return throws_; }
    // Why the bot stopped before its work was done (a soft lock), or empty.
    const std::string& Stuck() const { return stuck_; }
    // The stage the bot saw running at its last frame (None during a hand-over).
    Stage CurrentStage() const { return stage_; }
    // Game seconds from the bot's first frame to its last.
    double GameSeconds() const { return lastTime_ - firstTime_; }

    // "sold Iron key for $40 (wanted), rating Perfect, stages throw chisel wash, 63.2 s"
    static std::string SaleLine(const Sale& sale);
    // "autoplay: 10 finds sold for $345 in 702.4 s of game time, 11 throws, 1 missed"
    std::string SummaryLine() const;

private:
    struct View;
    struct Road {
        bool active = false;
        engine::Ref<game::CollectableObject> find;
        std::string name;
        std::string stages;
        std::string rating = "-";
        double started = 0.0;
        int moneyBefore = 0;
        int money = 0;
        bool wanted = false;
        bool trading = false;
    };

    void Rescan(engine::Engine& engine);
    // Camera::Main's choice among the cameras found: the active one of the highest depth.
    const engine::Camera* MainCamera() const;
    Stage Running() const;
    void Enter(Stage stage, engine::Engine& engine);
    void Finish(PointerSink& sink);
    void CompleteSale();

    void PlayThrowing(engine::Engine& engine, const View& view, PointerSink& sink);
    void PlayTool(engine::Engine& engine, const View& view, PointerSink& sink);
    void PlayBath(engine::Engine& engine, const View& view, PointerSink& sink);
    void PlayTrading(engine::Engine& engine, const View& view, PointerSink& sink);

    void ChooseThrow(engine::Engine& engine, const View& view);
    engine::Vec2 InputSpot(engine::Engine& engine, engine::Vec2 wanted) const;
    bool Reacted(float low, float high);  // a person's pause before acting on a new sight

    BotOptions options_;
    BotRandom random_;
    Finger finger_;
    Steering steering_;
    ThrowAim aim_;

    bool done_ = false;
    bool started_ = false;
    int loadsAtStart_ = 0;
    int loadsSeen_ = -1;
    engine::Ref<game::Manager> manager_;
    engine::Ref<game::InputPanel> inputPanel_;
    // The stage controllers and the scene's cameras, found once per load of the scene.
    engine::Ref<game::Throwing> throwing_;
    engine::Ref<game::Scraping> scraping_;
    engine::Ref<game::Chiseling> chiseling_;
    engine::Ref<game::Cleaning> cleaning_;
    engine::Ref<game::Trading> trading_;
    engine::Ref<game::Electrolyzing> electrolyzing_;
    std::vector<engine::Ref<engine::Camera>> cameras_;

    Stage stage_ = Stage::None;
    double now_ = 0.0;          // real seconds, for the finger
    double gameNow_ = 0.0;      // game seconds
    double stageSince_ = 0.0;   // game seconds when the running stage came up
    double sightSince_ = -1.0;  // real seconds when the current sight was first taken in
    float reaction_ = 0.0f;     // seconds to wait from that sight

    // Throwing.
    enum class ThrowStep { Wait, Swipe, Flying, Pull };
    ThrowStep throwStep_ = ThrowStep::Wait;
    engine::Vec2 swipeFrom_{0.0f};
    engine::Vec2 swipeTo_{0.0f};
    engine::Vec2 swipeMade_{0.0f};  // screen widths
    engine::Vec3 rod_{0.0f};        // where the magnet hung before the throw
    engine::Vec3 outward_{0.0f, 0.0f, 1.0f};
    engine::Vec3 rightward_{1.0f, 0.0f, 0.0f};
    float swipeSpeed_ = 1200.0f;
    double throwPressed_ = 0.0;
    bool missed_ = false;
    bool judged_ = false;  // the throw's catch (or miss) is noted
    double flightSince_ = 0.0;
    float nextTapGap_ = 0.12f;
    int holdFrames_ = 0;

    // The tools.
    engine::Ref<engine::Transform> target_;  // the piece aimed at now
    double targetSince_ = 0.0;
    std::vector<engine::Ref<engine::Transform>> skipped_;  // pieces given up on
    int sweepRow_ = 0;
    int sweepStep_ = 1;
    int sweepPass_ = 0;
    bool sweepAcross_ = true;  // going across a row (else down to the next)
    float toolSpeed_ = 900.0f;
    bool firstDrag_ = true;

    // The bath.
    enum class BathStep { Lower, Wait, Raise, Out };
    BathStep bathStep_ = BathStep::Lower;
    float takeOutAt_ = 0.7f;

    // Selling.
    int pressedButton_ = -1;  // the bubble's button last pressed, until it goes

    Road road_;
    std::vector<Sale> sales_;
    int misses_ = 0;
    int missesInARow_ = 0;
    int throws_ = 0;
    std::string stuck_;
    double firstTime_ = 0.0;
    double lastTime_ = 0.0;
};

const char* ToString(Bot::Stage stage);

}  // namespace autoplay
