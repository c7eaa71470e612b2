/*
 * Turns the screen size and the scale settings into a scale factor, worked out on demand rather
 * than when something changes. Setters that affect it only raise settingsRevision_ through
 * Changed; ScaleFactor and LayoutRevision call Refresh first, which recomputes if the screen or
 * the settings differ from those last seen. Enabling and disabling add the canvas to the event
 * system's registry and remove it again.
 */
#include "engine/ui/Canvas.h"

#include <cmath>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void Canvas::SetScaleMode(ScaleMode mode) {
    if (scaleMode_ == mode) return;
    scaleMode_ = mode;
    Changed();
}

void Canvas::SetReferenceResolution(Vec2 pixels) {
    // Refresh divides by both axes and takes the logarithm, so a zero or negative value would give
    // an infinite or NaN factor.
    if (!(std::isfinite(pixels.x) && std::isfinite(pixels.y) && pixels.x > 0.0f &&
          pixels.y > 0.0f)) {
        GetEngine().Log().Error("Canvas on node '" + GetNode().Name() + "': reference resolution " +
                                std::to_string(pixels.x) + " x " + std::to_string(pixels.y) +
                                " must be above 0 on both axes; keeping " +
                                std::to_string(referenceResolution_.x) + " x " +
                                std::to_string(referenceResolution_.y));
        return;
    }
    referenceResolution_ = pixels;
    Changed();
}

void Canvas::SetMatchWidthOrHeight(float match) {
    match_ = std::isfinite(match) ? Clamp01(match) : 0.0f;
    Changed();
}

void Canvas::SetConstantScaleFactor(float factor) {
    if (!(std::isfinite(factor) && factor > 0.0f)) {
        GetEngine().Log().Error("Canvas on node '" + GetNode().Name() + "': scale factor " +
                                std::to_string(factor) + " must be above 0; keeping " +
                                std::to_string(constantScaleFactor_));
        return;
    }
    constantScaleFactor_ = factor;
    Changed();
}

void Canvas::SetSortOrder(int order) {
    if (sortOrder_ == order) return;
    sortOrder_ = order;
    // The order does not affect layout, so the registry is marked and the settings revision is
    // left alone.
    if (EventSystem* events = EventSystem::Find(GetEngine())) events->Ui().MarkDirty();
}

void Canvas::Changed() {
    ++settingsRevision_;
}

void Canvas::Refresh() const {
    const Engine& engine = GetEngine();
    const int width = engine.ScreenWidth();
    const int height = engine.ScreenHeight();
    // The seen values start at -1, -1 and 0 while settingsRevision_ starts at 1, so the first call
    // always computes.
    if (width == seenWidth_ && height == seenHeight_ && settingsRevision_ == seenSettings_) return;
    seenWidth_ = width;
    seenHeight_ = height;
    seenSettings_ = settingsRevision_;
    float factor = 1.0f;
    if (width > 0 && height > 0) {
        if (scaleMode_ == ScaleMode::ConstantPixelSize) {
            factor = constantScaleFactor_;
        } else {
            const float logWidth = std::log2(static_cast<float>(width) / referenceResolution_.x);
            const float logHeight = std::log2(static_cast<float>(height) / referenceResolution_.y);
            // With the reference 1080 x 1920, a 2160 x 960 screen and a match of 0.5, the
            // logarithms are 1 and -1, their blend is 0 and the factor is 1; averaging the plain
            // ratios 2 and 0.5 would give 1.25.
            factor = std::exp2(logWidth + (logHeight - logWidth) * match_);
        }
    }
    scaleFactor_ = factor;
    ++layoutRevision_;
}

float Canvas::ScaleFactor() const {
    Refresh();
    return scaleFactor_;
}

Vec2 Canvas::Size() const {
    const Rect screen = ScreenRect();
    return screen.Size() / ScaleFactor();
}

Rect Canvas::ScreenRect() const {
    const Engine& engine = GetEngine();
    return Rect{Vec2(0.0f), Vec2(static_cast<float>(engine.ScreenWidth()),
                                 static_cast<float>(engine.ScreenHeight()))};
}

std::uint64_t Canvas::LayoutRevision() const {
    Refresh();
    return layoutRevision_;
}

void Canvas::OnEnable() {
    EventSystem::Of(GetEngine()).Ui().AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (EventSystem* events = EventSystem::Find(GetEngine())) events->Ui().RemoveCanvas(*this);
}

}  // namespace engine
