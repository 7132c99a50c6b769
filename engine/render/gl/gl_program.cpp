/*
 * Turns a pair of shader sources into a linked GL program and sets its uniforms by name. build()
 * has to succeed first, and because glUniform* writes to whichever program is current, use() must
 * come before set(). Each setter finds its location in a short list searched by pointer, then in a
 * map, and last by asking the driver.
 */
#include "engine/render/gl/gl_program.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

namespace engine::gl {
namespace {

Result<unsigned> compile(GLenum stage, const char* source) {
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    return Error{std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log};
  }
  return s;
}

}  // namespace

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

Result<void> Program::build(const char* vertexSource, const char* fragmentSource) {
  auto vs = compile(GL_VERTEX_SHADER, vertexSource);
  if (!vs) return Error{vs.error()};
  auto fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
  if (!fs) {
    // The vertex shader has already compiled, so this early return must free it.
    glDeleteShader(*vs);
    return Error{fs.error()};
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, *vs);
  glAttachShader(p, *fs);
  glLinkProgram(p);
  // Attached shaders are only flagged for deletion here; GL frees them when the program goes.
  glDeleteShader(*vs);
  glDeleteShader(*fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    glDeleteProgram(p);
    return Error{std::string("link: ") + log};
  }
  // The old program is replaced only after a good link, so a failed rebuild leaves it usable.
  // Locations belong to one program, so both caches are emptied with it.
  if (id_) glDeleteProgram(id_);
  id_ = p;
  locations_.clear();
  recent_.clear();
  return {};
}

void Program::use() const { glUseProgram(id_); }

int Program::location(const char* name) {
  // Callers pass the same literals frame after frame: found by their address (and the
  // words checked), a uniform of a draw costs no hashing of its name.
  for (const Named& n : recent_)
    if (n.at == name && n.name == name) return n.location;
  int loc = 0;
  if (auto it = locations_.find(name); it != locations_.end()) {
    loc = it->second;
  } else {
    // A name the program lacks gives -1, which is cached too; glUniform* ignores that location.
    loc = glGetUniformLocation(id_, name);
    locations_.emplace(name, loc);
  }
  // Nothing is evicted: once the list is full, further names take the map path.
  if (recent_.size() < kRecentNames) recent_.push_back({name, name, loc});
  return loc;
}

void Program::set(const char* name, const Mat4& m) {
  glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(m));
}
void Program::set(const char* name, Vec4 v) { glUniform4f(location(name), v.x, v.y, v.z, v.w); }
void Program::set(const char* name, Vec3 v) { glUniform3f(location(name), v.x, v.y, v.z); }
void Program::set(const char* name, Vec2 v) { glUniform2f(location(name), v.x, v.y); }
void Program::set(const char* name, float v) { glUniform1f(location(name), v); }
void Program::set(const char* name, int v) { glUniform1i(location(name), v); }

}  // namespace engine::gl
