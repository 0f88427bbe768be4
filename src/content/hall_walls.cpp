#include "content/hall_walls.h"

#include <algorithm>
#include <cmath>

#include "content/item_prefabs.h"
#include "content/models/model_parts.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh.h"

namespace Content {

namespace {
using Engine::GameObject;
using Models::Parts::Mesh;
namespace Meshes = Engine::Meshes;

using Engine::BuildScope;

/// A straight piece of the edge centred at `centre`, `length` long along x (turned a quarter
/// round when `alongZ`): solid for the worker's probe and thrown items up to `solidHeight`.
GameObject* EdgePiece(GameObject* root, const char* name, glm::vec3 centre, float length, bool alongZ,
                      float thickness, float solidHeight) {
  GameObject* go = GameObject::Create(name, &root->GetTransform());
  go->GetTransform().SetLocalPosition(centre);
  if (alongZ) go->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  go->SetLayer(WallsLayer);
  auto* solid = go->AddComponent<Engine::BoxCollider>();
  solid->SetSize({length, solidHeight, thickness});
  solid->SetCenter({0, solidHeight * 0.5f, 0});
  return go;
}

/// Carves the piece out of the navigation mesh up to `height`.
void Carve(GameObject* piece, float length, float thickness, float height) {
  piece->AddComponent<Engine::NavMeshObstacle>()->SetBox({0, height * 0.5f, 0}, {length, height, thickness});
}

/// A row of soft blocks with a light cap: the cap's edge shows where the hall ends.
void WallLook(GameObject* piece, float length, const HallWallsSettings& s) {
  const int blocks = std::max(1, static_cast<int>(std::lround(length / s.segmentLength)));
  const float step = length / static_cast<float>(blocks);
  const float bodyHeight = s.wallHeight - 0.1f;
  for (int i = 0; i < blocks; ++i) {
    const float x = -length * 0.5f + step * (static_cast<float>(i) + 0.5f);
    Mesh(piece, Meshes::RoundedBox(0.2f), {x, bodyHeight * 0.5f, 0}, {step - 0.06f, bodyHeight, s.wallThickness},
         s.wallColor, {}, "Block");
    Mesh(piece, Meshes::RoundedBox(0.3f), {x, s.wallHeight - 0.07f, 0}, {step - 0.02f, 0.14f, s.wallThickness + 0.08f},
         s.capColor, {}, "Cap");
  }
}

/// Posts and two rails, low enough to see the street over.
void FenceLook(GameObject* piece, float length, const HallWallsSettings& s) {
  const int spans = std::max(1, static_cast<int>(std::lround(length / s.postSpacing)));
  const float step = length / static_cast<float>(spans);
  const glm::vec4 rail = Models::Parts::Shade(s.fenceColor, 0.92f);
  for (int i = 0; i <= spans; ++i) {
    const float x = -length * 0.5f + step * static_cast<float>(i);
    Mesh(piece, Meshes::RoundedBox(0.4f), {x, s.fenceHeight * 0.5f, 0}, {0.2f, s.fenceHeight, 0.2f}, s.fenceColor, {},
         "Post");
    if (i == spans) break;
    for (float y : {0.25f * s.fenceHeight, s.fenceHeight - 0.08f})
      Mesh(piece, Meshes::RoundedBox(0.5f), {x + step * 0.5f, y, 0}, {step - 0.1f, 0.1f, 0.1f}, rail, {}, "Rail");
  }
}

/// Stripes across the floor of an opening, marking the clients' way in.
void EntranceLook(GameObject* piece, float width, const HallWallsSettings& s) {
  constexpr int kStripes = 4;
  const float step = width / kStripes;
  for (int i = 0; i < kStripes; ++i)
    Mesh(piece, Meshes::Quad(), {-width * 0.5f + step * (static_cast<float>(i) + 0.5f), 0.004f, 0},
         {step * 0.5f, 1.0f, s.wallThickness}, s.entranceColor, {}, "Stripe");
}
}  // namespace

HallWalls BuildHallWalls(Engine::Transform* parent, const HallWallsSettings& s) {
  HallWalls out;
  BuildScope scope;
  out.root = GameObject::Create("Hall Walls", parent);
  const float hx = s.hallSize.x * 0.5f, hz = s.hallSize.y * 0.5f, t = s.wallThickness;

  // The sides run the hall's whole depth; the back wall stands between them.
  const float sideLength = s.hallSize.y;
  GameObject* left = EdgePiece(out.root, "Left Wall", {-hx + t * 0.5f, 0, 0}, sideLength, true, t, s.solidHeight);
  GameObject* right = EdgePiece(out.root, "Right Wall", {hx - t * 0.5f, 0, 0}, sideLength, true, t, s.solidHeight);
  const float backLength = s.hallSize.x - 2 * t;
  GameObject* back = EdgePiece(out.root, "Back Wall", {0, 0, hz - t * 0.5f}, backLength, false, t, s.solidHeight);
  for (auto [piece, length] : {std::pair{back, backLength}, std::pair{left, sideLength}, std::pair{right, sideLength}}) {
    WallLook(piece, length, s);
    Carve(piece, length, t, s.wallHeight);
    out.walls.push_back(piece);
  }

  // The street side: a fence between the two openings at the corners.
  const float inner = hx - t;  // the side walls' inner faces
  const float width = std::clamp(s.entranceWidth, 0.0f, inner);
  const float fenceLength = 2 * (inner - width);
  const float frontZ = -hz + t * 0.5f;
  if (fenceLength > 0) {
    out.fence = EdgePiece(out.root, "Street Fence", {0, 0, frontZ}, fenceLength, false, t, s.solidHeight);
    FenceLook(out.fence, fenceLength, s);
    Carve(out.fence, fenceLength, t, s.fenceHeight);
  }
  // The openings keep the worker and thrown items in, but are not carved: the clients' way in.
  if (width > 0)
    for (float side : {-1.0f, 1.0f}) {
      GameObject* sill = EdgePiece(out.root, side < 0 ? "Left Entrance" : "Right Entrance",
                                   {side * (inner - width * 0.5f), 0, frontZ}, width, false, t, s.solidHeight);
      EntranceLook(sill, width, s);
      out.entrances.push_back(sill);
    }
  return out;
}

}  // namespace Content
