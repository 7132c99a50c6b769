#pragma once
/// A linked GLSL 330 program with cached uniform locations. Needs a current GL context.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"

namespace engine::gl {

class Program {
 public:
  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  /// Compile and link; the error names the stage and carries the driver's log.
  Result<void> build(const char* vertexSource, const char* fragmentSource);
  void use() const;
  unsigned id() const { return id_; }

  void set(const char* name, const Mat4& m);
  void set(const char* name, Vec4 v);
  void set(const char* name, Vec3 v);
  void set(const char* name, Vec2 v);
  void set(const char* name, float v);
  void set(const char* name, int v);

 private:
  int location(const char* name);
  unsigned id_ = 0;
  std::unordered_map<std::string, int> locations_;
  struct Named {
    const char* at;
    std::string name;
    int location;
  };
  static constexpr size_t kRecentNames = 24;
  std::vector<Named> recent_;
};

}  // namespace engine::gl
