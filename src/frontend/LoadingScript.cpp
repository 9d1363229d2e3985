// Background loader.
//
// The load is started once, at start-up, and polled in the same frame and then once a
// frame. Completion means the new scene is in place, which normally removes this loader
// with its scene (ending the routine and running OnDestroy, which hides the loading
// banner); the removal of `loadingObj` covers a loader whose object survives. A load that
// stopped on content errors never completes, so the routine ends on it with a log line
// instead of polling for ever; the running scene stays as it was.
#include "frontend/LoadingScript.h"

#include "ads/AdsManager.h"
#include "platform/scene/Registration.h"

namespace game {

GAME_REGISTER(LoadingScript) {
  type.Field("loadingObj", &LoadingScript::loadingObj)
      .Field("sceneToLoad", &LoadingScript::sceneToLoad)
      .Field("progressBar", &LoadingScript::progressBar);
}

void LoadingScript::Start() { StartRoutine(loading()); }

platform::Routine LoadingScript::loading() {
  // Only the way into the gameplay scene carries the loading banner.
  if (sceneToLoad.name == "MainScene") {
    platform::Log(sceneToLoad.name);
    if (AdsManager* ads = AdsManager::instance.Get()) ads->ShowLoadingBanner();
  }
  operation_ = world().LoadSceneAsync(sceneToLoad.name);
  while (true) {
    if (progressBar) progressBar->SetFillAmount(operation_->progress());
    if (operation_->isDone()) {
      if (loadingObj) platform::Destroy(*loadingObj);
      co_return;
    }
    // A load stopped by content errors never completes; polling it would spin for ever.
    if (operation_->failed()) {
      platform::LogError("LoadingScript: loading '" + sceneToLoad.name + "' failed");
      co_return;
    }
    co_await platform::NextFrame{};
  }
}

void LoadingScript::OnDestroy() {
  if (AdsManager* ads = AdsManager::instance.Get()) ads->HideSuccessBanner();
}

}  // namespace game
