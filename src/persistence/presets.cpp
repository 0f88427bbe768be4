#include "persistence/presets.h"

#include "platform/device/text_resources.h"
#include "platform/store/json_serializer.h"

namespace GameFramework {

std::string FileRW::ReadString(const std::string& fileName) { return Engine::TextResources::Read(fileName); }

void PresetsData::Restore() {
  std::string text = FileRW::ReadString(_presetsFileName);
  if (text.empty()) {
    Presets.emplace();
    return;
  }
  PresetsFile file;
  std::string error;
  // Designer data: read strictly, so a broken resource gives no list rather than half of one.
  if (Engine::Json::ReadStrict(text, file, &error)) Presets = std::move(file.Presets);
}

}  // namespace GameFramework
