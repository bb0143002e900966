/*
 * Converts draw-list items into one growing array of vertices, four per quad, in the order they
 * are added. Each Add method rejects invisible input, works out corner positions and atlas
 * coordinates, and passes them to Emit. Text first goes through the shared layout_, whose glyphs
 * are read back straight afterwards, so each layout must be emitted before the next one is made.
 * Quads added later are drawn over earlier ones, which is why shadows and outlines are emitted
 * before their text.
 */
#include "platform/render/quad_builder.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace squall {
namespace {

// Must stay in ascending order: WorldTextPixelSize takes the first entry that is large enough.
constexpr int kWorldTextSizes[] = {16, 24, 32, 48, 64, 96, 128};

// Positive angles turn counter-clockwise with y up. Sine and cosine are passed in so that a quad
// computes them once for all its corners.
glm::vec2 Rotate(glm::vec2 p, float cosA, float sinA) {
  return {p.x * cosA - p.y * sinA, p.x * sinA + p.y * cosA};
}

// Cell edges of a 9-sliced (or, without borders, plain) quad along one axis: positions in
// pixels from the rect's start, and the matching atlas coordinates.
struct SliceAxis {
  std::array<float, 4> position;
  std::array<float, 4> uv;
};

// Borders of 16 on a 48-pixel sprite stretched to 100 give positions 0, 16, 84, 100 and, for uv 0
// to 1, the coordinates 0, 1/3, 2/3, 1.
SliceAxis Slice(float length, float low, float high, float spriteLength, float uv0, float uv1,
                float scale) {
  float a = low * scale, b = high * scale;
  // When the borders do not fit, both shrink in proportion: 16 + 16 in a length of 20 become 10 +
  // 10, leaving an empty middle that AddUiQuad skips.
  if (a + b > length && a + b > 0) {
    const float shrink = length / (a + b);
    a *= shrink;
    b *= shrink;
  }
  // Atlas coordinates use the unscaled borders, since `scale` changes the size on screen and not
  // the part of the sprite sampled. The floor of 1 avoids dividing by a zero sprite size.
  const float du = (uv1 - uv0) / std::max(spriteLength, 1.0f);
  return {{0, a, length - b, length}, {uv0, uv0 + low * du, uv1 - high * du, uv1}};
}

}  // namespace

// Adding 0.5 before truncating rounds to nearest: 0.5 becomes 128, and 1.0 becomes 255.5 and then
// 255, so no channel spills into its neighbour. Opaque red packs to 0xFF0000FF.
uint32_t PackColor(glm::vec4 color) {
  const glm::vec4 c = glm::clamp(color, 0.0f, 1.0f) * 255.0f + 0.5f;
  return static_cast<uint32_t>(c.r) | (static_cast<uint32_t>(c.g) << 8) |
         (static_cast<uint32_t>(c.b) << 16) | (static_cast<uint32_t>(c.a) << 24);
}

QuadBuilder::QuadBuilder(const SpriteAtlas& sprites, GlyphCache& glyphs)
    : sprites_(sprites), glyphs_(glyphs) {}

// Always appends four vertices, which QuadCount and the renderer's quad ranges rely on.
void QuadBuilder::Emit(const QuadCorners& c, uint32_t color, glm::vec4 fill, float mode) {
  for (int k = 0; k < 4; ++k) {
    vertices_.push_back({c.position[static_cast<size_t>(k)], c.uv[static_cast<size_t>(k)], color,
                         c.local[static_cast<size_t>(k)], fill, mode});
  }
}

