#pragma once
// Each line's hired helper and its hire pad. In the line's space (x across, +z toward the
// hall's front):
//
//   hire pad      "HirePad" at (stockX, rearmost station z - 6): in the stocks' row, 3 m behind
//                 the upgrade pad, its price over it; NPCHireButton, NPCHireButtonController.
//   helper        "Helper" under the pad's object, standing just behind it at its hire point
//                 while idle; an orange-vested crowd agent with the worker's loader and unloader.
//   points        "HirePoint" 1.3 m behind the pad, "WaitPoint" between the two pads and 1.5 m
//                 toward the walkway; each served machine's load point is its stock's pad, its
//                 unload point its drop zone.
//
// Every feed of the line is served (paint and parts alike), in the order of the line's feeds.
namespace Content {

struct LevelParts;
struct LineLayout;

/// A helper and hire pad per line, and the worker's hire sensor. After the lines and the worker.
void BuildLineHelpers(LevelParts& parts);

}  // namespace Content
