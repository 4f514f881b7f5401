#pragma once

// GLSL ES 3.00 sources of the 3D pass.
namespace engine::SceneShaders {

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
// Put together as "#version 300 es", "#define MATERIAL n" (the MaterialKind's number), "#define STRIPE
// n" (0 none, 1 band, 2 hazard), "#define INNER n" (1: a blended box's inner faces shaded in) and
// "#define GLASS n" (1: the pane folded in, GlassOver): a software renderer runs both sides of
// every branch, a uniform one too, so each combination gets its own program and a mesh pays only
// for what it draws; then MeshFragmentHead, GlassLight, GlassOver and MeshFragmentMain.
inline constexpr const char* MeshFragmentHead = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
uniform vec4 uColor;
uniform vec4 uStripe;
uniform float uShininess;
)";

// After MeshFragmentHead, GlassLight and GlassOver.
inline constexpr const char* MeshFragmentMain = R"(
out vec4 fragColor;
// The surface's colour and alpha at `world` (`local` in the mesh's unit space), its normal `n`
// turned towards the eye.
vec4 Shade(vec3 world, vec3 local, vec3 n) {
  vec3 base = uColor.rgb;
  float alpha = uColor.a;
#if STRIPE == 1
  float band = 1.0 - smoothstep(0.055, 0.075, abs(local.y));
  base = mix(base, uStripe.rgb, band * uStripe.a);
#elif STRIPE == 2
  float diagonal = (world.x + world.y + world.z) / 0.7;
  float edge = max(fwidth(diagonal) * 2.0, 0.02);
  float band = smoothstep(0.5 - edge, 0.5 + edge, abs(fract(diagonal) - 0.5) * 2.0);
  base = mix(base, uStripe.rgb, band * uStripe.a);
#endif
  vec3 toEye = normalize(uCameraPosition - world);
  float rim = pow(1.0 - clamp(dot(n, toEye), 0.0, 1.0), 3.0);
#if MATERIAL == 2
  return vec4(base * (1.05 + 0.35 * rim), alpha);
#else
  float diffuse = clamp(dot(n, uLightDirection) * 0.6 + 0.4, 0.0, 1.0);
  float sky = 0.5 + 0.5 * n.y;  // a touch brighter on top
  vec3 lit = base * (uAmbient * (0.8 + 0.2 * sky) + (1.0 - uAmbient) * diffuse * uLightColor);
  vec3 halfway = normalize(uLightDirection + toEye);
  float specular = pow(clamp(dot(n, halfway), 0.0, 1.0), uShininess) * 0.55;
#if MATERIAL == 1
  {
    // Glass: a cool rim, and two broad diagonal sheens that catch the eye as a pane.
    float streak = sin((world.x + world.y * 0.6 + world.z * 0.6) * 0.32);
    float sheen = smoothstep(0.82, 1.0, streak) * 0.07 + smoothstep(0.97, 1.0, streak) * 0.05;
    lit += vec3(0.75, 0.85, 1.0) * rim * 0.35;
    lit = mix(lit, vec3(0.92, 0.97, 1.0), sheen / max(alpha + sheen, 1e-3));
    alpha = clamp(alpha + rim * 0.25 + specular * 0.5 + sheen, 0.0, 1.0);
  }
#endif
  return vec4(lit + uLightColor * specular, alpha);
#endif
}
#if INNER
// A blended box's inner faces, shaded in the same pass as its outer ones: in the box's own unit
// space, the ray from the eye through this fragment leaves the box through the inner face the
// pass of inner faces would have drawn here.
uniform vec3 uCameraLocal;
uniform mat4 uModelMatrix;
uniform mat3 uNormalMatrixFragment;
// The outer face over the inner face behind it, as blending one over the other would give:
// alpha a + b (1 - a), colour the two weighted by what each adds.
vec4 OverInnerFace(vec4 outer) {
  vec3 direction = vLocal - uCameraLocal;
  vec3 leave = max((vec3(-0.5) - uCameraLocal) / direction, (vec3(0.5) - uCameraLocal) / direction);
  float t = min(leave.x, min(leave.y, leave.z));
  vec3 exitLocal = uCameraLocal + direction * t;
  vec3 axis = t == leave.x ? vec3(1.0, 0.0, 0.0) : t == leave.y ? vec3(0.0, 1.0, 0.0) : vec3(0.0, 0.0, 1.0);
  vec3 outward = axis * sign(direction);
  vec4 inner = Shade((uModelMatrix * vec4(exitLocal, 1.0)).xyz, exitLocal, -normalize(uNormalMatrixFragment * outward));
  float alpha = outer.a + inner.a * (1.0 - outer.a);
  if (alpha <= 0.0) return outer;
  vec3 colour = clamp(outer.rgb, 0.0, 1.0) * outer.a + clamp(inner.rgb, 0.0, 1.0) * inner.a * (1.0 - outer.a);
  return vec4(colour / alpha, alpha);
}
#endif
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec4 colour = Shade(vWorld, vLocal, n);
#if INNER
  colour = OverInnerFace(colour);
