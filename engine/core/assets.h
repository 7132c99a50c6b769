#pragma once
/// Named assets (materials, textures, sprites, fonts, audio clips, the audio mixer,
/// animator controllers) live for the whole process and are shared by everything that
/// names them, so a material recoloured in one scene is recoloured in the next.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& name() const { return name_; }

 private:
  friend class Assets;
  std::string name_;
};

class Assets {
 public:
  /// Adds (or replaces) an asset of type T under `name`; returns it.
  template <class T>
  static T& add(std::string name, std::unique_ptr<T> asset) {
    T& ref = *asset;
    asset->name_ = name;
    table(typeid(T))[std::move(name)] = std::move(asset);
    return ref;
  }
  template <class T, class... Args>
  static T& emplace(std::string name, Args&&... args) {
    return add<T>(std::move(name), std::make_unique<T>(std::forward<Args>(args)...));
  }
  /// The asset of type T named `name`, or null.
  template <class T>
  static T* find(std::string_view name) {
    auto& t = table(typeid(T));
    auto it = t.find(std::string(name));
    return it == t.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  /// The named asset, made with its default constructor when it does not exist yet.
  template <class T>
  static T& getOrCreate(std::string_view name) {
    if (T* found = find<T>(name)) return *found;
    return emplace<T>(std::string(name));
  }
  template <class T>
  static std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& [n, _] : table(typeid(T))) out.push_back(n);
    return out;
  }
  /// Drops every asset (between tests; never during a game).
  static void clearAll();

 private:
  static std::map<std::string, std::unique_ptr<Asset>, std::less<>>& table(std::type_index type);
};

}  // namespace engine
