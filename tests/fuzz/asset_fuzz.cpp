// One designer asset file (kFuzzAssetFile, under the assets folder) of any content, the others
// as shipped: the game loads and checks its assets, refusing what it cannot use with a message.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/game_assets.h"
#include "platform/device/text_resources.h"

// The file this target feeds, named by the target's own one-line source (CMakeLists.txt), so that
// the targets of all the asset files share this one compiled file.
extern const char* const kFuzzAssetFile;

namespace {
namespace fs = std::filesystem;
const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path f = fs::temp_directory_path() / ("asset-fuzz-" + std::to_string(getpid()));
    fs::remove_all(f);
    fs::copy(FACTORY_SOURCE_DIR "/assets", f, fs::copy_options::recursive);
    Engine::TextResources::SetAssetsDir(f.string());
    std::atexit([] { std::error_code ec; fs::remove_all(Folder(), ec); });
    return f;
  }();
  return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path file = Folder() / kFuzzAssetFile;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Content::GameAssets assets;
  std::string error;
  Content::LoadAssets(assets, &error);
  return 0;
}
