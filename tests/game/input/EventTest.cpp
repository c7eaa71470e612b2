/*
 * Checks the event's listener list: the order of calls, removal by receiver and handler together,
 * changes made while a raise is running, and receivers that were destroyed. Listener components
 * write one entry per call into a journal shared through the fixture. Raise empties that journal,
 * invokes the event once and returns the entries, such as "one.A(2)". The handlers reach the event
 * through a pointer that Make sets, so they can add and remove listeners from inside a raise.
 */
#include "game/input/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Node.h"

namespace game::test {
namespace {

using Journal = std::vector<std::string>;
using VectorEvent = Event<engine::Vec2>;

class Listener : public engine::Component {
public:
    Listener(Journal& journal, std::string id) : journal_(journal), id_(std::move(id)) {}

    VectorEvent* event = nullptr;
    // The receiver that RemovesOther and AddsOther act on; a test must set it before it raises an
    // event with one of them.
    Listener* other = nullptr;

    void A(engine::Vec2 v) { Note("A", v); }
    void B(engine::Vec2 v) { Note("B", v); }
    // Removes its own two listeners, as the throwing stage does on release.
    void RemovesItself(engine::Vec2 v) {
        // Noted before the removal, so the journal shows that the call took place.
        Note("self", v);
        event->RemoveListener(*this, &Listener::RemovesItself);
        event->RemoveListener(*this, &Listener::A);
    }
    void RemovesOther(engine::Vec2 v) {
        Note("removes other", v);
        event->RemoveListener(*other, &Listener::A);
    }
    void AddsOther(engine::Vec2 v) {
        Note("adds other", v);
        event->AddListener(*other, &Listener::B);
    }

protected:
    void Note(const char* what, engine::Vec2 v) {
        // The cast keeps the entries short: 2.0f is written as "2", where to_string on a float
        // would give "2.000000".
        journal_.push_back(id_ + "." + what + "(" + std::to_string(static_cast<int>(v.x)) + ")");
    }

private:
    // Held by reference, so the journal must outlive the component.
    Journal& journal_;
    std::string id_;
};

// Inherits its handlers.
class Derived final : public Listener {
public:
    using Listener::Listener;
};

struct EventTest : ::testing::Test {
    // The order of these members matters. The journal comes before the engine, so it is destroyed
    // after the components that refer to it, and `one` and `two` come last because Make uses the
    // three members above them.
    Journal journal;
    engine::Engine engine;
    VectorEvent event;
    Listener& one = Make("one");
    Listener& two = Make("two");

    Listener& Make(const std::string& id) {
        auto& listener = engine.GetScene().CreateNode(id).AddComponent<Listener>(journal, id);
        listener.event = &event;
        return listener;
    }
    Journal Raise(float x) {
        journal.clear();
        event.Invoke({x, 0});
        return journal;
    }
};

TEST_F(EventTest, CallsListenersInTheOrderAdded) {
    EXPECT_EQ(Raise(1), Journal{});
    // `two` is added before `one`, although it was created later, so the expected order can only
    // come from the order of adding.
    event.AddListener(two, &Listener::B);
    event.AddListener(one, &Listener::A);
    event.AddListener(two, &Listener::A);
    EXPECT_EQ(Raise(2), (Journal{"two.B(2)", "one.A(2)", "two.A(2)"}));
    EXPECT_EQ(event.ListenerCount(), 3u);
}

TEST_F(EventTest, RemovesOnlyTheSameReceiverWithTheSameHandler) {
    event.AddListener(one, &Listener::A);
    event.AddListener(one, &Listener::B);
    event.AddListener(two, &Listener::A);
    event.RemoveListener(one, &Listener::A);
    EXPECT_EQ(Raise(1), (Journal{"one.B(1)", "two.A(1)"}));

    // Never added, or already removed: nothing changes.
    event.RemoveListener(two, &Listener::B);
    event.RemoveListener(one, &Listener::A);
    EXPECT_EQ(Raise(2), (Journal{"one.B(2)", "two.A(2)"}));

    // Added twice, removed once: both go.
    event.AddListener(two, &Listener::B);
    event.AddListener(two, &Listener::B);
    event.RemoveListener(two, &Listener::B);
    EXPECT_EQ(Raise(3), (Journal{"one.B(3)", "two.A(3)"}));
}

TEST_F(EventTest, HandlersOfABaseClassMatchOnTheReceiver) {
    auto& derived = engine.GetScene().CreateNode("derived").AddComponent<Derived>(journal, "d");
    // The handler belongs to the base class while the receiver is a Derived; adding and removing
    // must still agree on which object is meant.
    event.AddListener(derived, &Listener::A);
    EXPECT_EQ(Raise(1), (Journal{"d.A(1)"}));
    event.RemoveListener(one, &Listener::A);  // another receiver: stays
    EXPECT_EQ(event.ListenerCount(), 1u);
    event.RemoveListener(derived, &Listener::A);
    EXPECT_EQ(Raise(2), Journal{});
}

TEST_F(EventTest, RemovalDuringARaiseDoesNotDisturbIt) {
    // The receiver removes its own listeners from inside the raise; the listeners after
    // it are still called, once each.
    event.AddListener(one, &Listener::RemovesItself);
    event.AddListener(one, &Listener::A);
    event.AddListener(two, &Listener::B);
    // The first call removes itself and one.A. That entry is skipped in the running raise, while
    // two.B behind it is still reached, once.
    EXPECT_EQ(Raise(1), (Journal{"one.self(1)", "two.B(1)"}));
    EXPECT_EQ(Raise(2), (Journal{"two.B(2)"}));
    EXPECT_EQ(event.ListenerCount(), 1u);

    // Removing a listener later in the list: it is not called in this raise either.
    one.other = &two;
    event.AddListener(two, &Listener::A);
    event.AddListener(one, &Listener::RemovesOther);
    event.AddListener(two, &Listener::A);
    // The list is two.B, two.A, one.RemovesOther, two.A. The first two.A has run before the
    // removal; the second is removed before its turn, and the next raise has neither.
    EXPECT_EQ(Raise(3), (Journal{"two.B(3)", "two.A(3)", "one.removes other(3)"}));
    EXPECT_EQ(Raise(4), (Journal{"two.B(4)", "one.removes other(4)"}));
}

TEST_F(EventTest, ListenersAddedDuringARaiseWaitForTheNext) {
    one.other = &two;
    event.AddListener(one, &Listener::AddsOther);
    EXPECT_EQ(Raise(1), (Journal{"one.adds other(1)"}));
    // The first raise added one two.B, which is called now. This raise adds another, which has to
    // wait in its turn, so B appears only once.
    EXPECT_EQ(Raise(2), (Journal{"one.adds other(2)", "two.B(2)"}));
}

TEST_F(EventTest, DestroyedReceiversAreSkipped) {
    event.AddListener(one, &Listener::A);
    event.AddListener(two, &Listener::B);
    one.GetNode().Destroy();
    // The step completes the destruction, so the event now holds an entry whose receiver is gone.
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(Raise(1), (Journal{"two.B(1)"}));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

}  // namespace
}  // namespace game::test
