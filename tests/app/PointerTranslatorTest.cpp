/*
 * Checks how SDL mouse and touch events become the engine's pointer inputs. The two position
 * functions are tested alone first, then whole event sequences go through a PointerTranslator. SDL
 * counts y down from the top of the window, while the results count drawable pixels up from the
 * bottom. The translator remembers which pointers are down and where, so the order of events
 * matters: a finger's move or up counts after its down, and ReleaseAll ends whatever is still
 * held.
 */
#include "app/PointerTranslator.h"

#include <gtest/gtest.h>

#include <vector>

namespace app {
namespace {

using Kind = engine::PointerInput::Kind;

// The window's size comes first and the drawable's size second; the ratio of the two is the scale
// that the position tests rely on.
constexpr WindowMetrics kPlain{720, 1280, 720, 1280};
constexpr WindowMetrics kHighDpi{360, 640, 720, 1280};  // two pixels per window unit

// SDL_Event is a union whose members all begin with the type, so both type assignments write the
// same field.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Unlike the mouse helpers, x and y here are fractions of the window from its top left corner, not
// window units.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(PointerTranslation, WindowPointsBecomePixelCentresFromTheLowerLeft) {
    struct Case {
        WindowMetrics metrics;
        int x, y;
        engine::Vec2 expected;
    };
    // Half a unit is added before scaling, then y is flipped. In the high-DPI row 359, 639 x is
    // (359 + 0.5) * 2 = 719 and y is 1280 - (639 + 0.5) * 2 = 1. In the last row the scales are 3
    // and 2: 10.5 * 3 = 31.5 and 100 - 10.5 * 2 = 79.
    const Case cases[] = {
        {kPlain, 0, 0, {0.5f, 1279.5f}},       // top-left pixel
        {kPlain, 719, 1279, {719.5f, 0.5f}},   // bottom-right pixel
        {kPlain, 360, 640, {360.5f, 639.5f}},  // middle
        {kHighDpi, 0, 0, {1.0f, 1279.0f}},     // a window unit covers 2 x 2 pixels
        {kHighDpi, 359, 639, {719.0f, 1.0f}},
        {kHighDpi, 180, 320, {361.0f, 639.0f}},
        {{100, 50, 300, 100}, 10, 10, {31.5f, 79.0f}},  // unequal scales
    };
    for (const Case& c : cases) {
        const engine::Vec2 p = WindowToScreen(c.x, c.y, c.metrics);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.x << "," << c.y;
    }
}

TEST(PointerTranslation, TouchFractionsBecomeDrawablePixelsClampedToTheWindow) {
    struct Case {
        float x, y;
        engine::Vec2 expected;
    };
    // Fractions get no half-pixel shift: 0.25 * 720 = 180 and 1280 - 0.75 * 1280 = 320. Those
    // outside 0 to 1 are clamped, so -0.5, 1.5 lands on the lower left corner.
    const Case cases[] = {
        {0.0f, 0.0f, {0.0f, 1280.0f}},    {1.0f, 1.0f, {720.0f, 0.0f}},
        {0.25f, 0.75f, {180.0f, 320.0f}}, {-0.5f, 1.5f, {0.0f, 0.0f}},
        {1.2f, -0.1f, {720.0f, 1280.0f}},
    };
    for (const Case& c : cases) {
        const engine::Vec2 p = TouchToScreen(c.x, c.y, kHighDpi);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.x << "," << c.y;
    }
}

TEST(PointerTranslation, LeftButtonPressMoveReleaseIsTheMouseFinger) {
    PointerTranslator pointers;
    const auto down = pointers.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), kHighDpi);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, Kind::Down);
    EXPECT_EQ(down->pointerId, -1);
    EXPECT_EQ(down->button, 0);
    // With two pixels per unit, x is 10.5 * 2 = 21 and y is 1280 - 20.5 * 2 = 1239.
    EXPECT_FLOAT_EQ(down->position.x, 21.0f);
    EXPECT_FLOAT_EQ(down->position.y, 1239.0f);
    EXPECT_TRUE(pointers.AnyDown());

    const auto move = pointers.Translate(MouseMotion(30, 40), kHighDpi);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->kind, Kind::Move);
    EXPECT_FLOAT_EQ(move->position.x, 61.0f);

    const auto up = pointers.Translate(MouseButton(SDL_MOUSEBUTTONUP, 30, 40), kHighDpi);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, Kind::Up);
    EXPECT_EQ(up->pointerId, -1);
    EXPECT_FALSE(pointers.AnyDown());

    // Hovering still moves the pointer.
    EXPECT_TRUE(pointers.Translate(MouseMotion(1, 1), kHighDpi));
}