#endif
  fragColor = vec4(UnderTint(UnderGlass(colour.rgb, vWorld)), colour.a);
}
)";

// The light every lit shader shares, declared once for GlassOver, and the screen's tint: a
// window-wide UI rectangle (a dialog's dimmer, a fade) laid over the view, shaded into it rather
// than over it by the UI, as mix(colour, tint, its alpha) (alpha 0: none).
inline constexpr const char* GlassLight = R"(
uniform vec3 uLightDirection;  // towards the light
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uCameraPosition;
uniform vec4 uScreenTint;
vec3 UnderTint(vec3 colour) { return mix(colour, uScreenTint.rgb, uScreenTint.a); }
)";

// The framed face's glass pane, shaded into what lies behind it rather than blended over the
// frame as a layer of its own: a pixel is shaded once instead of twice where the pane covers it.
// Blending the pane's colour g with its cover a over a surface t of alpha at gives
// g a + (t at + d (1 - at)) (1 - a) over whatever d lay behind, which is the surface
// mix(t, g, a) blended with its own alpha at over d shaded the same way; so every surface the pane
// would cover takes mix(t, g, a) and keeps its alpha, and the pane itself is not drawn.
// uGlassColor.a 0: no pane to fold (surfaces drawn after it, or a frame without one). The pane
// is the outer face of a thin box: its centre, its normal towards the eye, and half its width
// and height as vectors, in world units. The shading is the glass material's (MeshFragmentMain,
// MATERIAL 1, shininess 18) at the point where the ray from the eye meets the face. Without
// GLASS (no pane this frame, or a surface in front of it) UnderGlass only clamps, as a cover of 0
// gives.
inline constexpr const char* GlassOver = R"(
#if GLASS
uniform vec4 uGlassColor;
uniform vec3 uGlassCentre;
uniform vec3 uGlassNormal;
uniform vec3 uGlassHalfWidth;
uniform vec3 uGlassHalfHeight;
// Whether only what lies behind the pane takes its colour: so for what writes depth, whose
// fragments in front of the pane hid it; blended surfaces drawn before the pane had it laid over
// them wherever it was drawn, in front of them or not.
uniform bool uGlassBehindOnly;
// The pane's colour (rgb, clamped as the frame would store it) and cover (a) in front of `world`;
// cover 0 where the ray from the eye through `world` does not meet the pane (or meets it only
// beyond `world`, with uGlassBehindOnly).
vec4 GlassCover(vec3 world) {
  if (uGlassColor.a <= 0.0) return vec4(0.0);
  vec3 ray = world - uCameraPosition;
  float along = dot(ray, uGlassNormal);
  if (along >= 0.0) return vec4(0.0);
  float t = dot(uCameraPosition - uGlassCentre, uGlassNormal) / -along;
  if (t <= 0.0 || (t >= 1.0 && uGlassBehindOnly)) return vec4(0.0);
  vec3 p = uCameraPosition + ray * t;
  vec3 d = p - uGlassCentre;
  if (abs(dot(d, uGlassHalfWidth)) > dot(uGlassHalfWidth, uGlassHalfWidth) ||
      abs(dot(d, uGlassHalfHeight)) > dot(uGlassHalfHeight, uGlassHalfHeight)) {
    return vec4(0.0);
  }
  vec3 n = uGlassNormal;
  vec3 toEye = normalize(uCameraPosition - p);
  // Powers by products: every fragment behind the pane pays for these, and a software
  // renderer's pow is an exp2 and a log2.
  float facing = 1.0 - clamp(dot(n, toEye), 0.0, 1.0);
  float rim = facing * facing * facing;
  float diffuse = clamp(dot(n, uLightDirection) * 0.6 + 0.4, 0.0, 1.0);
  float sky = 0.5 + 0.5 * n.y;
  vec3 lit = uGlassColor.rgb * (uAmbient * (0.8 + 0.2 * sky) + (1.0 - uAmbient) * diffuse * uLightColor);
  vec3 halfway = normalize(uLightDirection + toEye);
  float towardHalfway = clamp(dot(n, halfway), 0.0, 1.0);
  float power2 = towardHalfway * towardHalfway, power4 = power2 * power2, power8 = power4 * power4;
  float specular = power8 * power8 * power2 * 0.55;
  float streak = sin((p.x + p.y * 0.6 + p.z * 0.6) * 0.32);
  float sheen = smoothstep(0.82, 1.0, streak) * 0.07 + smoothstep(0.97, 1.0, streak) * 0.05;
  float alpha = uGlassColor.a;
  lit += vec3(0.75, 0.85, 1.0) * rim * 0.35;
  lit = mix(lit, vec3(0.92, 0.97, 1.0), sheen / max(alpha + sheen, 1e-3));
  alpha = clamp(alpha + rim * 0.25 + specular * 0.5 + sheen, 0.0, 1.0);
  return vec4(clamp(lit + uLightColor * specular, 0.0, 1.0), alpha);
}
vec3 UnderGlass(vec3 colour, vec3 world) {
  vec4 glass = GlassCover(world);
  return mix(clamp(colour, 0.0, 1.0), glass.rgb, glass.a);
}
#else
vec3 UnderGlass(vec3 colour, vec3 world) { return clamp(colour, 0.0, 1.0); }
#endif
)";

