#pragma once

#include <string_view>

/// The world's shaders, shared by the renderer and the benchmark's bare loop that draws the same
/// pictures with the fewest calls.
namespace render::shaders {

// The sky lies at the far plane, drawn after the world where nothing nearer was: the depth test
// spares the pixels the world covers, and a software rasteriser pays for every operation on
// every pixel. So whatever varies smoothly (the gradient, the sun's glow, where the clouds and
// stars lie, the clouds thinning toward the horizon) is worked out on a grid of screen cells and
// blended across each cell; per pixel there is one lookup of the layer of clouds and stars,
// made for the look beforehand (GlSky). The sun's disc is worked out per pixel only in the kind
// with SUN, drawn again over the few cells it may touch.
// Both sky sources start without a #version line: the user puts one in front, and a define of
// SUN for the kind with the disc.
inline constexpr int kSkyColumns = 16;
inline constexpr int kSkyRows = 32;
inline constexpr int kSkyVertices = kSkyColumns * kSkyRows * 6;

inline constexpr std::string_view kSkyVertex = R"(
uniform mat4 uInverse;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSun;
const int kColumns = 16;
const int kRows = 32;
const ivec2 kCorners[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1),
                                   ivec2(0, 0), ivec2(1, 1), ivec2(0, 1));
noperspective out vec3 vColor;
noperspective out vec2 vPattern;
noperspective out float vCloudFade;
#ifdef SUN
noperspective out vec3 vDirection;
#endif
void main() {
    int cell = gl_VertexID / 6;
    ivec2 corner = ivec2(cell % kColumns, cell / kColumns) + kCorners[gl_VertexID % 6];
    vec2 p = vec2(corner) / vec2(kColumns, kRows) * 2.0 - 1.0;
    vec4 far = uInverse * vec4(p, 1.0, 1.0);
    vec3 direction = far.xyz / far.w;
    vec3 d = normalize(direction);
    float up = d.y;
    vec3 c = up >= 0.0 ? mix(uHorizon, uZenith, sqrt(up))
                       : mix(uHorizon, uBelow, clamp(-up * 3.0, 0.0, 1.0));
    float glow = max(dot(d, uToSun), 0.0);
    glow *= glow;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    glow *= glow;
    vColor = c + uSunColor * (uSun.z * glow);
    // Clouds and stars on a flat layer overhead, the pattern repeating over it.
    float above = max(up, 0.0);
    vPattern = d.xz / (above + 0.12) * 0.35;
    vCloudFade = smoothstep(0.0, 0.18, above);
#ifdef SUN
    vDirection = direction;
#endif
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The layer holds the clouds' and stars' light (premultiplied by their cover) and, in alpha,
// how much of the sky behind they hide; toward the horizon both thin out.
inline constexpr std::string_view kSkyFragment = R"(
noperspective in vec3 vColor;
noperspective in vec2 vPattern;
noperspective in float vCloudFade;
#ifdef SUN
noperspective in vec3 vDirection;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSun;
#endif
uniform sampler2D uLayer;
out vec4 fragColor;
void main() {
    vec3 c = vColor;
#ifdef SUN
    float facing = dot(vDirection, uToSun) * inversesqrt(dot(vDirection, vDirection));
    c = mix(c, min(uSunColor * 1.2 + 0.3, 1.0), clamp((facing - uSun.x) * uSun.y, 0.0, 1.0));
#endif
    vec4 layer = textureLod(uLayer, vPattern, 0.0);
    fragColor = vec4(c * (1.0 - layer.a * vCloudFade) + layer.rgb * vCloudFade, 1.0);
}
)";

// The sun's light, times the material's colour, is worked out per vertex: the world is mostly
// flat faces, where that is exact, and a software rasteriser pays for every operation per pixel.
// Per pixel there is only the texture, the fog and, in the shiny kind, the highlight. Fog follows
// the distance along the view (clip w), which interpolates exactly across a triangle however large.
// Both lit sources start without a #version line: the user puts one in front, and a define of
// SHINY for the kind with highlights.
inline constexpr std::string_view kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec2 uUvOffset;
uniform vec4 uColor;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uAmbient;
uniform float uDiffuse;
uniform vec2 uFog;
uniform vec3 uEye;
out vec3 vLight;
out float vFog;
out vec2 vUv;
#ifdef SHINY
out vec3 vNormal;
out vec3 vToEye;
#endif
invariant gl_Position;
void main() {
    vec3 n = uNormalMatrix * aNormal;
    float len = length(n);
    n = len > 1e-6 ? n / len : vec3(0.0, 1.0, 0.0);
    vLight = uColor.rgb * (uAmbient + uSunColor * (uDiffuse * max(dot(n, uToSun), 0.0)));
    vUv = aUv + uUvOffset;
    vec4 world = uModel * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vFog = (gl_Position.w - uFog.x) / (uFog.y - uFog.x);
#ifdef SHINY
    vNormal = n;
    vToEye = uEye - world.xyz;
#endif
}
)";

inline constexpr std::string_view kLitFragment = R"(
in vec3 vLight;
in float vFog;
in vec2 vUv;
#ifdef SHINY
in vec3 vNormal;
in vec3 vToEye;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSpecular;
uniform float uShininess;
#endif
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    vec3 c = texel.rgb * vLight;
#ifdef SHINY
    vec3 n = normalize(vNormal);
    vec3 h = normalize(uToSun + normalize(vToEye));
    float facing = step(0.0, dot(n, uToSun));
    c += uSpecular * uSunColor * (pow(max(dot(n, h), 0.0), uShininess) * facing);
#endif
    fragColor = vec4(mix(c, uFogColor, clamp(vFog, 0.0, 1.0)), uColor.a * texel.a);
}
)";

// A caster's shadow: its own triangles flattened onto the ground below it along the sun's
// direction (uModel carries that flattening), multiplying what is drawn there by the share of
// light that is left without the sun. Fog brings that share back to 1, as it hides the ground.
inline constexpr std::string_view kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec2 uFog;
out float vFog;
void main() {
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
    vFog = (gl_Position.w - uFog.x) / (uFog.y - uFog.x);
}
)";

inline constexpr std::string_view kShadowFragment = R"(#version 330 core
in float vFog;
uniform vec3 uShade;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(uShade, vec3(1.0), clamp(vFog, 0.0, 1.0)), 1.0);
}
)";

}  // namespace render::shaders
