/*
 * Keeps the object tree consistent and tells the runtime when a change makes a subtree active or
 * inactive. setActive and setParent both sample activeInHierarchy before and after the change and
 * report only a real transition. An object hangs either in its parent's children_ or, once placed
 * without a parent, in its scene's roots, and setParent moves it between the two.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace engine {

GameObject::GameObject(Runtime& runtime, std::string name) : runtime_(runtime), name_(std::move(name)) {}
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return scene_ != nullptr;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent both samples are false, so the flag changes and no hook runs.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  const bool now = activeInHierarchy();
  if (!was && now) runtime_.onHierarchyActivated(*this);
  if (was && !now) runtime_.onHierarchyDeactivated(*this);
}

void GameObject::setParent(GameObject* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  // Starts at parent itself, so parenting an object to itself is caught too, and throws before
  // anything has changed.
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) throw std::invalid_argument("setParent would make " + path() + " its own ancestor");
  const Vec3 worldPos = transform_.position();
  const Quat worldRot = transform_.rotation();
  const bool was = activeInHierarchy();

  if (parent_)
    std::erase(parent_->children_, this);
  else if (scene_)
    runtime_.removeRoot(*this);
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    runtime_.placeInScene(*this, parent_->scene_);
  } else if (scene_) {
    runtime_.addRoot(*this);
  }
  if (keepWorldPose) {
    transform_.setPosition(worldPos);
    transform_.setRotation(worldRot);
  }
  // The live components' walk now meets this subtree elsewhere (or under another canvas).
  ++Runtime::liveChanges_;
  const bool now = activeInHierarchy();
  if (!was && now) runtime_.onHierarchyActivated(*this);
  if (was && !now) runtime_.onHierarchyDeactivated(*this);
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

GameObject* GameObject::findChild(std::string_view name) const {
  for (GameObject* c : children_) {
    if (c->name_ == name) return c;
    // A child's whole subtree is searched before its next sibling, so a deep match can win over a
    // later direct child.
    if (GameObject* deeper = c->findChild(name)) return deeper;
  }
  return nullptr;
}

Component* GameObject::addComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  components_.push_back(std::move(component));
  // The component must already be in components_: on an active object this can run its created and
  // enabled hooks before returning.
  runtime_.attachComponent(*this, *c);
  return c;
}

bool GameObject::survivesSceneLoads() const {
  const GameObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->scene_ == &runtime_.survivorScene();
}

}  // namespace engine
