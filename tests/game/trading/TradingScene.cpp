/*
 * Builds the trading stage of a fixture scene in code and gives tests the means to play it.
 * TradingSetup stores AddTrading as the setup's extra step, so the stage is put together with the
 * scene and lands in progresses[4]. TradingOf, BubbleOf and ButtonOf then reach it from there on
 * each call, and PressButton and StepUntilAwaiting drive it frame by frame. The scene must already
 * hold a node named "Canvas" and the finds when AddTrading runs, since it hangs the interface
 * under the first and gives lines to the second.
 */
#include "game/trading/TradingScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/Manager.h"
#include "game/trading/Customer.h"
#include "game/trading/SpeechBubble.h"
#include "game/trading/Trading.h"

namespace game::test {
namespace {

// Each call builds a new controller, so the two customers never share one.
engine::AnimatorControllerPtr CustomerController() {
    auto controller = std::make_shared<engine::AnimatorController>("Customer");
    controller->AddState("Idle1", std::make_shared<engine::AnimationClip>("Idle1", 2.0f, true));
    controller->AddState("Idle2", std::make_shared<engine::AnimationClip>("Idle2", 3.0f, true));
    return controller;
}

// The position is local to the parent. With "Trading content" as parent, these are the spots that
// tests compare with LocalPosition.
Customer& MakeCustomer(engine::Scene& scene, const std::string& name, engine::Transform& parent,
                       engine::Vec3 position) {
    engine::Node& node = scene.CreateNode(name, &parent);
    node.GetTransform().SetLocalPosition(position);
    node.AddComponent<engine::Animator>().SetController(CustomerController());
    auto& customer = node.AddComponent<Customer>();
    // Adds child nodes named after the customer, the kind and an index, such as "Customer A head
    // 0", and appends them to the given list. None is switched off here, so a fresh customer
    // starts with every variant active.
    const auto variants = [&](const char* kind, int count,
                              std::vector<engine::Ref<engine::Node>>& out) {
        for (int i = 0; i < count; ++i) {
            out.emplace_back(scene.CreateNode(name + " " + kind + " " + std::to_string(i),
                                              &node.GetTransform()));
        }
    };
    variants("head", 3, customer.headObjects);
    variants("eye", 2, customer.eyeObjects);
    variants("sweater", 4, customer.sweaterObjects);
    return customer;
}

// Both anchors are the same point of the parent, (0.5, 0.5), so rectangles under one parent share
// one origin and their positions can be compared directly.
engine::RectTransform& Rect(engine::Node& node, engine::Vec2 position, engine::Vec2 size) {
    auto& rect = node.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

}  // namespace

// The text carries both the find and the message index, so one string check proves both choices:
// "Find 1 4" can only be message 4 of Find 1.
std::vector<std::string> MessagesOf(const std::string& findName) {
    std::vector<std::string> lines;
    for (int i = 0; i < 5; ++i) lines.push_back(findName + " " + std::to_string(i));
    return lines;
}

// The manager may be null; the stage is then built but not registered anywhere.
void AddTrading(engine::Scene& scene, Manager* manager) {
    engine::Node& node = scene.CreateNode("Trading");
    auto& trading = node.AddComponent<Trading>();
    engine::Node& content = scene.CreateNode("Trading content");
    // The platform and both customers hang under this node, so they stay inactive in the hierarchy
    // until it is switched on.
    content.SetActive(false);
    trading.sceneParent = content;
    engine::Node& platform = scene.CreateNode("Platform", &content.GetTransform());
    platform.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    trading.platformTransform = platform.GetTransform();
    trading.objectParent =
        scene.CreateNode("Platform top", &platform.GetTransform()).GetTransform();
    trading.customers.emplace_back(
        MakeCustomer(scene, "Customer A", content.GetTransform(), {0.0f, 0.0f, 2.0f}));
    trading.customers.emplace_back(
        MakeCustomer(scene, "Customer B", content.GetTransform(), {3.0f, 0.0f, 5.0f}));

    // ADD_FAILURE only records the failure and lets the code run on, so the abort is what keeps
    // the null canvas from being used below.
    engine::Node* canvas = scene.FindNode("Canvas");
    if (canvas == nullptr) {
        ADD_FAILURE() << "the fixture scene has no Canvas";
        std::abort();
    }
    engine::Node& panel = scene.CreateNode("TradePanel", &canvas->GetTransform());
    Rect(panel, {0.0f, -600.0f}, {800.0f, 200.0f});
    panel.SetActive(false);
    trading.tradePanel = panel;
    engine::Node& price = scene.CreateNode("Value text", &panel.GetTransform());
    Rect(price, {0.0f, 0.0f}, {800.0f, 200.0f});
    trading.valueText = price.AddComponent<engine::Text>();

    engine::Node& bubbleNode = scene.CreateNode("Bubble", &canvas->GetTransform());
    Rect(bubbleNode, {0.0f, 300.0f}, {700.0f, 400.0f});
    // The bubble starts at scale zero, which flattens its text and buttons too, whatever their own
    // scale says.
    bubbleNode.GetTransform().SetLocalScale(engine::Vec3(0.0f));
    auto& bubble = bubbleNode.AddComponent<SpeechBubble>();
    engine::Node& words = scene.CreateNode("Bubble text", &bubbleNode.GetTransform());
    Rect(words, {0.0f, 60.0f}, {600.0f, 200.0f});
    bubble.text = words.AddComponent<engine::Text>();
    const engine::Ref<Trading> stage = trading;
    const char* names[] = {"Sell button", "Accept button", "Sure button"};
    // The two arrays run in parallel: names[i] is bound to presses[i]. The same order becomes the
    // index in bubble.buttons, which tests use as 0 for Sell, 1 for Accept and 2 for Sure, so both
    // arrays must be reordered together.
    void (Trading::*presses[])() = {&Trading::Sell, &Trading::Accept, &Trading::Sure};
    for (int i = 0; i < 3; ++i) {
        engine::Node& button = scene.CreateNode(names[i], &bubbleNode.GetTransform());
        // The centres come out at x = -220, 0 and 220. With a width of 200 that leaves 20 units
        // between neighbours, so a press at one button's centre cannot land on another.
        Rect(button, {-220.0f + 220.0f * static_cast<float>(i), -120.0f}, {200.0f, 100.0f});
        button.AddComponent<engine::Image>();
        button.AddComponent<engine::Button>().AddListener(stage, presses[i]);
        button.SetActive(false);
        bubble.buttons.emplace_back(button);
    }
    trading.speechBubble = bubble;

    // Only an existing slot is filled; the list is never grown. With four entries or fewer the
    // stage stays unregistered and TradingOf's at(4) throws.
    if (manager != nullptr && manager->progresses.size() > 4) manager->progresses[4] = trading;
    for (CollectableObject* find : scene.FindAll<CollectableObject>(true)) {
        find->customerMessages = MessagesOf(find->GetNode().Name());
    }
}

SceneSetup TradingSetup(std::vector<int> values) {
    SceneSetup setup;
    // The setup's own finds are dropped so that there are exactly as many finds as values.
    setup.finds.clear();
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The first and last list entries are enabled, so a find goes from stage index 0 to stage
        // index 4, the slot AddTrading fills.
        setup.finds.emplace_back("Find " + std::to_string(i), std::vector<int>{0, 2, 3, 4},
                                 std::vector<bool>{true, false, false, true}, values[i]);
    }
    setup.extra = [](engine::Scene& scene, Manager* manager) { AddTrading(scene, manager); };
    return setup;
}

// The stage is looked up anew on each call. A reference kept from before a scene reload would
// belong to the old scene, so ask again after one.
Trading& TradingOf(GameFixture& game) {
    auto* trading = dynamic_cast<Trading*>(game.GetManager().progresses.at(4).Get());
    if (trading == nullptr) {
        ADD_FAILURE() << "progresses[4] is not a Trading";
        std::abort();
    }
    return *trading;
}

SpeechBubble& BubbleOf(GameFixture& game) {
    return *TradingOf(game).speechBubble;
}

// A negative index turns into a huge unsigned one, so at() throws for it just as for an index past
// the end.
engine::Node& ButtonOf(GameFixture& game, int index) {
    return *BubbleOf(game).buttons.at(static_cast<std::size_t>(index));
}

// The press goes by screen position, with no check that the button is shown. Tests rely on this to
// press again while a button is going away.
void PressButton(GameFixture& game, int index) {
    const engine::Node& button = ButtonOf(game, index);
    const auto* rect = button.GetComponent<engine::RectTransform>();
    const engine::Vec2 centre = rect->ScreenRect().Center();
    game.Down(centre);
    game.Up(centre);
    game.Step();
}

void StepUntilAwaiting(GameFixture& game, int button, float limitSeconds) {
    // The division is cut to whole frames, so a limit shorter than one frame checks nothing and
    // fails at once.
    const int frames = static_cast<int>(limitSeconds / kFrame);
    for (int i = 0; i < frames; ++i) {
        const engine::Node& node = ButtonOf(game, button);
        // Waiting alone is not enough, because the stage may await a button before it shows. The
        // scale must be exactly 1 and no tween may be running, since a tween could pass through 1
        // on its way. The test comes before the step, so nothing advances when all this already
        // holds.
        if (TradingOf(game).AwaitedButton() == button && node.ActiveInHierarchy() &&
            node.GetTransform().LocalScale().x == 1.0f &&
            !game.engine.Tweens().IsTweening(node.GetTransform())) {
            return;
        }
        game.Step();
    }
    // This does not stop the caller; its later checks still run and may fail as well.
    ADD_FAILURE() << "the trading stage never waited for button " << button;
}

}  // namespace game::test
