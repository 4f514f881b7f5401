/*
 * Supplies the GLSL that places a unit quad on the canvas and colours its pixels. QuadVertex feeds
 * vLocal to the shape shader and vUv to the label shader, while LayerVertex places a rectangle
 * given in window pixels. In the shape shader d is negative inside and positive outside, so min
 * joins parts, max keeps their overlap and max with a negated distance, as for the keyhole, cuts a
 * hole. Where d changes by 1 a pixel, edge is 0.75: coverage is 1 at d = -0.75, 0.5 at 0, and from
 * 0.75 outwards the pixel is discarded.
 */
#pragma once

// GLSL ES 3.00 sources of the UI pass: every shape is a signed distance in the element's own
// pixels, so edges are anti-aliased at any size and nothing is an image file. The shape fragment
// shader is built once per shape with SHAPE defined to the ImageShape's number: a software
// renderer runs every branch of a shader, so one program that picks its shape costs 22 of them.
namespace engine::UiShaders {

// Corner (0.5, 0.5) of a 100 x 40 element with uPadding 2 gives local (52, 22): the quad grows to
// 104 x 44, so the soft edge outside uSize has pixels to land on. vLocal is taken before the turn,
// so the distance functions need not know uRotation. vUv flips y, so that corner gets (1, 0) and v
// = 0 runs along the top; it spans the padded quad, so padding would stretch a texture. Uniforms
// are highp by default in a vertex shader, so a fragment shader sharing uSize must have it highp
// too, or linking fails.
inline constexpr const char* QuadVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;  // -0.5..0.5
uniform vec2 uCanvasSize;   // canvas pixels
uniform vec2 uCentre;       // canvas pixels
uniform vec2 uSize;         // canvas pixels
uniform float uRotation;    // radians, counter-clockwise
uniform float uPadding;     // canvas pixels around the area for the soft edge
out vec2 vLocal;            // canvas pixels from the centre, unrotated
out vec2 vUv;
void main() {
  vec2 local = aCorner * (uSize + 2.0 * uPadding);
  vLocal = local;
  vUv = vec2(aCorner.x + 0.5, 0.5 - aCorner.y);
  float c = cos(uRotation), s = sin(uRotation);
  vec2 canvas = uCentre + vec2(c * local.x - s * local.y, s * local.x + c * local.y);
  gl_Position = vec4(canvas / uCanvasSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// After "#version 300 es" and "#define SHAPE n".
inline constexpr const char* ShapeFragmentBody = R"(
precision highp float;
in vec2 vLocal;
uniform vec2 uSize;
uniform vec4 uColor;
uniform float uCorner;
out vec4 fragColor;

float box(vec2 p, vec2 half_, float r) {
  vec2 q = abs(p) - half_ + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float circle(vec2 p, float r) { return length(p) - r; }
float segment(vec2 p, vec2 a, vec2 b, float r) {
  vec2 pa = p - a, ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h) - r;
}
float triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
  vec2 e0 = b - a, e1 = c - b, e2 = a - c;
  vec2 v0 = p - a, v1 = p - b, v2 = p - c;
  vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
  vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
  vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
  float s = sign(e0.x * e2.y - e0.y * e2.x);
  vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                   vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
               vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -sqrt(d.x) * sign(d.y);
}
float star(vec2 p, float r, float inner) {
  // Five points, one straight up.
  const float k = 0.6283185;  // pi / 5
  float a = atan(p.x, p.y);
  float sector = mod(a + k, 2.0 * k) - k;
  vec2 q = length(p) * vec2(abs(sin(sector)), cos(sector));
  vec2 tip = vec2(0.0, r);
  vec2 valley = inner * r * vec2(sin(k), cos(k));
  vec2 e = valley - tip;
  vec2 w = q - tip;
  float h = clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
  float d = length(w - e * h);
  return (e.x * w.y - e.y * w.x) > 0.0 ? d : -d;
}
float arc(vec2 p, float r, float width, float fromAngle, float toAngle) {
  float a = atan(p.y, p.x);
  float ring = abs(length(p) - r) - width;
  if (a < fromAngle) a += 6.2831853;
  if (a >= fromAngle && a <= toAngle) return ring;
  vec2 e0 = r * vec2(cos(fromAngle), sin(fromAngle));
  vec2 e1 = r * vec2(cos(toAngle), sin(toAngle));
  return min(length(p - e0), length(p - e1)) - width;
}

float shape(vec2 p, float s) {
  // p in canvas pixels from the centre; s: half the smaller side.
  vec2 half_ = uSize * 0.5;
#if SHAPE == 0
  return box(p, half_, 0.0);
#endif
#if SHAPE == 1
  return box(p, half_, min(uCorner, min(half_.x, half_.y)));
#endif
#if SHAPE == 2
  return circle(p, s);
#endif
#if SHAPE == 3
  return abs(circle(p, s * 0.86)) - s * 0.14;
#endif
#if SHAPE == 4
  return star(p, s, 0.45);
#endif
#if SHAPE == 5  // lock: a body and its shackle
    float body = box(p - vec2(0.0, -0.28 * s), vec2(0.72, 0.55) * s, 0.14 * s);
    vec2 q = p - vec2(0.0, 0.22 * s);
    float shackle = abs(length(q) - 0.42 * s) - 0.11 * s;
    shackle = max(shackle, -q.y - 0.05 * s);
    shackle = min(shackle, max(abs(abs(q.x) - 0.42 * s) - 0.11 * s, abs(q.y + 0.1 * s) - 0.15 * s));
    float keyhole = min(circle(p - vec2(0.0, -0.2 * s), 0.12 * s), box(p - vec2(0.0, -0.38 * s), vec2(0.05, 0.16) * s, 0.0));
    return max(min(body, shackle), -keyhole);
#endif
#if SHAPE == 6  // hand: a pointing finger on a palm, the tutorial's swipe and tap hint
    float palm = box(p - vec2(0.05, -0.38 * s), vec2(0.42, 0.42) * s, 0.2 * s);
    float finger = segment(p, vec2(-0.2, -0.2) * s, vec2(-0.2, 0.78) * s, 0.14 * s);
    float knuckles = segment(p, vec2(0.05, -0.05) * s, vec2(0.4, -0.05) * s, 0.13 * s);
    float thumb = segment(p, vec2(-0.42, -0.45) * s, vec2(-0.7, -0.1) * s, 0.12 * s);
    return min(min(palm, finger), min(knuckles, thumb));
#endif
#if SHAPE >= 7 && SHAPE <= 10  // arrows, drawn pointing up and turned
    vec2 q = p;
#if SHAPE == 8
    q = -p;
#endif
#if SHAPE == 9
    q = vec2(p.y, -p.x);
#endif
#if SHAPE == 10
    q = vec2(-p.y, p.x);
#endif
    float shaft = box(q - vec2(0.0, -0.25 * s), vec2(0.17 * s, 0.55 * s), 0.04 * s);
    float head = triangle(q, vec2(-0.72, 0.1) * s, vec2(0.72, 0.1) * s, vec2(0.0, 0.9) * s);
    return min(shaft, head);
#endif
#if SHAPE == 11
  return triangle(p, vec2(-0.55, -0.75) * s, vec2(0.8, 0.0) * s, vec2(-0.55, 0.75) * s);
#endif
#if SHAPE == 12  // reset: an open circle with an arrow head at its end
    float ring = arc(p, 0.62 * s, 0.12 * s, 0.7, 6.0);
    vec2 end = 0.62 * s * vec2(cos(0.7), sin(0.7));
    float head = triangle(p, end + vec2(-0.32, 0.08) * s, end + vec2(0.3, 0.12) * s, end + vec2(0.05, -0.38) * s);
    return min(ring, head);
#endif
#if SHAPE == 13
    return min(segment(p, vec2(-0.6, 0.0) * s, vec2(-0.2, -0.45) * s, 0.13 * s),
               segment(p, vec2(-0.2, -0.45) * s, vec2(0.65, 0.5) * s, 0.13 * s));
#endif
#if SHAPE == 14
    return min(segment(p, vec2(-0.55, -0.55) * s, vec2(0.55, 0.55) * s, 0.13 * s),
               segment(p, vec2(-0.55, 0.55) * s, vec2(0.55, -0.55) * s, 0.13 * s));
#endif
#if SHAPE == 15  // gear: eight teeth and a hole
    float a = atan(p.y, p.x);
    float teeth = smoothstep(-0.3, 0.3, cos(a * 8.0));
    float outer = length(p) - s * (0.68 + 0.2 * teeth);
    return max(outer, -circle(p, 0.3 * s));
#endif
#if SHAPE == 16  // trophy: cup, handles, stem and base
    float cup = max(circle(p - vec2(0.0, 0.35 * s), 0.55 * s), p.y - 0.55 * s);
    cup = min(cup, box(p - vec2(0.0, 0.45 * s), vec2(0.55 * s, 0.12 * s), 0.0));
    vec2 h = vec2(abs(p.x), p.y) - vec2(0.55 * s, 0.3 * s);
    float handles = max(abs(length(h) - 0.22 * s) - 0.07 * s, -h.x);
    float stem = box(p - vec2(0.0, -0.42 * s), vec2(0.1 * s, 0.25 * s), 0.0);
    float base = box(p - vec2(0.0, -0.75 * s), vec2(0.42 * s, 0.1 * s), 0.04 * s);
    return min(min(cup, handles), min(stem, base));
#endif
#if SHAPE == 17  // list: three lines, each with its dot
    float d = 1e9;
    for (int i = -1; i <= 1; ++i) {
      float y = float(i) * 0.5 * s;
      d = min(d, circle(p - vec2(-0.62 * s, y), 0.12 * s));
      d = min(d, box(p - vec2(0.18 * s, y), vec2(0.52 * s, 0.1 * s), 0.08 * s));
    }
    return d;
#endif
#if SHAPE == 18  // next: a play triangle against a bar
    float tri = triangle(p, vec2(-0.65, -0.65) * s, vec2(0.4, 0.0) * s, vec2(-0.65, 0.65) * s);
    return min(tri, box(p - vec2(0.55 * s, 0.0), vec2(0.13 * s, 0.65 * s), 0.04 * s));
#endif
#if SHAPE == 19  // envelope: an outlined letter with its flap folded down to the middle
    float outline = abs(box(p, vec2(0.85, 0.6) * s, 0.1 * s)) - 0.08 * s;
    float flap = min(segment(p, vec2(-0.72, 0.47) * s, vec2(0.0, -0.08) * s, 0.08 * s),
                     segment(p, vec2(0.0, -0.08) * s, vec2(0.72, 0.47) * s, 0.08 * s));
    return min(outline, flap);
#endif
#if SHAPE == 20  // globe: an outline with a meridian, the equator and two parallels
    float r = 0.82 * s, w = 0.07 * s;
    float outline = abs(circle(p, r)) - w;
    vec2 axes = vec2(0.38, 0.82) * s;
    float meridian = abs(length(p / axes) - 1.0) * min(axes.x, axes.y) - w;
    float lines = min(abs(p.y) - w, abs(abs(p.y) - 0.42 * s) - w);
    lines = min(lines, abs(p.x) - w);
    return min(outline, max(min(meridian, lines), circle(p, r)));
#endif
#if SHAPE == 21  // person: a head above rounded shoulders
    float head = circle(p - vec2(0.0, 0.42 * s), 0.3 * s);
    float shoulders = max(circle(p - vec2(0.0, -0.8 * s), 0.68 * s), -p.y - 0.88 * s);
    return min(head, shoulders);
#endif
  return box(p, half_, 0.0);
}

void main() {
  float s = 0.5 * min(uSize.x, uSize.y);
  float d = shape(vLocal, s);
  float edge = max(fwidth(d), 1e-3) * 0.75;
  float coverage = 1.0 - smoothstep(-edge, edge, d);
  if (coverage <= 0.0) discard;
  fragColor = vec4(uColor.rgb, uColor.a * coverage);
}
)";

// Tints the label's texture: a white texel leaves the rgb of uColor as it is, a darker one darkens
// it, and the alphas multiply, so 0.5 times 0.5 gives 0.25. The rgb is not multiplied by alpha,
// just as in the shape shader's output, so both suit the same straight-alpha blending. Nothing is
// discarded: an empty texel still reaches the blend stage, with alpha 0. The mediump default works
// because no uniform here is shared with QuadVertex; one that was would need highp to link.
inline constexpr const char* LabelFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  vec4 texel = texture(uTexture, vUv);
  fragColor = vec4(uColor.rgb * texel.rgb, uColor.a * texel.a);
}
)";

// The kept UI layer laid over the view over one rectangle of window pixels (with
// PixelCopyFragment).
inline constexpr const char* LayerVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;  // -0.5..0.5
uniform vec2 uWindowSize;  // pixels
uniform vec4 uRect;        // pixels: x0, y0, x1, y1
void main() {
  vec2 pixel = mix(uRect.xy, uRect.zw, aCorner + 0.5);
  gl_Position = vec4(pixel / uWindowSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

}  // namespace engine::UiShaders
