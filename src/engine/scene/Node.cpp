#include "engine/scene/Node.h"

#include <cassert>

#include "engine/scene/Scene.h"

namespace engine {

Node::Node(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(std::make_unique<Transform>()) {
    transform_->node_ = this;
}

Node::~Node() {
    components_.clear();
    transform_.reset();
}

Engine& Node::GetEngine() const { return scene_->GetEngine(); }

void Node::SetLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "layers are 0 to 31");
    layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

Node* Node::ParentNode() const {
    Transform* parent = transform_->Parent();
    return parent != nullptr ? &parent->GetNode() : nullptr;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void Node::RefreshActiveInHierarchy() {
    const Node* parent = ParentNode();
    const bool now = activeSelf_ && (parent == nullptr || parent->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        scene_->OnActivated(*this);
    } else {
        scene_->OnDeactivated(*this);
    }
    // Children may be added or removed by the hooks above; walk a stable index.
    for (std::size_t i = 0; i < transform_->children_.size(); ++i) {
        transform_->children_[i]->GetNode().RefreshActiveInHierarchy();
    }
}

void Node::Attach(std::unique_ptr<Component> component, std::uint8_t hooks) {
    assert(dynamic_cast<Transform*>(component.get()) == nullptr && "a node has one transform");
    Component& ref = *component;
    ref.node_ = this;
    ref.hooks_ = hooks;
    components_.push_back(std::move(component));
    scene_->OnComponentAttached(ref);
}

void Node::Destroy() {
    if (destroyRequested_) return;
    destroyRequested_ = true;
    scene_->RequestDestroy();
}

}  // namespace engine
