// Parsing a scene document into a SceneFile: structure, keys, types, ids and the shape of
// the object tree. Pure: it reads the class registry and the scene hooks (filled at
// start-up) and touches no runtime, so asynchronous loads run it on a loader thread.
// Field values are only checked by name here; their kinds and references are checked
// when the scene is built, by the field readers themselves.
#include <cmath>
#include <unordered_set>

#include "engine/scene/bind.h"
#include "engine/scene/json_text.h"
#include "engine/scene/scene_file.h"

namespace engine::scene {

std::string formatProblem(const json& doc) {
  auto it = doc.find("format");
  if (it == doc.end()) return {};  // the files written before the key read as format 1
  if (!it->is_number_integer() || it->get<json::number_integer_t>() < 1)
    return "'format' must be a whole number from 1, found " + describeJson(*it);
  if (it->get<json::number_integer_t>() > kSceneFormat)
    return "scene format " + it->dump() + " is newer than this build reads (up to format " +
           std::to_string(kSceneFormat) + ")";
  return {};
}

class SceneParser {
 public:
  SceneParser(SceneFile& out, std::string_view expectedName, std::size_t budget)
      : out_(out), expectedName_(expectedName), budget_(budget) {}

  void run(json& doc) {
    if (!doc.is_object()) {
      fileProblem("the root must be an object, found " + describeJson(doc));
      return;
    }
    if (std::string refused = formatProblem(doc); !refused.empty()) {
      fileProblem(refused);
      return;
    }
    checkKeys(doc, {"format", "scene", "assets", "generators", "objects"}, -1);
    readSceneName(doc);
    if (auto it = doc.find("assets"); it != doc.end()) readAssets(*it);
    if (auto it = doc.find("objects"); it == doc.end()) {
      fileProblem("missing required key 'objects'");
    } else if (!it->is_array()) {
      fileProblem("'objects' must be a list, found " + describeJson(*it));
    } else {
      for (json& o : *it) readObject(o, -1);
    }
    if (auto it = doc.find("generators"); it != doc.end()) readGenerators(*it);
    arrange();
  }

 private:
  struct Raw {
    SceneFile::ObjectSpec desc;
    int nestedParent = -1;
    std::string parentId;  // the "parent" key of a top-level object or generator
    int parent = -1;       // resolved
    std::vector<int> children;
  };

  void fileProblem(const std::string& message) { out_.addProblem(oneLine(out_.label_ + ": " + message)); }

  // What the objects and components built from the document take, on top of the document
  // (the record, its place in lists that grow, copies made when the tree is laid out):
  // charged against what the file's memory budget has left, so that many small objects
  // cannot cost many times the file's size either.
  bool charge(std::size_t bytes) {
    spent_ += bytes;
    if (spent_ <= budget_) return true;
    if (!overBudget_)
      fileProblem("its objects would take more than " + std::to_string((budget_ + (1 << 20) - 1) >> 20) +
                  " MiB on top of the file to read; the rest are left out");
    overBudget_ = true;
    return false;
  }
  static std::size_t textCost(const std::string& text) { return text.size() > 15 ? text.size() + 17 : 0; }
  // The longest object path kept for problem lines.
  static constexpr std::size_t kMaxPathChars = 240;
  // Object problems wait for the tree to be arranged: only then is the object's path known.
  void problem(int raw, std::string message) {
    if (raw < 0)
      fileProblem(message);
    else
      pending_.emplace_back(raw, std::move(message));
  }

  void checkKeys(const json& j, std::initializer_list<const char*> known, int raw) {
    for (const auto& [key, _] : j.items()) {
      bool found = false;
      for (const char* k : known) found = found || key == k;
      if (!found) problem(raw, "unknown key '" + key + "'");
    }
  }

  void readSceneName(const json& doc) {
    auto it = doc.find("scene");
    if (it == doc.end()) return fileProblem("missing required key 'scene'");
    if (!it->is_string()) return fileProblem("'scene' must be a string, found " + describeJson(*it));
    out_.sceneName_ = it->get<std::string>();
    if (!expectedName_.empty() && out_.sceneName_ != expectedName_)
      fileProblem("declares scene '" + out_.sceneName_ + "' but is the file of '" + std::string(expectedName_) + "'");
  }

  void readAssets(json& assets) {
    if (!assets.is_object()) return fileProblem("'assets' must be an object of kinds, found " + describeJson(assets));
    for (auto& [kind, named] : assets.items()) {
      if (!findAssetKind(kind)) {
        fileProblem("assets: unknown asset kind '" + kind + "'");
        continue;
      }
      if (!named.is_object()) {
        fileProblem("assets/" + kind + ": must be an object of named assets, found " + describeJson(named));
        continue;
      }
      for (auto& [name, desc] : named.items()) out_.assets_.push_back({kind, name, std::move(desc)});
    }
  }

