// Fuzzes what the game reads from outside: scene text (through the whole loader, then a few
// frames of the built scene) and input scripts. Whatever the bytes, the game reports and
// goes on; it never crashes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  platform::DebugLog::Get().SetCapacity(64);
  if (data[0] % 4 == 0) {
    platform::InputScript script;
    (void)platform::InputScript::Parse(text, "fuzz.txt", script);
    return 0;
  }
  platform::World world;
  platform::SceneLibrary library(world, FUZZ_CONTENT_DIR);
  auto stager = library.BeginFromText("Fuzz", text, "scenes/Fuzz.toml");
  while (!stager->Step()) {
  }
  if (!stager->Failed()) {
    world.ReplaceScene(stager->TakeResult());
    for (int i = 0; i < 3; ++i) world.Step(1.0 / 60.0);
  }
  return 0;
}
