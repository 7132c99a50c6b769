#pragma once
/// Scene objects: name, tag, active flag, parent and ordered children, a transform and
/// components. Activation takes effect at once with its hooks; destruction is deferred
/// to the frame's destruction flush.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
class Runtime;
class Scene;

class GameObject final : public Object {
 public:
  GameObject(Runtime& runtime, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  /// Exact, case-sensitive tag ("Untagged" by default).
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  /// Active itself, all its parents active, and placed in a scene.
  bool activeInHierarchy() const;
  /// Show or hide; components get their created/enabled/disabled hooks at once.
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  /// Re-parent (null for a scene root); keeps the world pose when `keepWorldPose`.
  void setParent(GameObject* parent, bool keepWorldPose = true);
  /// "Parent/Child/Name", for log lines.
  std::string path() const;
  /// Depth-first search of the subtree for a child of that name (not this object).
  GameObject* findChild(std::string_view name) const;

  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    return static_cast<T*>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component* addComponent(std::unique_ptr<Component> component);

  /// First component of type T on this object, or null.
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  /// Components of type T in this object and its descendants that are active and
  /// enabled, in hierarchy order.
  template <class T>
  std::vector<T*> getComponentsInChildren() const {
    std::vector<T*> out;
    collectInChildren(out);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Scene* scene() const { return scene_; }
  Runtime& runtime() const { return runtime_; }
  /// Destruction has been asked for (the object is still present until the flush).
  bool destroyRequested() const { return destroyRequested_; }
  bool survivesSceneLoads() const;

 private:
  friend class Runtime;
  template <class T>
  void collectInChildren(std::vector<T*>& out) const;
  bool componentLive(const Component& c) const;

  Runtime& runtime_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  Transform transform_{*this};
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Scene* scene_ = nullptr;  // null while the object is being built (staged)
  size_t ownerIndex_ = 0;   // position in the runtime's owner list
};

}  // namespace engine

#include "engine/core/component.h"

namespace engine {
template <class T>
void GameObject::collectInChildren(std::vector<T*>& out) const {
  if (!activeInHierarchy()) return;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && c->enabled()) out.push_back(t);
  for (GameObject* child : children_) child->collectInChildren(out);
}
}  // namespace engine
