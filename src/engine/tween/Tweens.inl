#pragma once

#include <memory>
#include <utility>

#include "engine/tween/TweenEngine.h"

namespace engine::tweens {

namespace detail {

template <class V>
class ValueProperty final : public TweenProperty {
public:
    ValueProperty(Ref<Object> target, std::function<V()> get, std::function<void(const V&)> set,
                  V to, std::function<V(const V&, const V&, float)> lerp)
        : target_(target),
          get_(std::move(get)),
          set_(std::move(set)),
          lerp_(std::move(lerp)),
          start_(to),
          end_(to) {}

    bool Begin() override {
        if (!target_) return false;
        start_ = get_();
        return true;
    }
    bool Apply(float progress) override {
        if (!target_) return false;
        set_(lerp_(start_, end_, progress));
        return true;
    }

private:
    Ref<Object> target_;
    std::function<V()> get_;
    std::function<void(const V&)> set_;
    std::function<V(const V&, const V&, float)> lerp_;
    V start_;
    V end_;
};

}  // namespace detail

template <class V>
TweenHandle Value(TweenEngine& engine, Ref<Object> target, std::function<V()> get,
                  std::function<void(const V&)> set, V to, float duration,
                  std::function<V(const V&, const V&, float)> lerp) {
    auto property = std::make_unique<detail::ValueProperty<V>>(target, std::move(get), std::move(set),
                                                               to, std::move(lerp));
    return engine.Add(target, std::move(property), duration);
}

}  // namespace engine::tweens
