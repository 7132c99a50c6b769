#pragma once
/// GLSL 330 core sources of the renderer's programs.
namespace engine::gl::shaders {

// The lit program comes in variants, built by prefixing "#version 330 core" and the
// defines SHADOW_TAPS (0 or 1), TEXTURED (0 or 1) and FOG (0 or 1): a software rasteriser
// runs both sides of every branch, so what a draw does not need must not be in its shader
// at all. Fog is left out of what lies wholly nearer than where the fog begins (most of a
// view): its depth varying and blend were a fifth of the opaque town's cost there.
// The town is flat-shaded (every face has its own vertices and normal), so its lighting is
// exact per vertex: the vertex shader works out the colour in full sun and what a full
// shadow takes from it, and a fragment only blends the two by one shadow-map tap and fogs
// the result.
inline constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalBias;
uniform vec4 uColor;
uniform int uLit;
uniform int uShadowed;
uniform float uShadowStrength;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
out vec3 vSunlit;
out vec3 vShadowLoss;
#if FOG
out float vDepth;
#endif
#if TEXTURED
out vec2 vUv;
#endif
#if SHADOW_TAPS > 0
out vec3 vLight;
#endif
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(mat3(uNormalMat) * aNormal);
  if (uLit == 1) {
    vec3 direct = uSunColor * max(dot(n, uSunDir), 0.0);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vSunlit = uColor.rgb * (ambient + direct);
    vShadowLoss = uShadowed == 1 ? uColor.rgb * direct * uShadowStrength : vec3(0.0);
  } else {
    vSunlit = uColor.rgb;
    vShadowLoss = vec3(0.0);
  }
#if FOG
  // Distance along the view direction: affine over a triangle, so it interpolates exactly.
  vDepth = dot(w.xyz - uCameraPos, uCameraForward);
#endif
#if TEXTURED
  vUv = aUv;
#endif
#if SHADOW_TAPS > 0
  // The sun's projection is orthographic (w = 1), so the map position is affine and can
  // be interpolated already mapped to 0..1. Beyond the far plane counts as lit.
  vec3 l = (uLightViewProj * vec4(w.xyz + n * uNormalBias, 1.0)).xyz * 0.5 + 0.5;
  vLight = vec3(l.xy, min(l.z, 1.0));
#endif
  gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vSunlit;
in vec3 vShadowLoss;
#if FOG
in float vDepth;
#endif
#if TEXTURED
in vec2 vUv;
#endif
#if SHADOW_TAPS > 0
in vec3 vLight;
#endif
uniform float uAlpha;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform vec3 uFogColor;
// Fog amount = depth * x + y, clamped to 0..1.
uniform vec2 uFog;
out vec4 fragColor;
void main() {
#if SHADOW_TAPS > 0
  // Outside the map the border (1) reads as lit.
  vec3 c = vSunlit - vShadowLoss * (1.0 - texture(uShadow, vLight));
#else
  vec3 c = vSunlit;
#endif
  float a = uAlpha;
#if TEXTURED
  vec4 t = texture(uTex, vUv);
  c *= t.rgb;
  a *= t.a;
#endif
#if FOG
  c = mix(c, uFogColor, clamp(vDepth * uFog.x + uFog.y, 0.0, 1.0));
#endif
  fragColor = vec4(c, a);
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

// Plain shapes of full opacity (a menu's background), drawn without blending: with no
// texture to read either, the software rasteriser fills them on its fast path.
inline constexpr const char* kUiOpaqueFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace engine::gl::shaders
