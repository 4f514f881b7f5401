#pragma once

// GLSL ES 3.00 sources of the 3D pass.
namespace engine::SceneShaders {

inline constexpr const char* BackgroundVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
out float vHeight;
void main() {
  vHeight = aCorner.y + 0.5;
  gl_Position = vec4(aCorner * 2.0, 1.0, 1.0);
}
)";

// The night gradient on the far plane (drawn where nothing opaque stands), dithered by a pixel's worth of noise so its
// steps do not band.
inline constexpr const char* BackgroundFragment = R"(#version 300 es
precision mediump float;
in float vHeight;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() {
  vec3 colour = mix(uBottom.rgb, uTop.rgb, smoothstep(0.0, 1.0, vHeight));
  float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
  fragColor = vec4(colour + (noise - 0.5) / 255.0, 1.0);
}
)";

inline constexpr const char* MeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vLocal = aPosition;
  gl_Position = uViewProjection * world;
}
)";

// Wrapped diffuse with ambient, a soft specular highlight, a fresnel rim that makes translucent
// panes read as glass, and for emissive materials an unlit glow. uStripe draws a band around the
// local equator (spheres: the ball's roll shows), or with uHazard diagonal world-space stripes
// 0.35 units wide, anti-aliased by their screen-space rate of change.
// After "#version 300 es", "#define MATERIAL n" (the MaterialKind's number) and "#define STRIPE
// n" (0 none, 1 band, 2 hazard): a software renderer runs both sides of every branch, so each
// material and stripe gets its own program, and most meshes, having no stripe, skip its cost.
inline constexpr const char* MeshFragmentBody = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
uniform vec4 uColor;
uniform vec4 uStripe;
uniform vec3 uLightDirection;  // towards the light
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uCameraPosition;
uniform float uShininess;
out vec4 fragColor;
void main() {
  vec3 base = uColor.rgb;
  float alpha = uColor.a;
#if STRIPE == 1
  float band = 1.0 - smoothstep(0.055, 0.075, abs(vLocal.y));
  base = mix(base, uStripe.rgb, band * uStripe.a);
#elif STRIPE == 2
  float diagonal = (vWorld.x + vWorld.y + vWorld.z) / 0.7;
  float edge = max(fwidth(diagonal) * 2.0, 0.02);
  float band = smoothstep(0.5 - edge, 0.5 + edge, abs(fract(diagonal) - 0.5) * 2.0);
  base = mix(base, uStripe.rgb, band * uStripe.a);
#endif
  vec3 n = normalize(vNormal);
  vec3 toEye = normalize(uCameraPosition - vWorld);
  if (!gl_FrontFacing) n = -n;
  float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 3.0);
#if MATERIAL == 2
  fragColor = vec4(base * (1.05 + 0.35 * rim), alpha);
#else
  float diffuse = clamp(dot(n, uLightDirection) * 0.6 + 0.4, 0.0, 1.0);
  float sky = 0.5 + 0.5 * n.y;  // a touch brighter on top
  vec3 lit = base * (uAmbient * (0.8 + 0.2 * sky) + (1.0 - uAmbient) * diffuse * uLightColor);
  vec3 halfway = normalize(uLightDirection + toEye);
  float specular = pow(clamp(dot(n, halfway), 0.0, 1.0), uShininess) * 0.55;
#if MATERIAL == 1
  {
    // Glass: a cool rim, and two broad diagonal sheens that catch the eye as a pane.
    float streak = sin((vWorld.x + vWorld.y * 0.6 + vWorld.z * 0.6) * 0.32);
    float sheen = smoothstep(0.82, 1.0, streak) * 0.07 + smoothstep(0.97, 1.0, streak) * 0.05;
    lit += vec3(0.75, 0.85, 1.0) * rim * 0.35;
    lit = mix(lit, vec3(0.92, 0.97, 1.0), sheen / max(alpha + sheen, 1e-3));
    alpha = clamp(alpha + rim * 0.25 + specular * 0.5 + sheen, 0.0, 1.0);
  }
#endif
  fragColor = vec4(lit + uLightColor * specular, alpha);
#endif
}
)";

// Camera-facing quads for particles and flat round shadows: a soft disc.
inline constexpr const char* SpriteVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* SpriteFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
uniform float uCore;  // radius of the solid middle, 0..1
out vec4 fragColor;
void main() {
  float r = length(vCorner) * 2.0;
  float fade = 1.0 - smoothstep(uCore, 1.0, r);
  fragColor = vec4(vColor.rgb, vColor.a * fade);
}
)";

}  // namespace engine::SceneShaders