// The sky's full-window quad on the far plane, which also gives each fragment the point on the
// far plane behind it (vFar, homogeneous world units: it is linear across the window, so it is
// interpolated rather than worked out again for every fragment).
inline constexpr const char* SkyVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform mat4 uInverseViewProjection;
out float vHeight;
out vec4 vFar;
void main() {
  vHeight = aCorner.y + 0.5;
  vFar = uInverseViewProjection * vec4(aCorner * 2.0, 1.0, 1.0);
  gl_Position = vec4(aCorner * 2.0, 1.0, 1.0);
}
)";

// After "#version 300 es" and "#define GLASS n", before GlassLight and GlassOver; then SkyKeptMain
// (the kept sky's pixels) or SkyShadedMain (the night gradient, dithered by a pixel's worth of
// noise so its steps do not band).
inline constexpr const char* SkyUnderGlassHead = R"(
precision highp float;
in float vHeight;
in vec4 vFar;
// The point on the far plane behind this fragment, in world units.
vec3 FarPoint() { return vFar.xyz / vFar.w; }
)";

inline constexpr const char* SkyKeptMain = R"(
uniform sampler2D uPixels;
out vec4 fragColor;
void main() {
  vec4 sky = texelFetch(uPixels, ivec2(gl_FragCoord.xy), 0);
  fragColor = vec4(UnderTint(UnderGlass(sky.rgb, FarPoint())), sky.a);
}
)";

inline constexpr const char* SkyShadedMain = R"(
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 fragColor;
void main() {
  vec3 colour = mix(uBottom.rgb, uTop.rgb, smoothstep(0.0, 1.0, vHeight));
  float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
  fragColor = vec4(UnderTint(UnderGlass(colour + (noise - 0.5) / 255.0, FarPoint())), 1.0);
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
out vec3 vWorld;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  vWorld = aPosition;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// "#version 300 es", "#define GLASS n", SpriteFragmentHead, GlassLight, GlassOver and
// SpriteFragmentMain.
inline constexpr const char* SpriteFragmentHead = R"(
precision highp float;
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform float uCore;  // radius of the solid middle, 0..1
uniform bool uAdditive;
)";

inline constexpr const char* SpriteFragmentMain = R"(
out vec4 fragColor;
void main() {
  float r = length(vCorner) * 2.0;
  float fade = 1.0 - smoothstep(uCore, 1.0, r);
  vec3 colour = UnderGlass(vColor.rgb, vWorld);
  // Added light (particles) is dimmed by the tint; blended sprites take its colour.
  colour = uAdditive ? colour * (1.0 - uScreenTint.a) : UnderTint(colour);
  fragColor = vec4(colour, vColor.a * fade);
}
)";

}  // namespace engine::SceneShaders
