// Building a parsed scene on the main thread: assets first (fields name them), then every
// object and component, then the generators, and only then the fields, so a reference may
// point forwards and no hook sees a half-set component. The runtime is staged throughout:
// created and enabled hooks run when the outermost staging ends.
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/scene/bind.h"
#include "engine/scene/json_text.h"
#include "engine/scene/scene_file.h"

namespace engine::scene {

class SceneBuilder final : public FieldContext {
 public:
  SceneBuilder(SceneFile& file, Runtime& runtime) : file_(file), runtime_(runtime) {}

  void run() {
    applyAssets();
    createObjects();
    runGenerators();
    setFields();
  }

  GameObject* object(const json& id) override {
    if (!id.is_string()) {
      error("expected an object id, found " + describeJson(id));
      return nullptr;
    }
    auto it = file_.ids_.find(id.get<std::string>());
    if (it == file_.ids_.end()) {
      error("no object with id '" + id.get<std::string>() + "'");
      return nullptr;
    }
    return created_[it->second];
  }

  void error(const std::string& message) override { file_.addProblem(oneLine(prefix_ + where() + ": " + message)); }

 private:
  void applyAssets() {
    for (const SceneFile::AssetDecl& a : file_.assets_) {
      prefix_ = file_.label_ + ": assets/" + a.kind + "/" + a.name;
      const AssetKind kind = findAssetKind(a.kind);
      try {
        kind(a.name, a.desc, [this](const std::string& m) { error(m); });
      } catch (const std::exception& e) {
        error(e.what());
      }
    }
  }

  void createObjects() {
    created_.reserve(file_.objects_.size());
    components_.reserve(file_.objects_.size());
    for (const SceneFile::ObjectSpec& desc : file_.objects_) {
      GameObject* parent = desc.parent >= 0 ? created_[desc.parent] : nullptr;
      GameObject* o = runtime_.createObject(desc.name, parent);
      o->setTag(desc.tag);
      Transform& t = o->transform();
      t.setLocalPosition(desc.position);
      t.setLocalEulerAngles(desc.rotation);
      t.setLocalScale(desc.scale);
      // Staged objects are in no scene yet, so neither of these runs a hook now.
      o->setActive(desc.active);
      std::vector<engine::Component*> comps;
      for (const SceneFile::ComponentSpec& c : desc.components) {
        engine::Component* added = o->addComponent(c.cls->create());
        if (!c.enabled) added->setEnabled(false);
        comps.push_back(added);
      }
      created_.push_back(o);
      components_.push_back(std::move(comps));
    }
  }

  void runGenerators() {
    for (size_t i = 0; i < file_.objects_.size(); ++i) {
      const SceneFile::ObjectSpec& desc = file_.objects_[i];
      if (!desc.generated) continue;
      prefix_ = file_.label_ + ": " + desc.path + ": generator";
      try {
        desc.generated(runtime_, *created_[i]);
      } catch (const std::exception& e) {
        error(e.what());
      }
    }
  }

  void setFields() {
    for (size_t i = 0; i < file_.objects_.size(); ++i) {
      const SceneFile::ObjectSpec& desc = file_.objects_[i];
      for (size_t k = 0; k < desc.components.size(); ++k) {
        const SceneFile::ComponentSpec& c = desc.components[k];
        for (const auto& [name, value] : c.fields.items()) {
          prefix_ = file_.label_ + ": " + desc.path + ": " + c.cls->name + "." + name;
          const FieldInfo* field = c.cls->findField(name);
          try {
            field->read(components_[i][k], value, *this);
          } catch (const std::exception& e) {
            error(e.what());
          }
        }
      }
    }
  }

  SceneFile& file_;
  Runtime& runtime_;
  std::vector<GameObject*> created_;                         // by object index
  std::vector<std::vector<engine::Component*>> components_;  // by object index, then desc order
  std::string prefix_;
};

void SceneFile::build(Runtime& runtime) {
  if (built_) {
    addProblem(label_ + ": already built once");
    return;
  }
  built_ = true;
  runtime.beginStaging();
  try {
    SceneBuilder(*this, runtime).run();
  } catch (...) {
    runtime.endStaging();
    throw;
  }
  runtime.endStaging();
}

void SceneFile::instantiate(Runtime& runtime) {
  build(runtime);
  for (const std::string& p : problems_) log::error(p);
}

}  // namespace engine::scene
