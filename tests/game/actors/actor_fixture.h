#pragma once
// A runtime per test with the level actors registered, plus the checks the actor
// tests share: "does this character face that point" and a readable list of the IK
// calls an animator's last pass made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/object.h"
#include "game/actors/register_actors.h"
#include "tests/support/runtime_fixture.h"

class ActorTest : public engine::test::RuntimeTest {
 public:
  ActorTest() { registerActors(); }

  /// Degrees between `who`'s forward axis and the direction to `point`.
  static float degreesOffFacing(const engine::GameObject& who, engine::Vec3 point) {
    const engine::Vec3 to = glm::normalize(point - who.transform().position());
    const float d = glm::dot(glm::normalize(who.transform().forward()), to);
    return glm::degrees(std::acos(std::clamp(d, -1.0f, 1.0f)));
  }
  static bool faces(const engine::GameObject& who, const engine::GameObject& target) {
    return degreesOffFacing(who, target.transform().position()) < 0.05f;
  }

  /// `who` walks into `volume`, tagged `tag`, as the physics would report it between frames.
  void enterVolume(engine::GameObject& who, engine::GameObject& volume, const std::string& tag) {
    volume.setTag(tag);
    trigger(who, volume);
  }
  /// Which of `objects` are still present (a destroyed one reads as missing after its flush).
  static std::vector<bool> present(const std::vector<engine::Ref<engine::GameObject>>& objects) {
    std::vector<bool> out;
    for (const auto& o : objects) out.push_back(static_cast<bool>(o));
    return out;
  }

  /// The last IK pass as "posW L 1", "rotW R 0", "pos R", "rot L", "lookW 1", "look".
  static std::vector<std::string> ikCalls(const engine::Animator& a) {
    using K = engine::IkCall::Kind;
    std::vector<std::string> out;
    for (const engine::IkCall& c : a.lastIkPass()) {
      const std::string hand = c.goal == engine::AvatarIKGoal::LeftHand    ? "L"
                               : c.goal == engine::AvatarIKGoal::RightHand ? "R"
                                                                           : "foot";
      const std::string w = std::to_string(static_cast<int>(c.value.x));
      switch (c.kind) {
        case K::PositionWeight: out.push_back("posW " + hand + " " + w); break;
        case K::RotationWeight: out.push_back("rotW " + hand + " " + w); break;
        case K::Position: out.push_back("pos " + hand); break;
        case K::Rotation: out.push_back("rot " + hand); break;
        case K::LookAtWeight: out.push_back("lookW " + w); break;
        case K::LookAtPosition: out.push_back("look"); break;
      }
    }
    return out;
  }
};