  bool readVec3(const json& j, const char* key, Vec3& out, int raw) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    bool ok = it->is_array() && it->size() == 3;
    float f[3] = {0, 0, 0};
    for (size_t i = 0; ok && i < 3; ++i) {
      ok = (*it)[i].is_number() && std::isfinite((*it)[i].get<double>()) &&
           detail::fitsIn<float>((*it)[i].get<double>());
      if (ok) f[i] = (*it)[i].get<float>();
    }
    if (!ok)
      problem(raw, std::string("'") + key + "' must be a list of 3 numbers, found " + describeJson(*it));
    else
      out = {f[0], f[1], f[2]};
    return ok;
  }

  template <class T>
  void readScalar(const json& j, const char* key, T& out, int raw, const char* what) {
    auto it = j.find(key);
    if (it == j.end()) return;
    bool ok;
    if constexpr (std::is_same_v<T, bool>)
      ok = it->is_boolean();
    else
      ok = it->is_string();
    if (ok)
      out = it->get<T>();
    else
      problem(raw, std::string("'") + key + "' must be " + what + ", found " + describeJson(*it));
  }

  // The keys an object and a generator's root share: identity, flags, transform, parent.
  int readCommon(const json& j, int nestedParent, const std::string& defaultName) {
    if (overBudget_ || !charge(3 * sizeof(Raw) + kMaxPathChars + 17)) return -1;
    if (raw_.size() >= kMaxSceneObjects) {
      if (!tooMany_) fileProblem("more than " + std::to_string(kMaxSceneObjects) + " objects; the rest are left out");
      tooMany_ = true;
      return -1;
    }
    const int index = static_cast<int>(raw_.size());
    raw_.emplace_back();
    raw_[index].nestedParent = nestedParent;
    SceneFile::ObjectSpec& s = raw_[index].desc;
    s.name = defaultName;
    readScalar(j, "name", s.name, index, "a string");
    readScalar(j, "tag", s.tag, index, "a string");
    readScalar(j, "active", s.active, index, "true or false");
    readVec3(j, "position", s.position, index);
    readVec3(j, "rotation", s.rotation, index);
    readVec3(j, "scale", s.scale, index);
    charge(textCost(s.name) + textCost(s.tag));
    if (auto it = j.find("id"); it != j.end()) {
      if (!it->is_string() || it->get<std::string>().empty()) {
        problem(index, "'id' must be a non-empty string, found " + describeJson(*it));
      } else if (auto [at, fresh] = ids_.emplace(it->get<std::string>(), index);
                 charge(2 * (112 + textCost(at->first))) && !fresh) {
        problem(index, "duplicate id '" + at->first + "'; the first object with it keeps it");
      } else {
        s.id = at->first;
      }
    }
    if (auto it = j.find("parent"); it != j.end()) {
      if (nestedParent >= 0)
        problem(index, "'parent' is only for top-level objects; a child has its parent already");
      else if (!it->is_string())
        problem(index, "'parent' must be an object id, found " + describeJson(*it));
      else
        raw_[index].parentId = it->get<std::string>();
    }
    return index;
  }

