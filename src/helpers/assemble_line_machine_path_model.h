#pragma once
// One machine a helper serves: where it takes the machine's parts and where it hands them over.
namespace Engine {
class Transform;
}
namespace IdleArcadeFramework {
class PortableItemsReceiver;
}

struct AssembleLineMachinePathModel {
  Engine::Transform* LoadPoint = nullptr;    ///< where the helper stands to take parts from the machine's stock
  Engine::Transform* UnloadPoint = nullptr;  ///< where it stands to hand them to the machine
  /// The machine's bunker: Capacity() is its free room, ItemsCount() the parts in it.
  IdleArcadeFramework::PortableItemsReceiver* UnloadReceiver = nullptr;
};
