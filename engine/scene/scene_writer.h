#pragma once
/// The scene-file form of live objects, driven by the class registry (for tests and the
/// inspector). Each object's id is its path, and references are written as the path of
/// their target, so a written scene loads back with its references (paths must be unique
/// for that; a repeated path is reported as a duplicate id on load).
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace engine::scene {

/// One object and its subtree; unregistered components are left out.
nlohmann::json writeObject(const GameObject& object);
/// A whole scene: {"scene": name, "objects": [...]}.
nlohmann::json writeScene(const Scene& scene);

}  // namespace engine::scene
