#pragma once
// The level snapshot: each restorable component of the level contributes a keyed text; the
// texts are gathered into one record stored as the factory record's text.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace GameFramework {

struct RestorableDataModel {
  std::string KeyName;  ///< unique among the restorable components of a level
  std::string Data;     ///< the component's own text
  template <class V> void VisitFields(V& v) {
    v("KeyName", KeyName);
    v("Data", Data);
  }
};

struct RestorableDataModels {
  std::vector<RestorableDataModel> Models;  ///< in the order the components were found
  /// The first model whose key equals `keyName` exactly (case-sensitive), or nullptr.
  const RestorableDataModel* GetByKeyName(std::string_view keyName) const;
  template <class V> void VisitFields(V& v) { v("Models", Models); }
};

/// The snapshot record as a save writes it: views of the components' own texts, so that
/// gathering them copies nothing (the same JSON as RestorableDataModels).
struct RestorableDataView {
  std::string_view KeyName;
  std::string_view Data;
  template <class V> void VisitFields(V& v) {
    v("KeyName", KeyName);
    v("Data", Data);
  }
};
struct RestorableDataViews {
  std::vector<RestorableDataView> Models;
  template <class V> void VisitFields(V& v) { v("Models", Models); }
};

class IRestorable {
 public:
  virtual ~IRestorable() = default;
  virtual RestorableDataModel& DataModel() = 0;
  /// The model to store now.
  virtual RestorableDataModel& ToRestorableModel() = 0;
  virtual void RestoreByString(const std::string& serializedData) = 0;
};

/// Base of restorable components: a designer-set key; by default the stored model is the
/// designer model itself and a restore changes nothing.
class Restorable : public Engine::Component, public IRestorable {
 public:
  explicit Restorable(std::string keyName = {}) { _dataModel.KeyName = std::move(keyName); }
  RestorableDataModel& DataModel() override { return _dataModel; }
  RestorableDataModel& ToRestorableModel() override { return _dataModel; }
  void RestoreByString(const std::string&) override {}
  const std::string& KeyName() const { return _dataModel.KeyName; }

 protected:
  RestorableDataModel _dataModel;
};

}  // namespace GameFramework
