#pragma once
// The first line's tutorial: the director on the bicycle line, its steps wired to the line's
// places, the target arrow and the worker's pointer, and the tools tutorial's two shots.
//
//   main steps    PaintTutorial (paint stock pad, then the paint drop zone; the wheels pad's
//                 volume off meanwhile), WheelsTutorial (wheels stock pad, then its drop zone);
//   pay           PayTutorial to the shop's sell zone; full parking: the sell zone of the
//                 full row; repair: the tools pad, then the paint station's drop zone;
//   arrow         "TutorialArrow" under the level: a yellow arrow pointing down, bobbing and
//                 pulsing just over its target, a ring round the place; "TutorialPointer" a flat chevron at the
//                 worker's feet, turned toward the target; both hidden until a guide runs;
//   tools shots   the line's machines, then the tools stock, on its first breakdown.
namespace Content {

struct LevelParts;

/// After the lines, the tools station, the worker and the helpers.
void BuildFirstLineTutorial(LevelParts& parts);

}  // namespace Content
