// Small scenes for the autopilot's tests: a screen of boxes and captioned buttons whose
// clicks are counted, and a gameplay world with the player, walls, a navigation graph and
// a level root of step volumes.
#pragma once

#include <map>
#include <string>

#include "autopilot/Autopilot.h"
#include "platform/Runtime.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Ui.h"
#include "support/TestWorld.h"

namespace autopilot_testing {

using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

class PilotScene {
 public:
  // `sceneName`: what the world calls its scene ("MainScene" is the gameplay scene).
  explicit PilotScene(const std::string& sceneName = "") {
    platform::Input::Reset();
    platform::Time::SetTimeScale(1);
    w->ReplaceScene(platform::StagedScene{sceneName, {}});
    canvas = &w.Make("Canvas");
    canvas->AddComponent<platform::Canvas>();
  }
  ~PilotScene() { platform::Input::Reset(); }

  // A box: an image panel of `size` centred at `centre` (pixels from the screen centre).
  GameObject& Panel(const std::string& name, Vec2 centre = {0, 0}, Vec2 size = {640, 420}, GameObject* parent = nullptr) {
    GameObject& o = w.Make(name, parent != nullptr ? parent : canvas);
    auto* rect = o.AddComponent<platform::RectTransform>();
    rect->anchoredPosition = centre;
    rect->sizeDelta = size;
    o.AddComponent<platform::Image>();
    return o;
  }
  GameObject& Label(GameObject& parent, const std::string& text) {
    GameObject& o = w.Make(parent.name() + ".text", &parent);
    auto* rect = o.AddComponent<platform::RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    o.AddComponent<platform::Text>()->text = text;
    return o;
  }
  // A button with a caption (none: a picture-only button); its clicks are counted under
  // `caption` and then `onClick` runs.
  platform::Button& AddButton(GameObject& parent, const std::string& caption, Vec2 centre,
                              std::function<void()> onClick = {}) {
    GameObject& o = w.Make("button " + caption, &parent);
    auto* rect = o.AddComponent<platform::RectTransform>();
    rect->anchoredPosition = centre;
    rect->sizeDelta = {120, 50};
    o.AddComponent<platform::Image>();
    auto* button = o.AddComponent<platform::Button>();
    if (!caption.empty()) {
      GameObject& label = w.Make("label", &o);
      auto* lrect = label.AddComponent<platform::RectTransform>();
      lrect->anchorMin = {0, 0};
      lrect->anchorMax = {1, 1};
      lrect->sizeDelta = {0, 0};
      label.AddComponent<platform::Text>()->text = caption;
    }
    button->AddListener(*button, [this, caption, onClick] {
      ++clicks[caption];
      if (onClick) onClick();
    });
    return *button;
  }

  // Runs the pilot before each frame for `seconds` of game time, or until it is done.
  void Run(autopilot::Autopilot& pilot, double seconds) {
    const double end = platform::Time::time() + seconds;
    for (int guard = 0; platform::Time::time() < end && guard < 100000 && !pilot.Done(); ++guard) {
      pilot.BeforeFrame(*w, runTime);
      w.Frames(1);
      runTime += testing_support::kFrame;
    }
  }

  testing_support::TestWorld w;
  GameObject* canvas = nullptr;
  std::map<std::string, int> clicks;
  double runTime = 0;
};

}  // namespace autopilot_testing
