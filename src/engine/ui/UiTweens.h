#pragma once

#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Graphic;
class Image;

// Tweens of user-interface graphics. The graphic is each tween's target: Kill on it
// stops them, and its destruction ends them quietly. Each reads its start value when
// it begins running; durations are seconds, the ease the tween engine's default unless
// set on the handle.
namespace tweens {

// Alpha of an image's or label's colour to `alpha`; red, green and blue are left as
// they are at every update (another tween may move them meanwhile).
TweenHandle Fade(Graphic& graphic, float alpha, float duration);
// The whole colour to `to`, per channel (back eases overshoot the channels).
TweenHandle FadeColor(Graphic& graphic, Color to, float duration);
// An image's fill amount to `amount`, which is first clamped to [0, 1]; the values on
// the way stay within [0, 1] too (the image holds them there).
TweenHandle Fill(Image& image, float amount, float duration);

}  // namespace tweens
}  // namespace engine
