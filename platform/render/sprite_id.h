#pragma once

#include <cstdint>

namespace squall {

// A sprite of the renderer's sprite atlas. White is always there: a plain quad in the draw colour.
enum class SpriteId : uint32_t { White = 0, None = 0xFFFFFFFF };

// A mesh uploaded with Renderer::UploadMesh.
enum class MeshId : uint32_t { None = 0xFFFFFFFF };

}  // namespace squall
