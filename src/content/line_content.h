#pragma once
// The production lines of the factory level, laid out from the line table (lines/): for each
// line its conveyor with the product supply, its stations in feed order along the belt with
// their drop zones, bunkers, counters and repair receivers, its stocks and pads across the
// walkway, its breakdowns, its save zone at the entrance, its help cameras and its
// first-activation effect.
//
// A line stands turned half round in the hall, so that in its own space +z points to the
// front of the hall (toward the camera) and the belt carries products forward along it:
//
//      line x:   -4.2     -2.3      -0.2         2.4       4.4
//              [belt] [machine] [drop zone]  walkway  [pad] [stock]
//
// The last station stands `lastStationZ` in front of the line's centre, the others one
// product spacing behind each other, the product spawn behind the first.
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "lines/assembly_line_definition.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Content {

struct LevelParts;

struct LineLayout {
  float beltX = -4.2f;        ///< line x of the belt's centre, metres
  float machineX = -2.3f;     ///< line x of the machines; their arms reach over the belt
  float zoneX = -0.2f;        ///< line x of the drop zones in front of the machines
  float stockX = 4.4f;        ///< line x of the stocks; their pads face the drop zones
  float lastStationZ = 8.0f;  ///< line z of the last station (toward the front), metres
  float productSpacing = 5.5f;  ///< metres between products and between stations [Limit: > old car length]
  float beltSpeed = 1.5f;       ///< metres per second
  float paintTime = 2.0f;       ///< seconds of painting one product
  float saveZoneZ = 11.5f;      ///< line z of the save zone at the entrance
};

/// The layout every line uses.
const LineLayout& DefaultLineLayout();

/// A help camera's object, off until its shot: it looks down the hall at the middle of
/// `points` from where all of them fit inside the view, on a portrait or a landscape screen.
Engine::GameObject* HelpCamera(Engine::Transform* parent, const std::string& name, std::span<const glm::vec3> points);
/// Adds the points a shot shows of a ground spot: its floor round it and up to `height`.
void AddSpot(std::vector<glm::vec3>& points, glm::vec3 at, float halfSize, float height);

/// Fills each line of `parts` (made by the factory builder) with its working parts.
void BuildLines(LevelParts& parts);

}  // namespace Content
