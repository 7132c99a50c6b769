#pragma once
/// A component that writes each of its hooks to a Trace as "<label>.<hook>", so a test can
/// compare the order of hook calls with a table. Hook names: create, enable, start,
/// update, late, fixed, disable, destroy, trigger, contact, ik.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace engine::test {

/// Hook calls in the order they happened.
class Trace {
 public:
  void add(std::string entry) { entries_.push_back(std::move(entry)); }
  const std::vector<std::string>& entries() const { return entries_; }
  /// Entries whose hook is `hook` (the part after the dot), in order.
  std::vector<std::string> of(std::string_view hook) const;
  /// Entries whose hook is not one of `hooks` (drop the per-frame noise from a table).
  std::vector<std::string> without(const std::vector<std::string>& hooks) const;
  size_t count(std::string_view entry) const;
  bool has(std::string_view entry) const { return count(entry) > 0; }
  /// Entries joined by spaces, for readable failure messages.
  std::string joined() const;
  void clear() { entries_.clear(); }

 private:
  std::vector<std::string> entries_;
};

class HookProbe : public Component {
 public:
  HookProbe(Trace& trace, std::string label) : trace_(trace), label_(std::move(label)) {}
  const std::string& label() const { return label_; }
  Trace& trace() const { return trace_; }
  /// Runs after a hook has been recorded, with the hook's name: lets a test act from inside
  /// a hook (show an object, throw, start a sequence).
  std::function<void(HookProbe& self, std::string_view hook)> onHook;
  /// The other object of the last trigger or contact event.
  GameObject* lastOther = nullptr;

 protected:
  void onCreate() override { record("create"); }
  void onEnable() override { record("enable"); }
  void onStart() override { record("start"); }
  void onUpdate() override { record("update"); }
  void onLateUpdate() override { record("late"); }
  void onFixedUpdate() override { record("fixed"); }
  void onDisable() override { record("disable"); }
  void onDestroy() override { record("destroy"); }
  void onTriggerEnter(GameObject& other) override {
    lastOther = &other;
    record("trigger");
  }
  void onContactBegin(GameObject& other) override {
    lastOther = &other;
    record("contact");
  }
  void onIkPass() override { record("ik"); }

 private:
  void record(std::string_view hook);
  Trace& trace_;
  std::string label_;
};

}  // namespace engine::test