  void readObject(json& j, int nestedParent) {
    if (!j.is_object()) {
      problem(nestedParent, "expected an object, found " + describeJson(j));
      return;
    }
    const int index = readCommon(j, nestedParent, "GameObject");
    if (index < 0) return;
    checkKeys(j, {"id", "name", "tag", "active", "position", "rotation", "scale", "parent", "components", "children"},
              index);
    if (!j.contains("name")) problem(index, "missing required key 'name'");
    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array())
        problem(index, "'components' must be a list, found " + describeJson(*it));
      else
        for (json& c : *it) readComponent(c, index);
    }
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array())
        problem(index, "'children' must be a list, found " + describeJson(*it));
      else
        for (json& child : *it) readObject(child, index);
    }
  }

  void readComponent(json& j, int raw) {
    if (!j.is_object()) return problem(raw, "a component must be an object, found " + describeJson(j));
    auto type = j.find("type");
    if (type == j.end()) return problem(raw, "a component is missing required key 'type'");
    if (!type->is_string()) return problem(raw, "component 'type' must be a string, found " + describeJson(*type));
    const std::string typeName = type->get<std::string>();
    const ComponentClass* cls = ClassRegistry::global().findComponent(typeName);
    if (!cls) return problem(raw, "unknown component type '" + typeName + "'");
    if (!charge(3 * sizeof(SceneFile::ComponentSpec) + 64)) return;
    SceneFile::ComponentSpec c;
    c.cls = cls;
    c.fields = json::object();
    for (const auto& [key, _] : j.items())
      if (key != "type" && key != "enabled" && key != "fields") problem(raw, typeName + ": unknown key '" + key + "'");
    if (auto e = j.find("enabled"); e != j.end()) {
      if (e->is_boolean())
        c.enabled = e->get<bool>();
      else
        problem(raw, typeName + ": 'enabled' must be true or false, found " + describeJson(*e));
    }
    if (auto f = j.find("fields"); f != j.end()) {
      if (!f->is_object()) {
        problem(raw, typeName + ": 'fields' must be an object, found " + describeJson(*f));
      } else {
        for (auto& [key, value] : f->items()) {
          if (!charge(112 + textCost(key))) return;
          if (cls->findField(key))
            c.fields[key] = std::move(value);
          else
            problem(raw, typeName + "." + key + ": no such field");
        }
      }
    }
    raw_[raw].desc.components.push_back(std::move(c));
  }

  void readGenerators(json& list) {
    if (!list.is_array()) return fileProblem("'generators' must be a list, found " + describeJson(list));
    for (size_t i = 0; i < list.size(); ++i) {
      const json& g = list[i];
      const std::string where = "generators[" + std::to_string(i) + "]";
      if (!g.is_object()) {
        fileProblem(where + ": must be an object, found " + describeJson(g));
        continue;
      }
      auto type = g.find("type");
      if (type == g.end() || !type->is_string()) {
        fileProblem(where + ": missing required key 'type' (a string)");
        continue;
      }
      const std::string typeName = type->get<std::string>();
      Generator generator = findGenerator(typeName);
      if (!generator) {
        fileProblem(where + ": unknown generator type '" + typeName + "'");
        continue;
      }
      const int index = readCommon(g, -1, typeName);
      if (index < 0) return;
      const Report report = [&](const std::string& m) { problem(index, "generator " + typeName + ": " + m); };
      try {
        raw_[index].desc.generated = generator(g, report);
      } catch (const std::exception& e) {
        report(e.what());
      }
    }
  }

  // Resolves "parent" ids, breaks cycles and over-deep chains, and lays the objects out
  // parents first (depth-first, children in file order), without recursion: a hostile
  // file may chain thousands of objects by id.
  void arrange() {
    for (int i = 0; i < static_cast<int>(raw_.size()); ++i) {
      Raw& r = raw_[i];
      if (r.nestedParent >= 0) r.parent = r.nestedParent;
      if (r.parentId.empty()) continue;
      auto it = ids_.find(r.parentId);
      if (it == ids_.end())
        problem(i, "parent: no object with id '" + r.parentId + "'; placed at the scene root");
      else if (it->second == i)
        problem(i, "is its own parent; placed at the scene root");
      else
        r.parent = it->second;
    }
    for (int i = 0; i < static_cast<int>(raw_.size()); ++i)
      if (raw_[i].parent >= 0) raw_[raw_[i].parent].children.push_back(i);

    std::vector<int> outIndex(raw_.size(), -1);
    std::vector<int> roots;
    for (int i = 0; i < static_cast<int>(raw_.size()); ++i)
      if (raw_[i].parent < 0) roots.push_back(i);
    size_t nextUnplaced = 0;
    while (true) {
      for (size_t k = 0; k < roots.size(); ++k) place(roots[k], outIndex, roots);
      roots.clear();
      // Whatever is still unplaced hangs in a parent cycle: cut it at its first object.
      while (nextUnplaced < raw_.size() && outIndex[nextUnplaced] >= 0) ++nextUnplaced;
      if (nextUnplaced == raw_.size()) break;
      // Follow the parents from there until one repeats: that one is on the cycle.
      int cut = static_cast<int>(nextUnplaced);
      for (std::unordered_set<int> seen; seen.insert(cut).second;) cut = raw_[cut].parent;
      problem(cut, "parent '" + raw_[cut].parentId + "' makes a cycle; placed at the scene root");
      std::erase(raw_[raw_[cut].parent].children, cut);
      raw_[cut].parent = -1;
      roots.push_back(cut);
    }

    out_.objects_.reserve(order_.size());
    for (int raw : order_) {
      SceneFile::ObjectSpec desc = std::move(raw_[raw].desc);
      const int p = raw_[raw].parent;
      desc.parent = p >= 0 ? outIndex[p] : -1;
      desc.path = p >= 0 ? out_.objects_[desc.parent].path + "/" + desc.name : desc.name;
      // A path repeats its parents' names: a deep chain of long names would cost many times
      // the names themselves. The end of it says where the object is.
      if (desc.path.size() > kMaxPathChars)
        desc.path = "..." + desc.path.substr(desc.path.size() - (kMaxPathChars - 3));
      out_.objects_.push_back(std::move(desc));
    }
    for (const auto& [id, raw] : ids_) out_.ids_[id] = outIndex[raw];
    for (const auto& [raw, message] : pending_) {
      const std::string& path = out_.objects_[outIndex[raw]].path;
      out_.addProblem(oneLine(out_.label_ + ": " + path + ": " + message));
    }
  }

  // Places `root` and its subtree; an object deeper than the limit becomes a new root.
  void place(int root, std::vector<int>& outIndex, std::vector<int>& roots) {
    std::vector<std::pair<int, int>> stack{{root, 1}};
    while (!stack.empty()) {
      auto [node, depth] = stack.back();
      stack.pop_back();
      if (depth > kMaxHierarchyDepth) {
        problem(node, "deeper than " + std::to_string(kMaxHierarchyDepth) + " levels; placed at the scene root");
        std::erase(raw_[raw_[node].parent].children, node);
        raw_[node].parent = -1;
        roots.push_back(node);
        continue;
      }
      outIndex[node] = static_cast<int>(order_.size());
      order_.push_back(node);
      const auto& kids = raw_[node].children;
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.emplace_back(*it, depth + 1);
    }
  }

  SceneFile& out_;
  std::string_view expectedName_;
  std::vector<Raw> raw_;
  std::unordered_map<std::string, int> ids_;  // id -> raw index
  std::vector<std::pair<int, std::string>> pending_;
  std::vector<int> order_;
  bool tooMany_ = false;
  std::size_t budget_;
  std::size_t spent_ = 0;
  bool overBudget_ = false;
};

