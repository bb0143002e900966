#pragma once

namespace squall::shaders {

// Attribute locations shared by the code that fills the buffers and the shaders.
inline constexpr unsigned kPosition = 0, kModel0 = 3, kTint = 7;
inline constexpr unsigned kCorner = 0, kMeshCorners = 8;
inline constexpr unsigned kUv = 1, kQuadColor = 2, kLocal = 3, kFill = 4, kMode = 5;
inline constexpr unsigned kParticle = 0, kParticleColor = 1, kParticleOrigin = 2;

// Meshes: every mesh's corners (three a triangle) in one texture, a layer each for position,
// face normal and part colour; per-instance model matrix, tint and the mesh's corner range.
// One call draws instances of several meshes, each as many corners as the largest of them:
// corners past an instance's own mesh all land on one point outside the view, so their
// triangles vanish. Our faces are flat, so the light a face gets is worked out per vertex;
// each pixel adds only its shadow and its fog.
inline constexpr const char* kMeshVertexHead = R"(#version 300 es
precision highp float;
precision highp int;
precision highp sampler2DArray;
layout(location = 0) in int aCorner;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
layout(location = 8) in ivec2 aMesh;  // first corner, corner count
uniform sampler2DArray uCorners;
vec4 Corner(int layer) {
  int corner = aMesh.x + min(aCorner, aMesh.y - 1);
  return texelFetch(uCorners, ivec3(corner & 2047, corner >> 11, layer), 0);
}
vec4 Place(vec4 clip) {
  return aCorner < aMesh.y ? clip : vec4(2.0, 2.0, 2.0, 1.0);
}
mat4 Model() {
  return mat4(aModel0, aModel1, aModel2, aModel3);
}
// The face normal in the world. Inverse-transpose of rotation × scale without an inverse:
// divide by each axis' squared scale.
vec3 WorldNormal(mat4 model) {
  mat3 linear = mat3(model);
  vec3 scale2 = max(vec3(dot(linear[0], linear[0]), dot(linear[1], linear[1]),
                         dot(linear[2], linear[2])), vec3(1e-8));
  return normalize(linear * (Corner(1).xyz / scale2));
}
)";

inline constexpr const char* kMeshVertexMain = R"(
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform float uNormalOffset;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uShadowStrength;
out vec3 vAmbient;  // the colour in shadow
out vec4 vDirect;   // what the sun adds where it reaches; alpha: the part's
out vec3 vWorld;
out vec4 vShadow;
void main() {
  mat4 model = Model();
  vec3 n = WorldNormal(model);
  vec4 world = model * vec4(Corner(0).xyz, 1.0);
  vWorld = world.xyz;
  vec4 color = Corner(2) * aTint;
  float direct = max(dot(n, -uLightDirection), 0.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 sun = color.rgb * uLightColor * direct;
  // A shadow takes only part of the sunlight away.
  vAmbient = color.rgb * ambient + sun * (1.0 - uShadowStrength);
  vDirect = vec4(sun * uShadowStrength, color.a);
  // Looking the shadow up a little off the surface, along its normal, keeps lit faces free of
  // self-shadowing stripes without detaching shadows from their casters.
  vShadow = uShadowMatrix * vec4(world.xyz + n * uNormalOffset, 1.0);
  gl_Position = Place(uViewProjection * world);
}
)";

inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vAmbient;
in vec4 vDirect;
in vec3 vWorld;
in vec4 vShadow;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;  // start, 1 / (end - start); 0 turns fog off
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
out vec4 fragColor;

float Lit() {
  vec3 p = vShadow.xyz / vShadow.w;
  if (any(lessThan(p, vec3(0.0))) || any(greaterThan(p, vec3(1.0)))) return 1.0;
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y) {
    for (int x = -1; x <= 1; ++x) {
      sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z));
    }
  }
  // Fade out towards the rim of the shadowed area instead of ending in a hard line.
  vec2 rim = min(p.xy, 1.0 - p.xy);
  float fade = clamp(min(rim.x, rim.y) * 12.0, 0.0, 1.0);
  return mix(1.0, sum / 9.0, fade);
}

void main() {
  // Faces turned from the sun get nothing from it, so they need no look-up.
  float lit = dot(vDirect.rgb, vec3(1.0)) > 0.0 ? Lit() : 1.0;
  vec3 color = vAmbient + vDirect.rgb * lit;
  float fog = clamp((distance(vWorld, uCameraPosition) - uFog.x) * uFog.y, 0.0, 1.0);
  fragColor = vec4(mix(color, uFogColor, fog), vDirect.a);
}
)";

// Meshes without the shadow map: our faces are flat, so lighting per vertex is the same as per
// pixel, and only the fog is left to each pixel.
inline constexpr const char* kMeshVertexUnshadowedMain = R"(
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec4 vColor;
out vec3 vWorld;
void main() {
  mat4 model = Model();
  vec3 n = WorldNormal(model);
  vec4 world = model * vec4(Corner(0).xyz, 1.0);
  vWorld = world.xyz;
  float direct = max(dot(n, -uLightDirection), 0.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec4 color = Corner(2) * aTint;
  vColor = vec4(color.rgb * (ambient + uLightColor * direct), color.a);
  gl_Position = Place(uViewProjection * world);
}
)";

inline constexpr const char* kMeshFragmentUnshadowed = R"(#version 300 es
precision highp float;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  float fog = clamp((distance(vWorld, uCameraPosition) - uFog.x) * uFog.y, 0.0, 1.0);
  fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a);
}
)";

// Shadow caster: depth only.
inline constexpr const char* kShadowVertexMain = R"(
uniform mat4 uLightViewProjection;
void main() {
  vec4 world = Model() * vec4(Corner(0).xyz, 1.0);
  gl_Position = Place(uLightViewProjection * world);
}
)";

