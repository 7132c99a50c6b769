// The floor of a frame on this machine: the least a game can draw and show, a clear and
// one full-screen textured quad, presented, in a plain SDL window with an OpenGL 3.3 core
// context. bench/game_timing.py runs it next to the game and gives each frame time as a
// multiple of this one, and its first presented frame is what the game's cold start is
// held against. It prints the same timing lines as the game with KERBSIDE_FRAME_LOG=1:
//   floor_frame [SECONDS]   (default 5)
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID == 1 || gl_VertexID == 2 || gl_VertexID == 4) ? 1.0 : -1.0,
                (gl_VertexID == 2 || gl_VertexID == 4 || gl_VertexID == 5) ? 1.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";
constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv); }
)";

GLuint compile(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::fprintf(stderr, "floor_frame: a shader did not compile\n");
    std::exit(1);
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  if (!(seconds > 0 && seconds < 3600)) {
    std::fprintf(stderr, "usage: floor_frame [SECONDS], 0 < SECONDS < 3600\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "floor_frame: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "floor_frame: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);

  GLuint program = glCreateProgram();
  glAttachShader(program, compile(GL_VERTEX_SHADER, kVertex));
  glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragment));
  glLinkProgram(program);
  GLuint vao = 0, texture = 0;
  glGenVertexArrays(1, &vao);
  // A 256 x 256 checker, sampled with filtering over the whole window.
  std::vector<unsigned char> pixels(256 * 256 * 4);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      unsigned char v = ((x / 16 + y / 16) % 2) ? 200 : 60;
      unsigned char* p = &pixels[static_cast<size_t>(y * 256 + x) * 4];
      p[0] = v;
      p[1] = static_cast<unsigned char>(255 - v);
      p[2] = 128;
      p[3] = 255;
    }
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "uTex"), 0);
  glBindVertexArray(vao);

  std::vector<double> gaps;
  const Clock::time_point start = Clock::now();
  Clock::time_point last;
  bool first = true;
  while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    SDL_GL_SwapWindow(window);
    const Clock::time_point now = Clock::now();
    if (first) {
      std::printf("floor_frame: first frame presented at %.6f s on the monotonic clock\n",
                  std::chrono::duration<double>(now.time_since_epoch()).count());
      std::fflush(stdout);
      first = false;
    } else {
      gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    }
    last = now;
  }
  // The same warm-up and summary as the game's frame log.
  constexpr size_t kWarmUp = 10;
  if (gaps.size() > kWarmUp) {
    std::vector<double> g(gaps.begin() + kWarmUp, gaps.end());
    std::sort(g.begin(), g.end());
    double total = 0;
    for (double ms : g) total += ms;
    std::printf("floor_frame: frame times over %zu frames: median %.2f ms, p95 %.2f ms, max %.2f ms, mean %.2f ms\n",
                g.size(), g[g.size() / 2], g[std::min(g.size() - 1, g.size() * 95 / 100)], g.back(),
                total / static_cast<double>(g.size()));
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
