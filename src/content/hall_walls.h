#pragma once
// The hall's edge: low walls along the back and the sides and a low fence along the shop street
// at the front, with openings at the front corners where the clients come in. Everything is
// solid for the worker's probe and for thrown items, and the walls and the fence are carved out
// of the navigation mesh; the openings are closed to the worker and to items by a low sill
// volume only, so that clients walking the navigation mesh pass through them.
#include <vector>

#include <glm/glm.hpp>

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Content {

struct HallWallsSettings {
  glm::vec2 hallSize{44.0f, 64.0f};  ///< floor extent along x and z, metres; the walls stand on its edge
  float wallHeight = 1.1f;           ///< visible height of the back and side walls, metres
  float wallThickness = 0.6f;        ///< metres, inward from the floor's edge
  float segmentLength = 4.0f;        ///< the walls are rows of blocks this long, metres (the floor's tiles)
  float fenceHeight = 0.6f;          ///< visible height of the street fence, metres
  float postSpacing = 2.0f;          ///< metres between the fence's posts
  float entranceWidth = 3.5f;        ///< width of each opening at a front corner, metres
  float solidHeight = 2.0f;          ///< height of the collision volumes, metres: above the probe and the hops of thrown items
  glm::vec4 wallColor{0.46f, 0.63f, 0.86f, 1.0f};
  glm::vec4 capColor{0.96f, 0.96f, 0.93f, 1.0f};  ///< the top edge of the walls
  glm::vec4 fenceColor{0.98f, 0.80f, 0.30f, 1.0f};
  glm::vec4 entranceColor{0.98f, 0.88f, 0.45f, 1.0f};  ///< floor stripes in the openings
};

struct HallWalls {
  Engine::GameObject* root = nullptr;
  std::vector<Engine::GameObject*> walls;      ///< back, left, right
  Engine::GameObject* fence = nullptr;         ///< the street side, between the openings
  std::vector<Engine::GameObject*> entrances;  ///< the openings' sills (left, right)
};

/// Builds the hall's walls around a floor centred on `parent`'s origin.
HallWalls BuildHallWalls(Engine::Transform* parent, const HallWallsSettings& settings = {});

}  // namespace Content
