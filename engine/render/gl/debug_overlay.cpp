/*
 * Draws the developer window and an optional banner line with Dear ImGui, on top of whatever the
 * bound framebuffer holds. Window events reach ImGui through a listener only while the overlay is
 * visible, and the listener reports as handled those ImGui wants for itself. Each draw updates the
 * frame timing, then builds the banner, the statistics and a tree of scenes, objects and
 * components. Tree nodes read their contents only when open, so a collapsed branch costs little.
 */
#include "engine/render/gl/debug_overlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/runtime.h"
#include "engine/scene/class_registry.h"
#include "engine/window/window.h"

namespace engine::gl {
namespace {

int countObjects(const GameObject& o) {
  int n = 1;
  for (const GameObject* c : o.children()) n += countObjects(*c);
  return n;
}

void componentNode(const Component& c) {
  const scene::ComponentClass* cls = scene::ClassRegistry::global().findComponent(typeid(c));
  const std::string name = cls ? cls->name : std::string("(unregistered)");
  const std::string label = name + (c.isActiveAndEnabled() ? "" : " (off)");
  // The address serves as the node's ID, so two components with the same label open and close
  // separately. A closed node returns here without a TreePop, which must match only a TreeNode
  // that returned true.
  if (!ImGui::TreeNode(&c, "%s", label.c_str())) return;
  if (cls) {
    for (const scene::FieldInfo& f : cls->fields) {
      std::string value;
      // A field that fails to serialise shows its error in place of the value, and the rest of the
      // tree still draws.
      try {
        value = f.write(&c).dump();
      } catch (const std::exception& e) {
        value = std::string("? ") + e.what();
      }
      // 117 characters plus the three dots keep a long value at 120.
      if (value.size() > 120) value = value.substr(0, 117) + "...";
      ImGui::Text("%s: %s", f.name.c_str(), value.c_str());
    }
  }
  ImGui::TreePop();
}

void objectNode(const GameObject& o) {
  const std::string label = o.name() + (o.activeSelf() ? "" : " (hidden)");
  if (!ImGui::TreeNode(&o, "%s", label.c_str())) return;
  for (const auto& c : o.components()) componentNode(*c);
  for (const GameObject* child : o.children()) objectNode(*child);
  ImGui::TreePop();
}

}  // namespace

DebugOverlay::DebugOverlay(Window& window) : window_(window) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini dropped in the player's folder
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), window.glContext());
  ImGui_ImplOpenGL3_Init("#version 330 core");
  // F1 is taken before the visibility check, so it can also bring a hidden overlay back; key
  // repeats are ignored, or holding it would flicker.
  window.addListener([this](const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1 && !e.key.repeat) {
      visible_ = !visible_;
      return true;
    }
    if (!visible_) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    const bool mouse = e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                       e.type == SDL_MOUSEWHEEL;
    const bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
    return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
  });
}

DebugOverlay::~DebugOverlay() {
  // The backends keep their state in the ImGui context, so they shut down before it is destroyed.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

void DebugOverlay::draw(Runtime& rt, const FrameStats& stats, int width, int height) {
  const auto now = std::chrono::steady_clock::now();
  // A zero time point means no earlier frame to measure from. This runs before the early return,
  // so the average is current when the overlay opens.
  if (last_.time_since_epoch().count() != 0) {
    const double dt = std::chrono::duration<double>(now - last_).count();
    // The first sample is taken whole, then each frame weighs a tenth: an average of 16 ms
    // followed by a 26 ms frame gives 17 ms.
    smoothedFrame_ = smoothedFrame_ <= 0 ? dt : smoothedFrame_ * 0.9 + dt * 0.1;
  }
  last_ = now;
  if (!visible_ && banner_.empty()) return;

  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // Replaces the size the SDL backend has just set, so it must come after that call and before
  // ImGui::NewFrame, which reads it.
  ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  ImGui::NewFrame();
  if (!banner_.empty()) {
    // The 0.5 pivot centres the banner on the middle of the top edge, whatever its text's width.
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(width) * 0.5f, 12), ImGuiCond_Always, ImVec2(0.5f, 0));
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin("##banner", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextUnformatted(banner_.c_str());
    ImGui::End();
  }
  // With only the banner up, the frame already begun must still be rendered before leaving.
  if (!visible_) {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    return;
  }
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(360, 420), ImGuiCond_FirstUseEver);
  ImGui::Begin("Developer (F1)");
  int objects = 0;
  std::vector<const Scene*> scenes;
  if (rt.activeScene()) scenes.push_back(rt.activeScene());
  scenes.push_back(&rt.survivorScene());
  for (const Scene* s : scenes)
    for (const GameObject* root : s->roots()) objects += countObjects(*root);
  ImGui::Text("%.0f fps   %.2f ms a frame", smoothedFrame_ > 0 ? 1.0 / smoothedFrame_ : 0.0, smoothedFrame_ * 1000);
  ImGui::Text("draw calls %d (shadow %d)   triangles %ld", stats.drawCalls, stats.shadowDrawCalls, stats.triangles);
  ImGui::Text("objects %d   drawn %d   culled %d   static batches %d", objects, stats.objectsDrawn, stats.objectsCulled,
              stats.staticBatches);
  ImGui::Text("game time %.2f s   scene %s", rt.time().time(), rt.activeSceneName().c_str());
  ImGui::Separator();
  for (const Scene* s : scenes) {
    if (!ImGui::TreeNode(s, "%s (%zu roots)", s->name().empty() ? "kept across loads" : s->name().c_str(),
                         s->roots().size()))
      continue;
    for (const GameObject* root : s->roots()) objectNode(*root);
    ImGui::TreePop();
  }
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine::gl
