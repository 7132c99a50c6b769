#pragma once
/// GLSL 330 core sources of the renderer's programs.
namespace engine::gl::shaders {

// The lit program comes in variants, built by prefixing "#version 330 core" and the
// defines SHADOW_TAPS (0, 1 or 4) and TEXTURED (0 or 1): a software rasteriser runs both
// sides of every branch, so what a draw does not need must not be in its shader at all.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalBias;
uniform vec3 uSunDir;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
out vec3 vWorld;
// Every face has its own vertices and normal, so lighting per vertex is exact.
out float vDirect;
out vec3 vAmbient;
#if TEXTURED
out vec2 vUv;
#endif
#if SHADOW_TAPS > 0
out vec4 vLight;
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vec3 n = normalize(mat3(uNormalMat) * aNormal);
  vDirect = max(dot(n, uSunDir), 0.0);
  vAmbient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
#if TEXTURED
  vUv = aUv;
#endif
#if SHADOW_TAPS > 0
  // The sun's projection is orthographic (w = 1), so the map position is affine and can
  // be interpolated already mapped to 0..1.
  vLight = vec4((uLightViewProj * vec4(w.xyz + n * uNormalBias, 1.0)).xyz * 0.5 + 0.5, 1.0);
#endif
  gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in float vDirect;
in vec3 vAmbient;
#if TEXTURED
in vec2 vUv;
#endif
#if SHADOW_TAPS > 0
in vec4 vLight;
#endif
uniform vec4 uColor;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform int uLit;
uniform int uShadowed;
uniform float uShadowTexel;
uniform float uShadowStrength;
uniform vec3 uSunColor;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
#if SHADOW_TAPS > 0
float sunVisibility() {
  vec3 p = vLight.xyz;
  // Outside the map counts as lit (its border is 1, and nothing beyond the far plane).
  if (p.z >= 1.0) return 1.0;
#if SHADOW_TAPS == 1
  return texture(uShadow, p);
#else
  vec2 o = vec2(uShadowTexel * 0.75);
  return 0.25 * (texture(uShadow, vec3(p.xy + vec2(-o.x, -o.y), p.z)) + texture(uShadow, vec3(p.xy + vec2(o.x, -o.y), p.z)) +
                 texture(uShadow, vec3(p.xy + vec2(-o.x, o.y), p.z)) + texture(uShadow, vec3(p.xy + o, p.z)));
#endif
}
#endif
void main() {
#if TEXTURED
  vec4 base = uColor * texture(uTex, vUv);
#else
  vec4 base = uColor;
#endif
  vec3 c = base.rgb;
  if (uLit == 1) {
    float direct = vDirect;
#if SHADOW_TAPS > 0
    if (uShadowed == 1) direct *= 1.0 - uShadowStrength * (1.0 - sunVisibility());
#endif
    c = base.rgb * (vAmbient + uSunColor * direct);
  }
  float f = clamp((length(vWorld - uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(c, uFogColor, f), base.a);
}
)";

inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The screen as a grid of kSkyColumns x kSkyRows cells, two triangles each, drawn with no
// vertex buffer: the ray through each grid corner picks the gradient there and the
// fragments only interpolate it (a software rasteriser pays per pixel, not per corner).
inline constexpr int kSkyColumns = 4;
inline constexpr int kSkyRows = 24;
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec3 vColor;
const int kColumns = 4;
const int kRows = 24;
void main() {
  int cell = gl_VertexID / 6, corner = gl_VertexID % 6;
  int cx = cell % kColumns, cy = cell / kColumns;
  // corners of the two triangles: (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1)
  int dx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  int dy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  vec2 p = vec2(float(cx + dx) / float(kColumns), float(cy + dy) / float(kRows)) * 2.0 - 1.0;
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
  float y = normalize(far.xyz / far.w - near.xyz / near.w).y;
  vColor = y >= 0.0 ? mix(uHorizon, uZenith, pow(y, 0.6)) : mix(uHorizon, uGround, min(-y * 4.0, 1.0));
  gl_Position = vec4(p, 0.999999, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// The 3-D view drawn below the window's resolution, stretched over the window by one
// full-screen triangle (cheaper than a framebuffer blit on a software rasteriser).
inline constexpr const char* kUpscaleVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

inline constexpr const char* kUpscaleFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv); }
)";

// Screen-space UI: pixel positions (origin bottom-left, y up), uv, vertex colour. Mode 0 samples an
// RGBA texture; mode 1 a one-channel glyph atlas as coverage.
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uMode;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  fragColor = uMode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

}  // namespace engine::gl::shaders
