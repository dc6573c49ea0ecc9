// The glTF 2.0 reader (tinygltf): turns a .gltf with its buffers, or a .glb, into a ModelAsset.
//
// Coordinates: glTF is right-handed with +Y up and a model's front facing +Z; Vesper is
// left-handed with +X right, +Y up, +Z forward. Mirroring X keeps the model's front facing
// forward: positions, normals and translations negate x, rotations negate y and z, tangents
// flip their handedness, and triangle corners are reversed so faces stay outward.
#pragma once

#include <memory>
#include <string>

#include "platform/model/ModelAsset.h"

namespace vesper {

/// Reads a model from the bytes of a .gltf or .glb file (told apart by the binary header).
/// `displayPath` is the asset path: errors start with it, and image paths are made relative
/// to its folder. `fileDir` is where the file's external buffers are read from. nullptr with
/// `error` ("models/A.gltf: accessor 3 ...") on any fault of the file.
std::shared_ptr<ModelAsset> ImportGltf(const std::string& displayPath, const std::string& bytes,
                                       const std::string& fileDir, std::string& error);

/// Reads the file at `fullPath` and imports it under `assetPath`.
std::shared_ptr<ModelAsset> LoadModelFile(const std::string& fullPath, const std::string& assetPath,
                                          std::string& error);

}  // namespace vesper
