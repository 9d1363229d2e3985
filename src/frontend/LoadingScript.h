// A background scene loader: at start-up it loads `sceneToLoad` in the background, shows
// the progress on an optional bar and removes `loadingObj` once the new scene is in place.
// Aimed at the gameplay scene it asks for the loading banner; whatever its target, it hides
// that banner when its own scene goes.
#pragma once

#include <memory>
#include <string>

#include "platform/Runtime.h"
#include "platform/ui/Ui.h"

namespace game {

class LoadingScript final : public platform::Component {
  GAME_COMPONENT(LoadingScript)

  // The loading screen's visible content, removed when the load completes.
  platform::Ref<platform::GameObject> loadingObj;
  // The scene to load (the loader refuses a name no scene has).
  platform::SceneName sceneToLoad;
  // Optional filled image that shows the load's progress (0 to 1).
  platform::Ref<platform::Image> progressBar;

  // Starts the background load.
  void Start() override;
  // Hides the loading banner.
  void OnDestroy() override;

  // The load under way, or null before start-up (tests).
  const platform::SceneLoadOperation* operation() const { return operation_.get(); }

 private:
  platform::Routine loading();
  std::shared_ptr<platform::SceneLoadOperation> operation_;
};

}  // namespace game
