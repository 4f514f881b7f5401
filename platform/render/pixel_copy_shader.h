#pragma once

namespace engine {

// GLSL ES 3.00: a kept texture of the window's size, pixel for pixel under the fragment, for any
// vertex shader that covers where it is to show.
inline constexpr const char* PixelCopyFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uPixels;
out vec4 fragColor;
void main() { fragColor = texelFetch(uPixels, ivec2(gl_FragCoord.xy), 0); }
)";

}  // namespace engine
