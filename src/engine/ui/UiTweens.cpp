/*
 * Builds tweens by giving the tween engine a getter, a setter, an end value and an interpolation.
 * The lambdas capture a Ref by value instead of the caller's reference, because they run after the
 * function has returned, when the graphic may be gone; each call looks the target up again.
 */
#include "engine/ui/UiTweens.h"

#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine::tweens {
namespace {

float LerpFloat(const float& a, const float& b, float t) {
    // t is not limited to 1, so an overshooting ease passes the end value: from 0 to 10, t = 1.1
    // gives 11.
    return a + (b - a) * t;
}

Color LerpColor(const Color& a, const Color& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// The tween engine calls get and set only while the target resolves; the checks below
// keep that true for the compiler too.
TweenHandle Fade(Graphic& graphic, float alpha, float duration) {
    const Ref<Graphic> target(graphic);
    return Value<float>(
        graphic.GetEngine().Tweens(), Ref<Object>(target),
        [target] {
            const Graphic* g = target.Get();
            return g != nullptr ? g->Alpha() : 0.0f;
        },
        [target](const float& a) {
            if (Graphic* g = target.Get()) g->SetAlpha(a);
        },
        alpha, duration, LerpFloat);
}

TweenHandle FadeColor(Graphic& graphic, Color to, float duration) {
    const Ref<Graphic> target(graphic);
    return Value<Color>(
        graphic.GetEngine().Tweens(), Ref<Object>(target),
        [target] {
            const Graphic* g = target.Get();
            return g != nullptr ? g->GetColor() : Color{};
        },
        [target](const Color& c) {
            if (Graphic* g = target.Get()) g->SetColor(c);
        },
        to, duration, LerpColor);
}

TweenHandle Fill(Image& image, float amount, float duration) {
    const Ref<Image> target(image);
    // Clamped here although SetFillAmount clamps too: with an end of 2, a fill starting at 0 would
    // already be full at t = 0.5 and then stand still.
    const float end = std::isnan(amount) ? 0.0f : Clamp(amount, 0.0f, 1.0f);
    return Value<float>(
        image.GetEngine().Tweens(), Ref<Object>(target),
        [target] {
            const Image* i = target.Get();
            return i != nullptr ? i->FillAmount() : 0.0f;
        },
        [target](const float& f) {
            if (Image* i = target.Get()) i->SetFillAmount(f);
        },
        end, duration, LerpFloat);
}

}  // namespace engine::tweens
