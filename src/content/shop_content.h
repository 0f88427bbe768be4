#pragma once
// The front end of each line, where its products are sold: the parking row that the last
// machine releases onto, the shop counter with its sell zone and money pile, the clients' queue
// on the street, their spawn point at a front corner of the hall, the exit path they ride away
// on and the collector at its end.
//
// In the line's own space (+z toward the street, see line_content.h):
//
//      line x:  -4.6 ... 2.0        4.2          5.8
//      z 11.9                   [money pile]
//      z 15.0  [parking row]    [sell zone]
//      z 17.0                   [counter]
//      z 18.6 … 27.6            queue (head first)  exit lane
//
// The spawn point and the exit path's far end are at the front corner of the hall nearest to
// the line's queue; the exit path leaves the hall through that corner's opening.
#include "clients/shop_builders.h"
#include "lines/assembly_line_definition.h"

class AssemblyLine;

namespace Content {

struct LineLayout;

/// Parking slots of each line's row: bicycles and motorcycles fit four, old cars three.
int ParkingSlots(const Gameplay::AssemblyLineDefinition& line);
/// Coins one money note of `line`'s shop is worth.
int MoneyUnit(const Gameplay::AssemblyLineDefinition& line);
/// Most clients standing in one queue.
inline constexpr int kQueueLength = 10;

/// The product prefab of `line`, able to ride the product path and park.
Engine::Prefab ParkingProductPrefab(const Gameplay::AssemblyLineDefinition& line);

/// Builds the row of `line` before its conveyor, which waits on the row's root.
WarehouseParts BuildParkingRow(AssemblyLine* line, const Gameplay::AssemblyLineDefinition& def,
                               const LineLayout& layout);
/// Builds the shop, queue, clients and exit path of `line` beside its `row`, and hands the
/// clients to the line.
void BuildLineShop(AssemblyLine* line, const Gameplay::AssemblyLineDefinition& def, const LineLayout& layout,
                   const WarehouseParts& row);

}  // namespace Content
