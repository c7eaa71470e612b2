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

Engine& Node::GetEngine() const {
    return scene_->GetEngine();
}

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
    // Every flag of the subtree changes first and the hooks run after, in hierarchy
    // order, so that the hooks of a node being shown see its descendants shown as well
    // (and those of a node being hidden see them hidden). Hooks may show, hide or add
    // nodes: each node's hooks follow the flag it has when they run, and a nested
    // refresh works on the scratch list beyond this one's range.
    std::vector<Node*>& changed = scene_->activationChanges_;
    const std::size_t first = changed.size();
    MarkActiveInHierarchy(changed);
    const std::size_t last = changed.size();
    for (std::size_t i = first; i < last; ++i) {
        Node& node = *changed[i];
        if (node.activeInHierarchy_) {
            scene_->OnActivated(node);
        } else {
            scene_->OnDeactivated(node);
        }
    }
    changed.resize(first);
}

void Node::MarkActiveInHierarchy(std::vector<Node*>& changed) {
    const Node* parent = ParentNode();
    const bool now = activeSelf_ && (parent == nullptr || parent->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    changed.push_back(this);
    for (Transform* child : transform_->children_) child->GetNode().MarkActiveInHierarchy(changed);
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
