// The render asset kinds of a scene file's "assets" section:
//   "textures":  {"Minimap": {"width": 256, "height": 256, "renderTarget": true},
//                 "Stripe": {"width": 4, "height": 4, "color": [1, 1, 1, 1]}}
//   "materials": {"Brick": {"color": [0.74, 0.36, 0.27], "shading": "Lit",
//                           "transparent": false, "alwaysOnTop": false, "mainTexture": "Stripe"}}
//   "sprites":   {"Coin": {"texture": "Atlas", "rect": [0, 0, 32, 32], "color": [1, 1, 1, 1]}}
//   "fonts":     {"Title": {"family": "DejaVu Sans", "bold": true}}  (an optional "file" overrides the family)
// Every key is optional; an unknown key or a wrong value is reported and the rest is read.
#include <set>
#include <string>

#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/register_render.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/bind.h"
#include "engine/scene/scene_hooks.h"

namespace engine {
namespace {

using nlohmann::json;
using scene::Report;

// The scene-field readers, pointed at one asset's description.
class SpecContext : public scene::FieldContext {
 public:
  explicit SpecContext(const Report& report) : report_(report) {}
  // Asset descriptions are read without a scene object to point at, so a reference is reported and
  // read as null.
  GameObject* object(const json&) override {
    report_("an asset cannot refer to a scene object");
    return nullptr;
  }
  void error(const std::string& message) override { report_(where() + message); }

 private:
  // Held by reference, so the report function has to outlive this context. The readers below keep
  // both within one call.
  const Report& report_;
};

// Reads one asset description key by key. Calls to read() chain, each noting its key as known, and
// the destructor then reports the keys that nobody asked for.
class SpecReader {
 public:
  SpecReader(const json& desc, const Report& error, const char* example) : spec_(desc), error_(error), ctx_(error) {
    // A description that is not an object is reported once, here. Clearing ok_ turns the later
    // reads into no-ops and skips the unknown-key check.
    if (!desc.is_object()) {
      error(std::string("described by an object such as ") + example);
      ok_ = false;
    }
  }
  // The check waits for the destructor because the set of known keys is complete only after the
  // last read(). For an unnamed reader that is the end of its statement, for a named one the end
  // of the function.
  ~SpecReader() {
    if (!ok_) return;
    for (const auto& [key, _] : spec_.items())
      if (!known_.count(key)) error_("unknown key '" + key + "'");
  }
  // A copy would run the destructor's check as well and report each unknown key twice.
  SpecReader(const SpecReader&) = delete;
  SpecReader& operator=(const SpecReader&) = delete;

  template <class T>
  SpecReader& read(const char* key, T& out) {
    // Noted before the lookup, so a key with a wrong value is not reported a second time as
    // unknown.
    known_.insert(key);
    if (!ok_) return *this;
    if (auto it = spec_.find(key); it != spec_.end()) {
      scene::FieldScope at(ctx_, std::string("\"") + key + "\": ");
      // Starts from the current value, so whatever readValue leaves untouched keeps its old
      // setting.
      T value = out;
      scene::readValue(*it, value, ctx_);
      out = value;
    }
    return *this;
  }
  bool ok() const { return ok_; }

 private:
  const json& spec_;
  const Report& error_;
  SpecContext ctx_;
  std::set<std::string> known_;
  bool ok_ = true;
};

constexpr int kLargestTexture = 4096;

// Reads into locals first, so a bad size is reported and the texture stays as it was. Absent keys
// fall back to the present size: on a texture still at 0 x 0, a width alone leaves height 0 and is
// refused.
void readTexture(render::Texture& t, const json& desc, const Report& error) {
  int width = t.width, height = t.height;
  bool target = t.renderTarget;
  Color fill = Color::white();
  SpecReader r(desc, error, "{\"width\": 256, \"height\": 256, \"renderTarget\": true}");
  r.read("width", width).read("height", height).read("renderTarget", target).read("color", fill);
  if (!r.ok()) return;
  // At the upper limit, 4096 x 4096 x 4 bytes, the pixels take 64 MiB.
  if (width < 1 || height < 1 || width > kLargestTexture || height > kLargestTexture) {
    error("a texture is 1 to " + std::to_string(kLargestTexture) + " pixels on each side, not " +
          std::to_string(width) + " x " + std::to_string(height));
    return;
  }
  t.renderTarget = target;
  // A target holds no pixels, so the fill colour is ignored. The version is raised by hand because
  // fill(), which does it for the other branch, is not called.
  if (target) {
    t.width = width;
    t.height = height;
    t.pixels.clear();
    ++t.version;
  } else {
    t.fill(width, height, fill);
  }
}

void readMaterial(render::Material& m, const json& desc, const Report& error) {
  SpecReader(desc, error, "{\"color\": [0.74, 0.36, 0.27]}")
      .read("color", m.color)
      .read("shading", m.shading)
      .read("transparent", m.transparent)
      .read("alwaysOnTop", m.alwaysOnTop)
      .read("mainTexture", m.mainTexture);
}

void readSprite(render::Sprite& s, const json& desc, const Report& error) {
  Vec4 rect = s.rect;
  // Read as a plain list so that its length can be checked here. An absent or empty list keeps the
  // old rectangle silently, and three numbers keep it with an error; texture and colour are set in
  // both cases.
  std::vector<float> r4;
  SpecReader r(desc, error, "{\"texture\": \"Atlas\", \"rect\": [0, 0, 32, 32]}");
  r.read("texture", s.texture).read("color", s.color).read("rect", r4);
  if (!r.ok()) return;
  if (!r4.empty() && r4.size() != 4)
    error("\"rect\": expected [x, y, width, height]");
  else if (r4.size() == 4)
    rect = {r4[0], r4[1], r4[2], r4[3]};
  s.rect = rect;
}

void readFont(render::Font& f, const json& desc, const Report& error) {
  SpecReader(desc, error, "{\"family\": \"DejaVu Sans\", \"bold\": true}")
      .read("family", f.family)
      .read("file", f.file)
      .read("bold", f.bold);
}

}  // namespace

void registerRenderAssetKinds() {
  scene::registerAssetKind<render::Texture>("textures", readTexture);
  scene::registerAssetKind<render::Material>("materials", readMaterial);
  scene::registerAssetKind<render::Sprite>("sprites", readSprite);
  scene::registerAssetKind<render::Font>("fonts", readFont);
}

}  // namespace engine