// A file made of faults (a million bad entries in one list) must not flood the log: the
// first lines say what is wrong, the last one how much more there is.
void SceneFile::addProblem(std::string line) {
  if (problems_.size() < kMaxProblemLines) {
    problems_.push_back(std::move(line));
    return;
  }
  const std::string summary = label_ + ": " + std::to_string(++unlisted_) + " more problems not listed";
  if (unlisted_ == 1)
    problems_.push_back(summary);
  else
    problems_.back() = summary;
}

std::unique_ptr<SceneFile> SceneFile::fromJson(json document, const std::string& label, std::string_view expectedName) {
  return fromJson(std::move(document), label, expectedName, kMemoryOverhead);
}

std::unique_ptr<SceneFile> SceneFile::fromJson(json document, const std::string& label, std::string_view expectedName,
                                               std::size_t budget) {
  auto file = std::make_unique<SceneFile>();
  file->label_ = label;
  SceneParser(*file, expectedName, budget).run(document);
  return file;
}

namespace {
// A document that is not an object is no scene at all: the whole file fails. What is built
// from it gets what the document left of the file's memory budget.
Result<std::unique_ptr<SceneFile>> sceneFrom(Result<json> doc, const std::string& label, std::string_view expectedName,
                                             std::size_t textBytes, std::size_t spent) {
  if (!doc) return Error{doc.error()};
  if (!doc->is_object()) return Error{label + ": the root must be an object, found " + describeJson(*doc)};
  if (std::string refused = formatProblem(*doc); !refused.empty()) return Error{oneLine(label + ": " + refused)};
  const std::size_t budget = memoryBudget(textBytes);
  return SceneFile::fromJson(std::move(doc.value()), label, expectedName, budget > spent ? budget - spent : 0);
}
}  // namespace

Result<std::unique_ptr<SceneFile>> SceneFile::parse(std::string_view text, const std::string& label,
                                                    std::string_view expectedName) {
  std::size_t spent = 0;
  Result<json> doc = parseJsonText(text, label, kMaxJsonDepth, &spent);
  return sceneFrom(std::move(doc), label, expectedName, text.size(), spent);
}

Result<std::unique_ptr<SceneFile>> SceneFile::read(const std::filesystem::path& path, std::string label,
                                                   std::string_view expectedName) {
  if (label.empty()) label = path.string();
  std::size_t spent = 0, textBytes = 0;
  Result<json> doc = readJsonFile(path, label, &spent, &textBytes);
  return sceneFrom(std::move(doc), label, expectedName, textBytes, spent);
}

}  // namespace engine::scene
