#pragma once

#include <string>
#include <vector>

#include "game/GameFixture.h"

namespace engine {
class Scene;
}

namespace game {
class Manager;
class SpeechBubble;
class Trading;
}  // namespace game

namespace game::test {

// The five customer lines of a find in the trading scene: "<name> 0" ... "<name> 4".
std::vector<std::string> MessagesOf(const std::string& findName);

// Adds the trading stage to a fixture scene (call it from SceneSetup::extra): a real
// Trading at Manager.progresses[4] with its hidden scenery ("Trading content", a spinning
// "Platform" holding the find's table), two customers ("Customer A" at (0, 0, 2) and
// "Customer B" at (3, 0, 5), each with an Animator that has the states "Idle1" and
// "Idle2", three heads, two eyes and four sweaters), the speech bubble ("Bubble", scale 0,
// on top of the interface, with a text and the buttons "Sell button", "Accept button" and
// "Sure button" bound to Sell, Accept and Sure), the trade panel with its price line, and
// five customer lines on every find.
void AddTrading(engine::Scene& scene, Manager* manager);

// A fixture setup whose finds go from the throwing stage (a FixtureStage) straight to
// the trading stage: lists {0, 2, 3, 4} with the two middle entries disabled. The finds
// are worth `values` (one find per value, named "Find 0", "Find 1", ...).
SceneSetup TradingSetup(std::vector<int> values = {7, 7});

Trading& TradingOf(GameFixture& game);
SpeechBubble& BubbleOf(GameFixture& game);
engine::Node& ButtonOf(GameFixture& game, int index);

// Queues a press (down and up in the middle of the button's rectangle on screen) for the
// next frame and steps that frame. Whatever the pointer hits there gets the press.
void PressButton(GameFixture& game, int index);

// Steps frames until the trading stage waits for `button` and that button is fully
// popped in (at most `limitSeconds`); fails the test when it never does.
void StepUntilAwaiting(GameFixture& game, int button, float limitSeconds = 5.0f);

}  // namespace game::test