TEST(PointerTranslation, DropsWhatIsNotTheFinger) {
    PointerTranslator pointers;
    // Other buttons, and the mouse events SDL makes up from touches.
    EXPECT_FALSE(
        pointers.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT), kPlain));
    EXPECT_FALSE(
        pointers.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_MIDDLE), kPlain));
    // Passing these on would count one touch twice, once as a finger and once as the mouse.
    EXPECT_FALSE(pointers.Translate(
        MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), kPlain));
    EXPECT_FALSE(pointers.Translate(MouseMotion(5, 5, SDL_TOUCH_MOUSEID), kPlain));
    // An up whose down happened outside the window.
    EXPECT_FALSE(pointers.Translate(MouseButton(SDL_MOUSEBUTTONUP, 5, 5), kPlain));
    EXPECT_FALSE(pointers.Translate(Finger(SDL_FINGERUP, 3, 0.5f, 0.5f), kPlain));
    // A finger that is not down cannot move, whereas the mouse may hover.
    EXPECT_FALSE(pointers.Translate(Finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f), kPlain));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    EXPECT_FALSE(pointers.Translate(wheel, kPlain));
    EXPECT_FALSE(pointers.AnyDown());

    // A repeated down (a lost up) is not a second press.
    ASSERT_TRUE(pointers.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5), kPlain));
    // The first press still holds, so the second down gives nothing, even at another place.
    EXPECT_FALSE(pointers.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 6, 6), kPlain));
}

TEST(PointerTranslation, EachTouchIsAFingerOfItsOwnId) {
    PointerTranslator pointers;
    const auto a = pointers.Translate(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), kPlain);
    const auto b = pointers.Translate(Finger(SDL_FINGERDOWN, -2, 0.1f, 0.1f), kPlain);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->kind, Kind::Down);
    EXPECT_EQ(a->pointerId, 7);
    EXPECT_FLOAT_EQ(a->position.x, 360.0f);
    EXPECT_FLOAT_EQ(a->position.y, 960.0f);
    // SDL's finger ids are signed and may be negative, so -2 has to be mapped to an id that is
    // neither negative nor already taken by finger 7.
    EXPECT_GE(b->pointerId, 0);  // never the mouse's -1
    EXPECT_NE(b->pointerId, a->pointerId);

    const auto moved = pointers.Translate(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), kPlain);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->kind, Kind::Move);
    EXPECT_EQ(moved->pointerId, 7);
    const auto up = pointers.Translate(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f), kPlain);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, Kind::Up);
    EXPECT_EQ(up->pointerId, 7);
    // The first up made the translator forget finger 7, so a second one has no down to end.
    EXPECT_FALSE(pointers.Translate(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f), kPlain));
    EXPECT_TRUE(pointers.AnyDown());  // finger -2 is still down
}

TEST(PointerTranslation, LosingFocusLiftsEveryPointerWhereItLastWas) {
    PointerTranslator pointers;
    ASSERT_TRUE(pointers.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0), kPlain));
    ASSERT_TRUE(pointers.Translate(MouseMotion(100, 200), kPlain));
    ASSERT_TRUE(pointers.Translate(Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f), kPlain));
    ASSERT_TRUE(pointers.Translate(Finger(SDL_FINGERMOTION, 4, 1.0f, 0.0f), kPlain));

    std::vector<engine::PointerInput> released;
    pointers.ReleaseAll(released);
    // The mouse comes first, then the finger. The mouse's last place, 100, 200, gives 100.5 and
    // 1280 - 200.5 = 1079.5; the finger's 1.0, 0.0 is the top right corner.
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[0].kind, Kind::Up);
    EXPECT_EQ(released[0].pointerId, -1);
    EXPECT_FLOAT_EQ(released[0].position.x, 100.5f);
    EXPECT_FLOAT_EQ(released[0].position.y, 1079.5f);
    EXPECT_EQ(released[1].kind, Kind::Up);
    EXPECT_EQ(released[1].pointerId, 4);
    EXPECT_FLOAT_EQ(released[1].position.x, 720.0f);
    EXPECT_FLOAT_EQ(released[1].position.y, 1280.0f);
    EXPECT_FALSE(pointers.AnyDown());

    released.clear();
    // The first call forgot both pointers, so a second one must lift nothing.
    pointers.ReleaseAll(released);
    EXPECT_TRUE(released.empty());
    // The ups that arrive late are dropped.
    EXPECT_FALSE(pointers.Translate(MouseButton(SDL_MOUSEBUTTONUP, 0, 0), kPlain));
}

}  // namespace
}  // namespace app