inline constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Particles: four vertices a particle, corners from the vertex index. Effects are evaluated
// here from their births (the closed form comes between head and main); ready-made sprites
// bring their own position and size.
inline constexpr const char* kParticleVertexHead = R"(#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
layout(location = 0) in vec4 aBirth;   // age, seed, row, 1 for a ready-made sprite
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec4 aOrigin;  // world effects: emitter position, scale; sprites: position, diameter
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uAdditive;
uniform sampler2D uParams;
out vec2 vUv;
out vec4 vColor;
)";

inline constexpr const char* kParticleVertexMain = R"(
void main() {
  int row = int(aBirth.z + 0.5);
  vec3 centre = aOrigin.xyz;
  float size = aOrigin.w;
  float alpha = 1.0;
  float shade = 1.0;
  if (aBirth.w < 0.5) {
    vec4 p[10];
    for (int i = 0; i < 10; ++i) p[i] = texelFetch(uParams, ivec2(i, row), 0);
    Particle q = Evaluate(p, aBirth.x, uint(aBirth.y + 0.5), aOrigin);
    centre = q.position;
    size = q.size;
    alpha = q.alpha;
    shade = q.shade;
  }
  vec4 uv = texelFetch(uParams, ivec2(10, row), 0);
  int k = gl_VertexID & 3;
  vec2 corner = vec2(float(k & 1), float((k >> 1) & 1));
  vec2 offset = (corner - 0.5) * size;
  vec3 world = centre + uCameraRight * offset.x + uCameraUp * offset.y;
  vUv = mix(uv.xy, uv.zw, corner);
  float fog = clamp((distance(centre, uCameraPosition) - uFog.x) * uFog.y, 0.0, 1.0);
  vec4 color = vec4(aColor.rgb * shade, aColor.a * alpha);
  // Additive light fades out in fog; covering particles take on the fog colour.
  vColor = uAdditive > 0.5 ? vec4(color.rgb * (1.0 - fog), color.a)
                           : vec4(mix(color.rgb, uFogColor, fog), color.a);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uSprites;
out vec4 fragColor;
void main() {
  fragColor = texture(uSprites, vUv) * vColor;
}
)";

// Funnel bodies: positions made on the CPU, bands and flow from a tiling noise.
inline constexpr const char* kBodyVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec2 vUv;
out vec4 vColor;
void main() {
  float fog = clamp((distance(aPosition, uCameraPosition) - uFog.x) * uFog.y, 0.0, 1.0);
  vUv = aUv;
  vColor = vec4(mix(aColor.rgb, uFogColor, fog), aColor.a);
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kBodyFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uNoise;
out vec4 fragColor;
void main() {
  // Coarse bands wound round the funnel, broken up by finer, faster gusts along them.
  float bands = texture(uNoise, vUv * vec2(1.0, 0.6)).r;
  float gusts = texture(uNoise, vUv * vec2(3.0, 1.3) + vec2(0.31, 0.17)).r;
  float density = smoothstep(0.15, 0.7, bands * 0.65 + gusts * 0.45);
  fragColor = vec4(vColor.rgb * (0.7 + 0.6 * gusts), vColor.a * density);
}
)";

// The world drawn at a lower resolution, stretched onto the window by one triangle that covers
// it (a software renderer's framebuffer blit costs several times as much).
inline constexpr const char* kUpscaleVertex = R"(#version 300 es
out vec2 vUv;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUpscaleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
  fragColor = vec4(texture(uScene, vUv).rgb, 1.0);
}
)";

// Interface quads, world text and blob shadows: sprites or glyphs, with optional fills.
inline constexpr const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aFill;  // method, amount, origin, clockwise
layout(location = 5) in float aMode;  // 0 sprite, 1 glyph
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec4 vFill;
flat out float vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vFill = aFill;
  vMode = aMode;
  gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kQuadFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec4 vFill;
flat in float vMode;
uniform sampler2D uSprites;
uniform sampler2D uGlyphs;
out vec4 fragColor;
const float kTau = 6.28318530718;

// Coverage of the filled part: 1 inside, 0 outside, smoothed over about one pixel at the edge.
float Fill() {
  int method = int(vFill.x + 0.5);
  float amount = vFill.y;
  int origin = int(vFill.z + 0.5);  // 0 bottom, 1 right, 2 top, 3 left
  if (method == 0 || amount >= 1.0) return 1.0;
  if (amount <= 0.0) return 0.0;
  float t, width;
  if (method == 1) {  // horizontal
    t = origin == 1 ? 1.0 - vLocal.x : vLocal.x;
    width = fwidth(vLocal.x);
  } else if (method == 2) {  // vertical
    t = origin == 2 ? 1.0 - vLocal.y : vLocal.y;
    width = fwidth(vLocal.y);
  } else {  // radial, a full turn from the origin side
    vec2 d = vLocal - 0.5;
    float start = -0.25 * kTau + float(origin) * 0.25 * kTau;
    float a = atan(d.y, d.x);
    float turn = vFill.w > 0.5 ? start - a : a - start;
    t = mod(turn, kTau) / kTau;
    width = length(fwidth(vLocal)) / (kTau * max(length(d), 1e-3));
  }
  return clamp((amount - t) / max(width, 1e-5) + 0.5, 0.0, 1.0);
}

void main() {
  vec4 color = vMode > 0.5 ? vec4(vColor.rgb, vColor.a * texture(uGlyphs, vUv).r)
                           : texture(uSprites, vUv) * vColor;
  color.a *= Fill();
  if (color.a <= 0.0) discard;
  fragColor = color;
}
)";

}  // namespace squall::shaders
