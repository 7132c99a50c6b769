/*
 * Turns a probe's hook calls into "label.hook" strings and reads them back. Filters compare only
 * the hook part, while count needs the whole entry.
 */
#include "tests/support/hook_probe.h"

#include <algorithm>

namespace engine::test {

namespace {
std::string_view hookOf(std::string_view entry) {
  // Splits at the last dot, so a label may contain dots: "a.b.start" gives "start".
  const size_t dot = entry.rfind('.');
  return dot == std::string_view::npos ? entry : entry.substr(dot + 1);
}
}  // namespace

std::vector<std::string> Trace::of(std::string_view hook) const {
  std::vector<std::string> out;
  for (const std::string& e : entries_)
    if (hookOf(e) == hook) out.push_back(e);
  return out;
}

std::vector<std::string> Trace::without(const std::vector<std::string>& hooks) const {
  std::vector<std::string> out;
  for (const std::string& e : entries_)
    if (std::find(hooks.begin(), hooks.end(), hookOf(e)) == hooks.end()) out.push_back(e);
  return out;
}

size_t Trace::count(std::string_view entry) const {
  return static_cast<size_t>(std::count(entries_.begin(), entries_.end(), entry));
}

std::string Trace::joined() const {
  std::string out;
  for (const std::string& e : entries_) out += (out.empty() ? "" : " ") + e;
  return out;
}

void HookProbe::record(std::string_view hook) {
  trace_.add(label_ + "." + std::string(hook));
  // Called after the entry is stored, so a callback that throws still leaves its hook in the
  // trace.
  if (onHook) onHook(*this, hook);
}

}  // namespace engine::test
