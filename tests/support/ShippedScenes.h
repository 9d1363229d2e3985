// The game's own scenes from content/, run on a headless world with the settings kept in
// memory and the ad networks always filling: a fixture for tests that drive the shipped
// scenes through scripted clicks and keys, across scene changes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "ads/AdsManager.h"
#include "ads/AdsTestWorld.h"
#include "frontend/CLManager.h"
#include "platform/simulated/AdNetworks.h"
#include "platform/media/Audio.h"
#include "platform/core/FileSystem.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

namespace testing_support {

// The content id of level `level`'s button in the level selector.
inline std::string LevelButtonId(int level) {
  std::string number = std::to_string(level);
  if (number.size() < 2) number = "0" + number;
  return "LevelSelector.canvas.levels.level" + number;
}

// The world and what it runs on, without a test around it: a suite that loads a scene once
// for all its cases holds one from SetUpTestSuite to TearDownTestSuite.
class ShippedWorld {
 public:
  ShippedWorld() : store_("/frontend-tests", files_) {
    platform::SettingsStore::SetCurrent(&store_);
    networks_ = std::make_unique<platform::AdNetworks>(ads_testing::NetworkConfig(1, 1, 1));
    platform::AdNetworks::SetCurrent(networks_.get());
    game::AdsManager::instance.Reset();
    platform::Time::SetTimeScale(1);
    platform::SoundEvents::Get().Clear();
    world_->SetSceneLibrary(std::make_shared<platform::SceneLibrary>(*world_, GAME_SOURCE_CONTENT_DIR));
  }
  ~ShippedWorld() {
    platform::Input::Reset();
    platform::Time::SetTimeScale(1);
    game::AdsManager::instance.Reset();
    platform::AdNetworks::SetCurrent(nullptr);
    platform::SettingsStore::SetCurrent(nullptr);
  }

  ShippedWorld(const ShippedWorld&) = delete;
  ShippedWorld& operator=(const ShippedWorld&) = delete;

  // Loads `scene` at once and runs the frame in which its components start.
  void Enter(const std::string& scene) {
    world_->LoadScene(scene);
    world_.Frames(2);
    ASSERT_EQ(world_->sceneName(), scene);
  }
  // The menu with its loading picture gone.
  void EnterMenu() {
    Enter("MainMenu");
    world_.Seconds(9.1);
  }
  // One scripted click, delivered in the next frame.
  void Click(const std::string& id) {
    platform::Input::Click(id);
    world_.Frames(1);
  }
  // Runs frames until `scene` is the running scene (at most `seconds`), then one more so
  // its components start.
  void WaitForScene(const std::string& scene, double seconds = 10) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && world_->sceneName() != scene; ++i) world_.Frames(1);
    ASSERT_EQ(world_->sceneName(), scene);
    world_.Frames(1);
  }
  platform::GameObject& Object(const std::string& id) {
    platform::GameObject* object = world_->FindById(id);
    if (object == nullptr) throw std::runtime_error("no object " + id);
    return *object;
  }
  // The component of kind T on object `id`.
  template <class T>
  T& Part(const std::string& id) {
    T* part = Object(id).GetComponent<T>();
    if (part == nullptr) throw std::runtime_error("no such component on " + id);
    return *part;
  }
  bool Active(const std::string& id) { return Object(id).activeInHierarchy(); }
  platform::Button& LevelButton(int level) { return Part<platform::Button>(LevelButtonId(level)); }
  bool MarkerShown(int level) {
    platform::GameObject* marker = Object(LevelButtonId(level)).GetChild(0);
    return marker != nullptr && marker->activeInHierarchy();
  }
  bool MainCanvasInteractable() { return Part<platform::CanvasGroup>("MainMenu.main").interactable; }
  game::CLManager& Selector() { return Part<game::CLManager>("LevelSelector.selector"); }
  static int OneShots(const std::string& clip, float volume) {
    int n = 0;
    for (const platform::SoundEvent& e : platform::SoundEvents::Get().events())
      if (e.kind == platform::SoundKind::OneShot && e.clip == clip && e.volume == volume) ++n;
    return n;
  }
  platform::SettingsStore& store() { return store_; }

 protected:
  platform::NullFileSystem files_;
  platform::SettingsStore store_;
  std::unique_ptr<platform::AdNetworks> networks_;
  testing_support::TestWorld world_;
};

class ShippedScenes : public ::testing::Test, public ShippedWorld {};

}  // namespace testing_support
