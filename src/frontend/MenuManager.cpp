/*
 * Registers the two canvases for scene data and swaps them, showing the menu before hiding the
 * picture.
 */
#include "frontend/MenuManager.h"

#include "platform/scene/Registration.h"

namespace game {

GAME_REGISTER(MenuManager) {
  type.Field("MainCanvas", &MenuManager::MainCanvas).Field("LoadingCanvas", &MenuManager::LoadingCanvas);
}

void MenuManager::wait() {
  MainCanvas->SetActive(true);
  LoadingCanvas->SetActive(false);
}

}  // namespace game
