/*
 * Turns live objects into JSON by walking the scene tree. writeScene starts writeObject at each
 * root, and writeObject calls itself for the children, so the nesting of the output mirrors the
 * hierarchy. The class registry supplies the names and writers of component fields.
 */
#include "engine/scene/scene_writer.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/scene/bind.h"
#include "engine/scene/scene_file.h"

namespace engine::scene {

json writeObject(const GameObject& object) {
  const Transform& t = object.transform();
  json o = {{"id", object.path()},
            {"name", object.name()},
            {"tag", object.tag()},
            {"active", object.activeSelf()},
            {"position", writeValue(t.localPosition())},
            {"rotation", writeValue(t.localEulerAngles())},
            {"scale", writeValue(t.localScale())}};
  // Created as an array so that an object without components writes [] and not null.
  json comps = json::array();
  for (const auto& c : object.components()) {
    const Component& component = *c;
    // typeid of the reference gives the component's runtime type; typeid of the pointer would name
    // only the pointer type.
    const ComponentClass* cls = ClassRegistry::global().findComponent(typeid(component));
    if (!cls) continue;
    json fields = json::object();
    const void* owner = static_cast<const Component*>(c.get());
    for (const FieldInfo& f : cls->fields) fields[f.name] = f.write(owner);
    comps.push_back({{"type", cls->name}, {"enabled", c->enabled()}, {"fields", std::move(fields)}});
  }
  o["components"] = std::move(comps);
  json children = json::array();
  for (const GameObject* child : object.children()) children.push_back(writeObject(*child));
  o["children"] = std::move(children);
  return o;
}

json writeScene(const Scene& scene) {
  json objects = json::array();
  for (const GameObject* root : scene.roots()) objects.push_back(writeObject(*root));
  return {{"format", kSceneFormat}, {"scene", scene.name()}, {"objects", std::move(objects)}};
}

}  // namespace engine::scene
