#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFixture.h"

namespace engine::test {
namespace {

// A full-screen backdrop and a 200 x 200 box from (100, 100) drawn over it.
struct Routing : UiFixture {
    Node& back = Backdrop("back");
    Node& front = Target("front", {100, 100}, {200, 200});
    Recorder& frontRecorder = Get<Recorder>(front);
    Recorder& backRecorder = Get<Recorder>(back);
};

TEST_F(Routing, TheTopmostImageUnderThePointerGetsTheDown) {
    DownNow({150, 150});
    UpNow({150, 150});
    DownNow({500, 500});
    UpNow({500, 500});
    EXPECT_EQ(TakeJournal(), (Journal{"front:down", "front:up", "back:down", "back:up"}));

    // Hierarchy order decides, not creation order: moving the backdrop to the end of
    // the canvas draws it last, over the box.
    back.GetTransform().SetParent(nullptr);
    back.GetTransform().SetParent(&canvasNode->GetTransform());
    DownNow({150, 150});
    UpNow({150, 150});
    EXPECT_EQ(TakeJournal(), (Journal{"back:down", "back:up"}));
}

TEST_F(Routing, CanvasesStackBySortOrderThenByArrival) {
    Node& overlayNode = engine.GetScene().CreateNode("overlay canvas");
    Canvas& overlay = overlayNode.AddComponent<Canvas>();
    overlay.SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
    Target("overlay", {0, 0}, {400, 400}, &overlayNode);

    const auto whoGetsTheDown = [&] {
        DownNow({150, 150});
        UpNow({150, 150});
        Journal j = TakeJournal();
        return j.empty() ? std::string("none") : j.front();
    };
    EXPECT_EQ(whoGetsTheDown(), "overlay:down");  // same order: the later canvas is on top
    overlay.SetSortOrder(-1);
    EXPECT_EQ(whoGetsTheDown(), "front:down");
    canvas->SetSortOrder(-2);
    EXPECT_EQ(whoGetsTheDown(), "overlay:down");
    overlay.SetEnabled(false);  // a disabled canvas catches nothing
    EXPECT_EQ(whoGetsTheDown(), "front:down");
}

TEST_F(Routing, DragsBeginAtTheThresholdAndFollowEveryMoveAfter) {
    DownNow({150, 150});
    MoveNow({155, 150});
    MoveNow({159, 150});  // 9 pixels away: still a press
    EXPECT_EQ(TakeJournal(), (Journal{"front:down"}));

    MoveNow({160, 150});  // 10 pixels away: the first drag, moved since the press
    MoveNow({161, 152});
    MoveNow({161, 152});  // no movement, no drag
    Move({158, 151});     // several moves in one frame each count
    Move({158, 149});
    Frame();
    UpNow({158, 149});
    EXPECT_EQ(TakeJournal(),
              (Journal{"front:drag", "front:drag", "front:drag", "front:drag", "front:up"}));

    const auto& r = frontRecorder.records;
    ASSERT_EQ(r.size(), 6u);
    const Vec2 deltas[] = {{10, 0}, {1, 2}, {-3, -1}, {0, -2}};
    for (int i = 0; i < 4; ++i) {
        const PointerEventData& drag = r[static_cast<std::size_t>(i) + 1];
        EXPECT_EQ(drag.delta, deltas[i]) << "drag " << i;
        EXPECT_TRUE(drag.dragging);
        EXPECT_EQ(drag.pressPosition, Vec2(150, 150));
    }
    EXPECT_EQ(r[4].position, Vec2(158, 149));
    EXPECT_EQ(r[5].delta, Vec2(0, 0));

    // Moving back inside the threshold after a drag has begun still drags.
    DownNow({150, 150});
    MoveNow({170, 150});
    MoveNow({151, 150});
    UpNow({151, 150});
    EXPECT_EQ(TakeJournal(), (Journal{"front:down", "front:drag", "front:drag", "front:up"}));
}

TEST_F(Routing, TheThresholdIsTunable) {
    EventSystem& events = EventSystem::Of(engine);
    EXPECT_EQ(events.DragThreshold(), 10.0f);
    events.SetDragThreshold(0.0f);
    DownNow({150, 150});
    MoveNow({151, 150});
    events.SetDragThreshold(-5.0f);
    EXPECT_EQ(events.DragThreshold(), 0.0f);
    UpNow({151, 150});
    EXPECT_EQ(TakeJournal(), (Journal{"front:down", "front:drag", "front:up"}));
}

TEST_F(Routing, DragsAndTheUpGoToThePressedImageAfterThePointerLeavesIt) {
    DownNow({150, 150});
    MoveNow({800, 800});  // over the backdrop now
    MoveNow({810, 790});
    UpNow({810, 790});
    EXPECT_EQ(TakeJournal(), (Journal{"front:down", "front:drag", "front:drag", "front:up"}));
    ASSERT_EQ(frontRecorder.records.size(), 4u);
    EXPECT_EQ(frontRecorder.records[1].delta, Vec2(650, 650));
    EXPECT_EQ(frontRecorder.records[2].delta, Vec2(10, -10));
    EXPECT_EQ(frontRecorder.records[3].position, Vec2(810, 790));
    EXPECT_TRUE(backRecorder.records.empty());
}

TEST_F(Routing, ATapWithoutMovementGivesDownAndUpOnly) {
    Down({150, 150});
    Up({150, 150});
    Frame();
    EXPECT_EQ(TakeJournal(), (Journal{"front:down", "front:up"}));
}

TEST_F(Routing, AnUpAtANewPlaceCountsAsAMoveThere) {
    DownNow({150, 150});
    UpNow({180, 150});
    DownNow({150, 150});
    UpNow({155, 150});  // within the threshold: no drag
    EXPECT_EQ(TakeJournal(),
              (Journal{"front:down", "front:drag", "front:up", "front:down", "front:up"}));
    EXPECT_EQ(frontRecorder.records[1].delta, Vec2(30, 0));
}

TEST_F(Routing, AnImageThatDoesNotCatchGetsNothingAndTheOneBelowDoes) {
    struct Case {
        const char* what;
        void (*apply)(Node& front);
        void (*undo)(Node& front);
    };
    const Case cases[] = {
        {"image disabled", [](Node& n) { Get<Image>(n).SetEnabled(false); },
         [](Node& n) { Get<Image>(n).SetEnabled(true); }},
        {"node hidden", [](Node& n) { n.SetActive(false); }, [](Node& n) { n.SetActive(true); }},
        {"not a raycast target", [](Node& n) { Get<Image>(n).SetRaycastTarget(false); },
         [](Node& n) { Get<Image>(n).SetRaycastTarget(true); }},
    };
    for (const Case& c : cases) {
        c.apply(front);
        DownNow({150, 150});
        MoveNow({170, 150});
        UpNow({170, 150});
        EXPECT_EQ(TakeJournal(), (Journal{"back:down", "back:drag", "back:up"})) << c.what;
        c.undo(front);
        DownNow({150, 150});
        UpNow({150, 150});
        EXPECT_EQ(TakeJournal(), (Journal{"front:down", "front:up"})) << c.what << " undone";
    }

    // A hidden parent hides the image too; with nothing below, nobody gets anything.
    Node& parent = Box("parent", {600, 600}, {300, 300});
    Target("child", {0, 0}, {100, 100}, &parent);
    Get<Image>(back).SetEnabled(false);
    parent.SetActive(false);
    DownNow({650, 650});
    UpNow({650, 650});
    EXPECT_EQ(TakeJournal(), Journal{});
    parent.SetActive(true);
    DownNow({650, 650});
    UpNow({650, 650});
    EXPECT_EQ(TakeJournal(), (Journal{"child:down", "child:up"}));
}

TEST_F(Routing, APressEndsSilentlyWhenItsImageStopsCatching) {
    DownNow({150, 150});
    MoveNow({170, 150});
    Get<Image>(front).SetEnabled(false);
    MoveNow({180, 150});
    Get<Image>(front).SetEnabled(true);
    MoveNow({190, 150});
    UpNow({190, 150});
    EXPECT_EQ(TakeJournal(), (Journal{"front:down", "front:drag"}));

    // Destroyed in the middle of a press: nothing more, and nothing reaches freed memory.
    DownNow({150, 150});
    front.Destroy();
    Frame();  // carried out at the end of this frame
    MoveNow({170, 150});
    MoveNow({180, 150});
    UpNow({180, 150});
    EXPECT_EQ(TakeJournal(), (Journal{"front:down"}));
    DownNow({150, 150});
    UpNow({150, 150});
    EXPECT_EQ(TakeJournal(), (Journal{"back:down", "back:up"}));
}

TEST_F(Routing, EventsBubbleToTheNearestAncestorWithAnEnabledHandler) {
    Node& panel = Box("panel", {500, 500}, {400, 400});
    panel.AddComponent<Recorder>(journal, "panel");
    Node& middle = Box("middle", {0, 0}, {300, 300}, &panel);
    Node& leaf = Box("leaf", {0, 0}, {100, 100}, &middle);
    leaf.AddComponent<Image>();
    Recorder& leafRecorder = leaf.AddComponent<Recorder>(journal, "leaf");
    leafRecorder.SetEnabled(false);

    DownNow({550, 550});
    MoveNow({600, 600});
    UpNow({600, 600});
    EXPECT_EQ(TakeJournal(), (Journal{"panel:down", "panel:drag", "panel:up"}));
    // The record names the image that was hit and the node that received.
    ASSERT_FALSE(Get<Recorder>(panel).records.empty());
    const PointerEventData& down = Get<Recorder>(panel).records[0];
    EXPECT_EQ(down.pressImage, &Get<Image>(leaf));
    EXPECT_EQ(down.receiver, &panel);

    leafRecorder.SetEnabled(true);  // the hit node's own handler comes first
    DownNow({550, 550});
    UpNow({550, 550});
    EXPECT_EQ(TakeJournal(), (Journal{"leaf:down", "leaf:up"}));
}

TEST_F(Routing, EveryEnabledHandlerOnTheReceivingNodeGetsEachEvent) {
    Recorder& second = front.AddComponent<Recorder>(journal, "second");
    DownNow({150, 150});
    second.SetEnabled(false);
    UpNow({150, 150});
    EXPECT_EQ(TakeJournal(), (Journal{"front:down", "second:down", "front:up"}));
}

TEST_F(Routing, PositionsArePixelsOnAScaledCanvas) {
    // Laid out for 1080 x 1920, shown on a screen half as big: the box covers pixels
    // (50, 50) to (150, 150).
    canvas->SetScaleMode(Canvas::ScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({1080, 1920});
    engine.SetScreenSize(540, 960);
    DownNow({120, 120});
    UpNow({120, 120});
    DownNow({200, 200});
    UpNow({200, 200});
    EXPECT_EQ(TakeJournal(), (Journal{"front:down", "front:up", "back:down", "back:up"}));
}

TEST_F(Routing, OnePressAtATime) {
    Down({150, 150}, 0, 1);
    Down({500, 500}, 0, 2);  // a second finger: ignored
    Move({520, 500}, 2);
    Up({500, 500}, 0, 2);
    Move({170, 150}, 1);
    Up({170, 150}, 0, 1);
    Frame();
    EXPECT_EQ(TakeJournal(), (Journal{"front:down", "front:drag", "front:up"}));

    // The mouse: the right button going up does not release a left press.
    Down({150, 150}, 0);
    Up({150, 150}, 1);
    Frame();
    EXPECT_EQ(TakeJournal(), (Journal{"front:down"}));
    // A lost up: the held pointer going down again releases the old press first.
    DownNow({500, 500});
    UpNow({500, 500});
    EXPECT_EQ(TakeJournal(), (Journal{"front:up", "back:down", "back:up"}));
}

TEST_F(Routing, APressOnNothingIsIgnoredToItsEnd) {
    Get<Image>(back).SetEnabled(false);
    DownNow({800, 800});
    Get<Image>(back).SetEnabled(true);
    MoveNow({150, 150});
    UpNow({150, 150});
    EXPECT_EQ(TakeJournal(), Journal{});
    EXPECT_FALSE(EventSystem::Of(engine).Pressing());
}

TEST_F(Routing, ClickCountsQuickPressesOnTheSameImage) {
    const auto pressAndCount = [&](Vec2 p) {
        DownNow(p);
        UpNow(p);
        return frontRecorder.records.empty() ? 0 : frontRecorder.records.back().clickCount;
    };
    EXPECT_EQ(pressAndCount({150, 150}), 1);
    EXPECT_EQ(pressAndCount({150, 150}), 2);  // 2 frames later
    EXPECT_EQ(pressAndCount({160, 160}), 3);
    engine.SetTimeScale(0.0f);  // unscaled time counts: a paused game still double taps
    for (int i = 0; i < 24; ++i) Frame();
    EXPECT_EQ(pressAndCount({150, 150}), 1);
    EXPECT_NEAR(frontRecorder.records.back().clickTime, engine.GetTime().unscaledTime - kFrame,
                1e-6);
    DownNow({500, 500});  // another image breaks the run
    UpNow({500, 500});
    EXPECT_EQ(pressAndCount({150, 150}), 1);
}

TEST_F(Routing, HandlersMayChangeTheInterfaceWhileEventsAreRouted) {
    // The box hides itself when pressed; the next press of the same frame finds the
    // backdrop beneath it.
    class HideOnDown : public Component, public PointerHandler {
    public:
        void OnPointerDown(const PointerEventData&) override { GetNode().SetActive(false); }
    };
    front.AddComponent<HideOnDown>();
    Down({150, 150});
    Up({150, 150});
    Down({150, 150});
    Up({150, 150});
    Frame();
    EXPECT_EQ(TakeJournal(), (Journal{"front:down", "back:down", "back:up"}));
}

TEST_F(Routing, TheDrawOrderIsNotRebuiltWhileNothingChanges) {
    UiRegistry& ui = EventSystem::Of(engine).Ui();
    DownNow({150, 150});
    const std::uint64_t built = ui.RebuildCount();
    for (int i = 0; i < 30; ++i) {
        MoveNow({150.0f + static_cast<float>(i), 150});
        Get<Image>(front).SetColor({1, 0, 0, 0.5f});
        front.GetTransform().SetLocalScale({1, 1, 1});
    }
    UpNow({180, 150});
    DownNow({150, 150});
    UpNow({150, 150});
    EXPECT_EQ(ui.RebuildCount(), built);
    front.SetActive(false);
    DownNow({150, 150});
    EXPECT_EQ(ui.RebuildCount(), built + 1);
}

TEST_F(Routing, ASceneLoadForgetsTheHeldPress) {
    engine.RegisterScene(0, [](Scene&) {});
    DownNow({150, 150});
    engine.LoadScene(0);
    MoveNow({200, 200});
    UpNow({200, 200});
    EXPECT_EQ(TakeJournal(), (Journal{"front:down"}));
    EXPECT_FALSE(EventSystem::Of(engine).Pressing());
}

// A handler that throws on the down, before the recorder beside it.
class Jammed : public Component, public PointerHandler {
public:
    void OnPointerDown(const PointerEventData&) override { throw std::runtime_error("jammed"); }
};

TEST_F(Routing, AHandlerThatThrowsIsAFaultAndThePressGoesOn) {
    auto sink = std::make_unique<RecordingLogSink>();
    const RecordingLogSink& log = *sink;
    engine.Log().SetSink(std::move(sink));
    Node& panel = Box("panel", {500, 500}, {100, 100});
    panel.AddComponent<Image>();
    panel.AddComponent<Jammed>();
    panel.AddComponent<Recorder>(journal, "panel");
    Frame();
    DownNow({550, 550});
    MoveNow({550, 590});
    UpNow({550, 590});
    EXPECT_EQ(TakeJournal(), (Journal{"panel:down", "panel:drag", "panel:up"}));
    EXPECT_EQ(engine.FaultCount(), 1u);
    EXPECT_TRUE(
        log.Contains("fault in OnPointerDown of canvas/panel (engine::test::(anonymous "
                     "namespace)::Jammed): jammed"));
}

// A handler made during the frame's physics steps, after their start passes, starts
// before its first pointer hook.
TEST_F(Routing, AHandlerMadeSinceTheLastStartPassStartsBeforeItsFirstPointerHook) {
    class Starter : public Component, public PointerHandler {
    public:
        explicit Starter(Journal& j) : journal(j) {}
        Journal& journal;
        void OnStart() override { journal.push_back("late:start"); }
        void OnPointerDown(const PointerEventData&) override { journal.push_back("late:down"); }
    };
    class Maker : public Component {
    public:
        Journal* journal = nullptr;
        Node* target = nullptr;
        void OnFixedUpdate() override {
            if (target != nullptr) target->AddComponent<Starter>(*journal);
            target = nullptr;
        }
    };
    Maker& maker = engine.GetScene().CreateNode("maker").AddComponent<Maker>();
    maker.journal = &journal;
    maker.target = &front;
    Frame();
    Down({150, 150});
    engine.Step(0.02f);  // one physics step: the handler comes after its start pass
    EXPECT_EQ(TakeJournal(), (Journal{"front:down", "late:start", "late:down"}));
}

// Buttons.

class Shop : public Component {
public:
    int sold = 0;
    void Sell() { ++sold; }
    void Refuse() { throw std::runtime_error("no customer"); }
};

struct Buttons : UiFixture {
    Node& back = Backdrop("back");
    Node& buttonNode = Target("button", {100, 100}, {200, 100});
    Button& button = buttonNode.AddComponent<Button>();
    Node& label = Box("label", {10, 10}, {180, 80}, &buttonNode);
    Shop& shop = engine.GetScene().CreateNode("shop").AddComponent<Shop>();

    Buttons() {
        label.AddComponent<Text>().SetText("SELL");
        Node& icon = Box("icon", {150, 20}, {40, 40}, &buttonNode);
        icon.AddComponent<Image>();  // a child image leads to the button too
        button.AddListener(Ref<Shop>(shop), &Shop::Sell);
    }
    void Tap(Vec2 down, Vec2 up) {
        DownNow(down);
        UpNow(up);
    }
};

TEST_F(Buttons, DownAndUpOverTheButtonClicksItOnce) {
    Tap({150, 150}, {150, 150});
    EXPECT_EQ(shop.sold, 1);
    Tap({160, 130}, {280, 190});  // moved, but still over the button
    EXPECT_EQ(shop.sold, 2);
    Tap({260, 130}, {260, 130});  // on the child image
    EXPECT_EQ(shop.sold, 3);
    EXPECT_EQ(button.TargetGraphic(), &Get<Image>(buttonNode));
    // The button's own node still gets the pointer events.
    EXPECT_EQ(TakeJournal(), (Journal{"button:down", "button:up", "button:down", "button:drag",
                                      "button:up", "button:down", "button:up"}));
}

TEST_F(Buttons, NoClickUnlessTheButtonIsUnderThePointerAtDownAndUp) {
    struct Case {
        const char* what;
        Vec2 down;
        Vec2 up;
    };
    const Case cases[] = {
        {"released elsewhere", {150, 150}, {600, 600}},
        {"pressed elsewhere", {600, 600}, {150, 150}},
        {"released just past its edge", {150, 150}, {301, 150}},
    };
    for (const Case& c : cases) {
        Tap(c.down, c.up);
        EXPECT_EQ(shop.sold, 0) << c.what;
    }
    // Leaving and coming back before the release still clicks.
    DownNow({150, 150});
    MoveNow({700, 700});
    MoveNow({150, 150});
    UpNow({150, 150});
    EXPECT_EQ(shop.sold, 1);
}

TEST_F(Buttons, ANonInteractableButtonCatchesThePointerButNeverClicks) {
    button.SetInteractable(false);
    Tap({150, 150}, {150, 150});
    EXPECT_EQ(shop.sold, 0);
    EXPECT_EQ(TakeJournal(), (Journal{"button:down", "button:up"}));  // not passed below
    EXPECT_FALSE(button.Click());

    button.SetInteractable(true);
    button.SetEnabled(false);  // a disabled button does not click either
    Tap({150, 150}, {150, 150});
    EXPECT_EQ(shop.sold, 0);
    button.SetEnabled(true);
    Tap({150, 150}, {150, 150});
    EXPECT_EQ(shop.sold, 1);
}

TEST_F(Buttons, ListenersRunInOrderAndMayChangeTheListDuringAClick) {
    Journal calls;
    Button::ListenerId second = 0;
    button.AddListener([&] {
        calls.push_back("first");
        button.RemoveListener(second);  // removed before its turn: not called
        button.AddListener([&] { calls.push_back("added"); });
    });
    second = button.AddListener([&] { calls.push_back("second"); });
    button.AddListener([&] { calls.push_back("third"); });
    Tap({150, 150}, {150, 150});
    EXPECT_EQ(calls, (Journal{"first", "third"}));
    EXPECT_EQ(shop.sold, 1);
    EXPECT_FALSE(button.RemoveListener(second));
    EXPECT_FALSE(button.RemoveListener(9999));
    calls.clear();
    button.RemoveAllListeners();
    Tap({150, 150}, {150, 150});
    EXPECT_EQ(calls, Journal{});
    EXPECT_EQ(button.ListenerCount(), 0u);
}

TEST_F(Buttons, AListenerThatThrowsIsAFaultAndTheOthersStillRun) {
    auto sink = std::make_unique<RecordingLogSink>();
    const RecordingLogSink& log = *sink;
    engine.Log().SetSink(std::move(sink));
    button.AddListener(Ref<Shop>(shop), &Shop::Refuse);
    button.AddListener([] { throw std::runtime_error("plain"); });
    button.AddListener(Ref<Shop>(shop), &Shop::Sell);
    Tap({150, 150}, {150, 150});
    EXPECT_EQ(shop.sold, 2);
    EXPECT_EQ(engine.FaultCount(), 2u);
    // Named by the component it calls, or by the button for a plain function.
    EXPECT_TRUE(
        log.Contains("fault in click listener of shop (engine::test::(anonymous namespace)::Shop): "
                     "no customer"));
    EXPECT_TRUE(log.Contains("fault in click listener of canvas/button (engine::Button): plain"));
    EXPECT_TRUE(button.Click());  // by hand: the same
    EXPECT_EQ(shop.sold, 4);
    EXPECT_EQ(engine.FaultCount(), 4u);
}

TEST_F(Buttons, AListenerOfADestroyedComponentDoesNothing) {
    shop.GetNode().Destroy();
    Frame();
    Tap({150, 150}, {150, 150});
    EXPECT_EQ(button.ListenerCount(), 1u);
}

}  // namespace
}  // namespace engine::test
