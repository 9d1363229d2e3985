// Fuzzes scene text as the game reads it: through the whole loader (includes resolve against
// the shipped content, with its assets and the game's components), then, when the load
// succeeds, the built scene replaces the world's scene and runs a few frames. Whatever the
// bytes, the game reports content errors and goes on; it never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/core/FileSystem.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"
#include "platform/services/SettingsStore.h"
#include "platform/simulated/AdConfig.h"
#include "platform/simulated/AdNetworks.h"

namespace {

// One world and one scene library for the whole run, as the game has them: reading the
// shipped assets anew for every input would take most of the time. Each input's scene
// replaces the last one, and every object goes afterwards, those that survive scene
// loads too, so that no input sees what another one built.
struct Game {
  Game() { platform::DriveAdNetworksFrom(world); }
  platform::World world;
  platform::SceneLibrary library{world, FUZZ_SOURCE_DIR "/content"};
  platform::AdConfig ads = platform::LoadAdConfig(FUZZ_SOURCE_DIR "/config/ads.toml");
};

Game& TheGame() {
  static Game* game = new Game;  // never destroyed: nothing runs after the last input
  return *game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  platform::DebugLog::Get().SetCapacity(64);
  platform::DebugLog::Get().Clear();
  // Every input starts from the same state: input, random numbers, saved progress and ads.
  platform::Input::Reset();
  platform::Random::Seed(1);
  platform::NullFileSystem noFiles;
  platform::SettingsStore progress("", noFiles);
  platform::SettingsStore::SetCurrent(&progress);
  Game& game = TheGame();
  platform::AdNetworks ads(game.ads, 1);
  platform::AdNetworks::SetCurrent(&ads);
  // No scene library is given to the world: a scene the fuzzed one asks to load would be a
  // shipped one, which fuzzes nothing; the request is logged and ignored.
  auto stager = game.library.BeginFromText("Fuzz", text, "scenes/Fuzz.toml");
  while (!stager->Step()) {
  }
  // FUZZ_SHOW_ERRORS=1 prints what the loader found wrong with an input (triage).
  static const bool showErrors = std::getenv("FUZZ_SHOW_ERRORS") != nullptr;
  if (showErrors) {
    for (const platform::ContentError& e : stager->Errors()) std::cerr << e.Text() << '\n';
    std::cerr << (stager->Failed() ? "load failed\n" : "loaded\n");
  }
  if (!stager->Failed()) {
    game.world.ReplaceScene(stager->TakeResult());
    // A few short frames, then longer ones so that delayed calls and routines come due.
    for (int i = 0; i < 3; ++i) game.world.Step(1.0 / 60.0);
    for (int i = 0; i < 3; ++i) game.world.Step(0.5);
  }
  for (platform::GameObject* root : game.world.Roots()) game.world.DestroyImmediate(*root);
  platform::AdNetworks::SetCurrent(nullptr);
  platform::SettingsStore::SetCurrent(nullptr);
  return 0;
}
