#pragma once

#include "platform/model/mesh_data.h"
#include "platform/model/model_data.h"

namespace squall {

// Turns a model into flat-shaded triangles: every face has its own vertices carrying the face
// normal and the part's colour, so neighbouring faces never share a vertex. Bounds enclose every
// vertex; an empty model gives an empty mesh with zero bounds.
MeshData BuildMesh(const ModelData& model);

// One part alone, appended to `mesh` (bounds are not updated).
void AppendPart(const ModelPart& part, MeshData& mesh);

}  // namespace squall
