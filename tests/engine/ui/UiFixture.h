#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::test {

inline constexpr float kFrame = 1.0f / 60.0f;

// The component of type T on a node; the test stops if there is none.
template <class T>
T& Get(const Node& node) {
    T* component = node.GetComponent<T>();
    if (component == nullptr) {
        ADD_FAILURE() << "node '" << node.Name() << "' lacks a component the test needs";
        std::abort();
    }
    return *component;
}

// Writes "id:down", "id:drag", "id:up" into a journal and keeps every record.
class Recorder : public Component, public PointerHandler {
public:
    Recorder(std::vector<std::string>& journal, std::string id)
        : journal_(journal), id_(std::move(id)) {}
    void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
    void OnDrag(const PointerEventData& e) override { Note("drag", e); }
    void OnPointerUp(const PointerEventData& e) override { Note("up", e); }

    std::vector<PointerEventData> records;

private:
    void Note(const char* what, const PointerEventData& e) {
        journal_.push_back(id_ + ":" + what);
        records.push_back(e);
    }
    std::vector<std::string>& journal_;
    std::string id_;
};

// A headless engine with one canvas at one canvas unit per pixel on a 1080 x 1920
// screen, and helpers to build boxes and feed the pointer.
struct UiFixture : ::testing::Test {
    std::vector<std::string> journal;  // outlives the engine and its components
    Engine engine;
    Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;

    UiFixture() {
        engine.SetScreenSize(1080, 1920);
        canvasNode = &engine.GetScene().CreateNode("canvas");
        canvas = &canvasNode->AddComponent<Canvas>();
        canvas->SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
    }

    // A node with a RectTransform whose lower-left corner is `min` and size `size`, in
    // canvas units of its parent's lower-left corner.
    Node& Box(const std::string& name, Vec2 min, Vec2 size, Node* parent = nullptr) {
        Node& node = engine.GetScene().CreateNode(
            name, &(parent != nullptr ? parent : canvasNode)->GetTransform());
        RectTransform& rect = node.AddComponent<RectTransform>();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetAnchoredPosition(min);
        rect.SetSizeDelta(size);
        return node;
    }
    // A box with an image catching the pointer and a recorder.
    Node& Target(const std::string& name, Vec2 min, Vec2 size, Node* parent = nullptr) {
        Node& node = Box(name, min, size, parent);
        node.AddComponent<Image>();
        node.AddComponent<Recorder>(journal, name);
        return node;
    }
    // A full-screen image with a recorder.
    Node& Backdrop(const std::string& name) {
        Node& node = engine.GetScene().CreateNode(name, &canvasNode->GetTransform());
        RectTransform& rect = node.AddComponent<RectTransform>();
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        node.AddComponent<Image>();
        node.AddComponent<Recorder>(journal, name);
        return node;
    }

    void Frame() { engine.Step(kFrame); }
    void Down(Vec2 p, int button = 0, int pointer = -1) {
        engine.QueuePointer({PointerInput::Kind::Down, p, button, pointer});
    }
    void Move(Vec2 p, int pointer = -1) {
        engine.QueuePointer({PointerInput::Kind::Move, p, 0, pointer});
    }
    void Up(Vec2 p, int button = 0, int pointer = -1) {
        engine.QueuePointer({PointerInput::Kind::Up, p, button, pointer});
    }
    // One report per frame.
    void DownNow(Vec2 p) { Down(p), Frame(); }
    void MoveNow(Vec2 p) { Move(p), Frame(); }
    void UpNow(Vec2 p) { Up(p), Frame(); }

    std::vector<std::string> TakeJournal() {
        std::vector<std::string> out;
        out.swap(journal);
        return out;
    }
};

using Journal = std::vector<std::string>;

}  // namespace engine::test
