#include "game/input/InputPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "game/GameFixture.h"

namespace game::test {
namespace {

using engine::Vec2;

// Writes every event of the panel into a journal, positions in whole reference units.
class PanelListener final : public engine::Component {
public:
    std::vector<std::string> journal;
    std::vector<engine::PointerEventData> records;

    void Subscribe(InputPanel& panel) {
        panel.onTouchStart.AddListener(*this, &PanelListener::Touched);
        panel.onDrag.AddListener(*this, &PanelListener::Dragged);
        panel.onDragPosition.AddListener(*this, &PanelListener::DraggedTo);
        panel.onDragFullInfo.AddListener(*this, &PanelListener::DragRecord);
        panel.onTouchEnd.AddListener(*this, &PanelListener::Untouched);
    }
    void Touched(Vec2 p) { Note("start", p); }
    void Dragged(Vec2 d) { Note("drag", d); }
    void DraggedTo(Vec2 p) { Note("at", p); }
    void DragRecord(const engine::PointerEventData& record) {
        journal.push_back("record");
        records.push_back(record);
    }
    void Untouched(Vec2 p) { Note("end", p); }

private:
    void Note(const char* what, Vec2 v) {
        journal.push_back(std::string(what) + " " + std::to_string(static_cast<int>(v.x)) + "," +
                          std::to_string(static_cast<int>(v.y)));
    }
};

// A throwing-stage-like listener: aims on touch start, and on touch end removes both
// of its listeners from inside the raise.
class Aimer final : public engine::Component {
public:
    int starts = 0;
    int ends = 0;
    void Listen() {
        InputPanel& panel = *InputPanel::Instance(GetEngine());
        panel.onTouchStart.AddListener(*this, &Aimer::ThrowStarted);
        panel.onTouchEnd.AddListener(*this, &Aimer::ThrowEnded);
    }
    void ThrowStarted(Vec2) { ++starts; }
    void ThrowEnded(Vec2) {
        ++ends;
        InputPanel& panel = *InputPanel::Instance(GetEngine());
        panel.onTouchStart.RemoveListener(*this, &Aimer::ThrowStarted);
        panel.onTouchEnd.RemoveListener(*this, &Aimer::ThrowEnded);
    }
};

struct InputPanelTest : ::testing::Test {
    GameFixture game;
    PanelListener& listener =
        game.engine.GetScene().CreateNode("listener").AddComponent<PanelListener>();

    InputPanelTest() {
        game.Step();
        listener.Subscribe(game.Panel());
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(listener.journal);
        return out;
    }
};

TEST_F(InputPanelTest, TakesItsImageOnCreation) {
    InputPanel& panel = game.Panel();
    EXPECT_EQ(panel.inputImage, panel.GetNode().GetComponent<engine::Image>());
}

TEST_F(InputPanelTest, PositionsInReferenceUnitsOnA1080PixelScreen) {
    game.Down({540, 900});
    game.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"start 768,1280"}));
    game.Up({540, 900});
    game.Step();
    // A tap without movement: no drag event.
    EXPECT_EQ(Take(), (std::vector<std::string>{"end 768,1280"}));
}

TEST_F(InputPanelTest, DragOnA768PixelScreenRaisesMovementThenPositionThenRecord) {
    game.engine.SetScreenSize(768, 1024);
    game.Down({100, 100});
    game.Move({110, 100});  // 10 pixels right: the drag threshold
    game.Move({110, 112});
    game.Up({110, 112});
    game.Step();
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"start 200,200", "drag 20,0", "at 220,200", "record",
                                        "drag 0,24", "at 220,224", "record", "end 220,224"}));
    ASSERT_EQ(listener.records.size(), 2u);
    EXPECT_EQ(listener.records[0].position, Vec2(110, 100));  // pixels, unchanged
    EXPECT_EQ(listener.records[0].delta, Vec2(10, 0));
}

TEST_F(InputPanelTest, ScreenOfZeroWidthRaisesNothing) {
    game.engine.SetScreenSize(0, 0);
    // The event system still routes (the panel is called), but no factor exists.
    game.Panel().OnPointerDown(engine::PointerEventData{});
    game.Panel().OnDrag(engine::PointerEventData{});
    game.Panel().OnPointerUp(engine::PointerEventData{});
    EXPECT_FALSE(game.Panel().ReferenceFactor().has_value());
    EXPECT_TRUE(Take().empty());

    game.engine.SetScreenSize(1536, 0);
    EXPECT_FLOAT_EQ(*game.Panel().ReferenceFactor(), 1.0f);
}

TEST_F(InputPanelTest, TheScreensShorterSideIsItsReferenceWidth) {
    // Portrait and square screens go by their width; a screen wider than tall by its
    // height, so the swipe its height allows throws as far as on a square screen.
    struct Case {
        int width, height;
        float factor;
    };
    for (const Case c : {Case{1080, 1920, 1536.0f / 1080.0f}, Case{768, 768, 2.0f},
                         Case{1920, 1080, 1536.0f / 1080.0f}, Case{1536, 100, 15.36f}}) {
        game.engine.SetScreenSize(c.width, c.height);
        EXPECT_FLOAT_EQ(*game.Panel().ReferenceFactor(), c.factor) << c.width << "x" << c.height;
    }
    // Twice as wide as tall: one unit a pixel, where by its width it would be a half.
    game.engine.SetScreenSize(3072, 1536);
    game.Down({300, 200});
    game.Move({330, 200});
    game.Up({330, 200});
    game.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"start 300,200", "drag 30,0", "at 330,200",
                                                "record", "end 330,200"}));
}

TEST_F(InputPanelTest, DisabledInputRaisesNothing) {
    game.Panel().DisableInput();
    EXPECT_FALSE(game.Panel().inputImage->Enabled());
    game.Down({540, 900});
    game.Move({600, 900});
    game.Up({600, 900});
    game.Step();
    EXPECT_TRUE(Take().empty());

    game.Panel().EnableInput();
    game.Down({540, 900});
    game.Up({540, 900});
    game.Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"start 768,1280", "end 768,1280"}));
}

TEST_F(InputPanelTest, ListenerRemovingItselfOnReleaseThrowsOnce) {
    Aimer& aimer = game.engine.GetScene().CreateNode("aimer").AddComponent<Aimer>();
    aimer.Listen();
    auto& after = game.engine.GetScene().CreateNode("after").AddComponent<PanelListener>();
    after.Subscribe(game.Panel());
    for (int tap = 0; tap < 2; ++tap) {
        game.Down({540, 900});
        game.Up({540, 900});
        game.Step();
    }
    EXPECT_EQ(aimer.starts, 1);
    EXPECT_EQ(aimer.ends, 1);
    // The listeners added before it and after it hear both taps.
    const std::vector<std::string> taps{"start 768,1280", "end 768,1280", "start 768,1280",
                                        "end 768,1280"};
    EXPECT_EQ(Take(), taps);
    EXPECT_EQ(after.journal, taps);
    EXPECT_EQ(game.Panel().onTouchStart.ListenerCount(), 2u);
    EXPECT_EQ(game.Panel().onTouchEnd.ListenerCount(), 2u);
}

}  // namespace
}  // namespace game::test
