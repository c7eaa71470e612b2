#pragma once

#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace game {

// The speech bubble above the customer at the counter: a text label and three answer
// buttons (0 asks for selling, 1 for accepting, 2 for confirming), popped in and out
// with scale tweens of the bubble's own transform and of the buttons. A hidden bubble has
// scale 0 and every button hidden. The trading stage writes the text and starts the two
// sequences by name ("ShowSpeech", "HideSpeech"), never waiting for them.
//
// A hide that starts stops a show still running and ends its tweens, and makes every
// button not interactable, so a press while the buttons shrink away clicks nothing and
// no two tweens fight over a button or the bubble; a show that finds a hide still
// running stops it and leaves every button hidden at scale 0, as the hide would have,
// and makes only the button it shows interactable again.
class SpeechBubble final : public engine::Component {
public:
    engine::Ref<engine::Text> text;                  // the customer's words
    std::vector<engine::Ref<engine::Node>> buttons;  // the three answer buttons

    // The customer's blip voice, then grows the bubble to scale 1 over 0.2 s (out back)
    // and waits; then pops button `value` in from scale 0 to 1 over 0.33 s (out back),
    // without waiting. The text is left as it is. A value that names no button only
    // grows the bubble.
    engine::Routine ShowSpeech(int value);
    // Shrinks the three buttons to 0 over 0.2 s each (in back) and waits for button 2's
    // tween; then hides the three and shrinks the bubble to 0 over 0.33 s (in back),
    // without waiting. Hidden buttons shrink as well.
    engine::Routine HideSpeech();

    // Start the sequences under their names.
    void StartShowSpeech(int value);
    void StartHideSpeech();

    static constexpr float kBubbleGrowSeconds = 0.2f;
    static constexpr float kButtonPopSeconds = 0.33f;
    static constexpr float kButtonShrinkSeconds = 0.2f;
    static constexpr float kBubbleShrinkSeconds = 0.33f;
};

}  // namespace game
