#pragma once
// What the line controller, the break controller and the bunker counters know of a machine.
#include "platform/core/inplace_function.h"
#include "platform/core/signal.h"

class AssemblyProduct;

/// Anything the line waits for: a machine, or the warehouse that takes the finished products.
class IIsReady {
 public:
  virtual ~IIsReady() = default;
  virtual bool IsReady() const = 0;
};

class IIsCanBreak {
 public:
  virtual ~IIsCanBreak() = default;
  virtual bool IsBreak() const = 0;
  virtual void SetIsBreak(bool value) = 0;
};

/// Called by the last machine of a line with the product it has finished.
using BuildFinishCallback = Engine::InplaceFunction<void(AssemblyProduct*), 32>;

class IAssemblyLineBuldMachine : public IIsReady, public IIsCanBreak {
 public:
  /// Works on the product in front of the machine; the machine reports ready when done.
  virtual void StartBuild(BuildFinishCallback onBuildFinish) = 0;
};

/// A machine's parts bunker or paint tank as its fill counter sees it.
class IMachineBunker {
 public:
  virtual ~IMachineBunker() = default;
  virtual Engine::Signal<int>& OnUpdateItems() = 0;  ///< raised with the new load count
  virtual int MaxLoadCapacity() const = 0;
  virtual int LoadedCount() const = 0;
};