void QuadBuilder::AddUiQuad(const UiQuad& quad) {
  const UiRect& r = quad.rect;
  // Besides skipping invisible quads, this keeps the divisions by width and height below away from
  // zero.
  if (r.width <= 0 || r.height <= 0 || quad.color.a <= 0) return;
  if (quad.fill != QuadFill::None && quad.fillAmount <= 0) return;
  const SpriteInfo& sprite = sprites_.Info(quad.sprite);
  const SliceAxis xs =
      Slice(r.width, sprite.border.x, sprite.border.z, static_cast<float>(sprite.size.x),
            sprite.uvMin.x, sprite.uvMax.x, quad.sliceScale);
  const SliceAxis ys =
      Slice(r.height, sprite.border.y, sprite.border.w, static_cast<float>(sprite.size.y),
            sprite.uvMin.y, sprite.uvMax.y, quad.sliceScale);
  const bool sliced = sprite.border != glm::vec4(0.0f);
  const glm::vec2 pivot{r.width * quad.pivot.x, r.height * quad.pivot.y};
  const float angle = glm::radians(quad.rotationDeg);
  const float cosA = std::cos(angle), sinA = std::sin(angle);
  // The vertex carries the fill settings as floats, in the order method, amount, origin,
  // clockwise.
  const glm::vec4 fill{static_cast<float>(quad.fill), quad.fillAmount,
                       static_cast<float>(quad.fillOrigin), quad.fillClockwise ? 1.0f : 0.0f};
  const uint32_t color = PackColor(quad.color);
  const int cells = sliced ? 3 : 1;
  for (int cy = 0; cy < cells; ++cy) {
    for (int cx = 0; cx < cells; ++cx) {
      // Without slicing, the one cell runs from the first edge to the last.
      const size_t x0 = sliced ? static_cast<size_t>(cx) : 0, x1 = sliced ? x0 + 1 : 3;
      const size_t y0 = sliced ? static_cast<size_t>(cy) : 0, y1 = sliced ? y0 + 1 : 3;
      // Drops cells with no area, such as border cells of zero width or a middle squeezed away by
      // Slice.
      if (xs.position[x1] <= xs.position[x0] || ys.position[y1] <= ys.position[y0]) continue;
      QuadCorners c;
      const std::array<std::pair<size_t, size_t>, 4> corner{
          {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
      for (size_t k = 0; k < 4; ++k) {
        const glm::vec2 p{xs.position[corner[k].first], ys.position[corner[k].second]};
        // The turn happens in pixels relative to the rect, around the pivot; the rect's corner is
        // added afterwards.
        const glm::vec2 turned = pivot + Rotate(p - pivot, cosA, sinA);
        c.position[k] = {r.x + turned.x, r.y + turned.y, 0.0f};
        c.uv[k] = {xs.uv[corner[k].first], ys.uv[corner[k].second]};
        // Taken from the unrotated point and the whole rect, so a fill runs unbroken across all
        // nine cells and turns with the quad: an edge at 84 of 100 is 0.84.
        c.local[k] = {p.x / r.width, p.y / r.height};
      }
      Emit(c, color, fill, 0.0f);
    }
  }
}

// Uses whatever layout_ holds from the last Layout call, so one layout can be emitted twice, as
// shadow and as text.
void QuadBuilder::EmitGlyphs(glm::vec2 origin, uint32_t color) {
  for (const PlacedGlyph& g : layout_.Glyphs()) {
    QuadCorners c;
    const glm::vec2 lo = origin + g.min, hi = origin + g.max;
    c.position = {{{lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}}};
    c.uv = {{g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}}};
    c.local = {};
    Emit(c, color, glm::vec4(0.0f), 1.0f);
  }
}

void QuadBuilder::AddUiText(const UiText& text) {
  if (text.text.empty() || text.color.a <= 0) return;
  const UiRect& r = text.rect;
  const int pixelSize = static_cast<int>(std::lround(text.pixelSize));
  const float wrapWidth = text.wrap ? r.width : 0.0f;
  const TextBlock block =
      layout_.Layout(glyphs_, text.text, pixelSize, wrapWidth, r.width, text.align.horizontal);
  // Text hangs down from `top`, with y pointing up. For a rect at y 10 with height 100 and a block
  // 40 high, top is 110, middle alignment gives 80 and bottom gives 50.
  float top = r.y + r.height;
  if (text.align.vertical == VAlign::Middle) top = r.y + (r.height + block.height) * 0.5f;
  if (text.align.vertical == VAlign::Bottom) top = r.y + block.height;
  // Whole-pixel origins keep glyph edges on pixel boundaries: crisp text.
  const glm::vec2 origin{std::round(r.x), std::round(top)};
  if (text.shadowColor.a > 0) {
    // The offset is rounded too, so the shadow stays on whole pixels like the text.
    EmitGlyphs(origin + glm::round(text.shadowOffset), PackColor(text.shadowColor));
  }
  EmitGlyphs(origin, PackColor(text.color));
}

int QuadBuilder::WorldTextPixelSize(float height, float depth, const ViewCamera& camera,
                                    float viewportHeight) {
  // With a 60° view, a 1080-pixel viewport and depth 10, one unit covers about 93.5 pixels; text
  // 0.5 high is then about 47 pixels and gets size 48. Anything above 128 is rasterised at 128 and
  // magnified.
  const float pixelsPerUnit =
      viewportHeight /
      (2.0f * std::tan(glm::radians(camera.fovDegrees) * 0.5f) * std::max(depth, 1e-3f));
  const float onScreen = height * pixelsPerUnit;
  for (int size : kWorldTextSizes) {
    if (static_cast<float>(size) >= onScreen) return size;
  }
  return kWorldTextSizes[std::size(kWorldTextSizes) - 1];
}

void QuadBuilder::AddWorldText(const WorldText& text, const ViewCamera& camera,
                               glm::vec2 viewport) {
  if (text.text.empty() || text.height <= 0 || text.color.a <= 0) return;
  const float depth = camera.WorldToLocal(text.position).z;
  // Text at or behind the near plane is dropped before its depth is used as a scale.
  if (depth <= camera.nearPlane) return;
  // World size of one screen pixel at the text's depth.
  const float unitsPerPixel =
      2.0f * std::tan(glm::radians(camera.fovDegrees) * 0.5f) * depth / viewport.y;
  const bool fixedSize = text.pixelHeight > 0.0f;
  const int pixelSize = fixedSize ? std::max(1, static_cast<int>(std::lround(text.pixelHeight)))
                                  : WorldTextPixelSize(text.height, depth, camera, viewport.y);
  // World units per layout pixel. Fixed-size text cancels perspective by growing with depth;
  // otherwise the text keeps its world height whatever raster size was picked, so 0.5 units at
  // size 48 is about 0.0104 per pixel.
  const float scale = fixedSize ? unitsPerPixel : text.height / static_cast<float>(pixelSize);
  const glm::vec3 right = camera.Right() * scale, up = camera.Up() * scale;
  // screenOffset is in screen pixels, hence unitsPerPixel here rather than `scale`.
  const glm::vec3 origin =
      text.position +
      (camera.Right() * text.screenOffset.x + camera.Up() * text.screenOffset.y) * unitsPerPixel;
  const TextBlock block = layout_.Layout(glyphs_, text.text, pixelSize, 0, 0, HAlign::Center);
  // The layout starts at the block's top-left corner and runs downwards, so half a width left and
  // half a height up centres it on the origin.
  const glm::vec2 centre{-block.width * 0.5f, block.height * 0.5f};
  auto emit = [&](glm::vec2 shift, uint32_t color) {
    for (const PlacedGlyph& g : layout_.Glyphs()) {
      const glm::vec2 lo = centre + shift + g.min, hi = centre + shift + g.max;
      QuadCorners c;
      c.position = {{origin + right * lo.x + up * lo.y, origin + right * hi.x + up * lo.y,
                     origin + right * hi.x + up * hi.y, origin + right * lo.x + up * hi.y}};
      c.uv = {{g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}}};
      c.local = {};
      Emit(c, color, glm::vec4(0.0f), 1.0f);
    }
  };
  // The outline offset is a twentieth of the glyph size but at least one pixel: size 64 gives 3.2,
  // size 16 gives 1.
  if (text.outlineColor.a > 0) {
    // Eight offset copies under the text read as an outline at any size.
    const float w = std::max(1.0f, static_cast<float>(pixelSize) / 20.0f);
    const uint32_t outline = PackColor(text.outlineColor);
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        // The unshifted copy is left to the text itself, emitted last.
        if (dx || dy) emit(glm::vec2(dx, dy) * w, outline);
      }
    }
  }
  emit(glm::vec2(0.0f), PackColor(text.color));
}

void QuadBuilder::AddBlobShadow(const BlobShadow& blob) {
  if (blob.radius <= 0 || blob.opacity <= 0) return;
  const SpriteInfo& soft =
      sprites_.Info(blob.sprite != SpriteId::None ? blob.sprite : sprites_.Find("soft"));
  const glm::vec3 p = blob.position;
  const float r = blob.radius;
  QuadCorners c;
  // The quad lies flat in the XZ plane at the blob's own height, 2r on a side.
  c.position = {{p + glm::vec3(-r, 0, -r), p + glm::vec3(r, 0, -r), p + glm::vec3(r, 0, r),
                 p + glm::vec3(-r, 0, r)}};
  c.uv = {{soft.uvMin, {soft.uvMax.x, soft.uvMin.y}, soft.uvMax, {soft.uvMin.x, soft.uvMax.y}}};
  c.local = {};
  Emit(c, PackColor(glm::vec4(blob.color, blob.opacity)), glm::vec4(0.0f), 0.0f);
}

}  // namespace squall
