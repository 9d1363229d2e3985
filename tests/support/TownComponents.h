// Components of the small content fixture in tests/data/content (the "Town" scene), shared
// by the scene loader tests and the runner tests.
#pragma once

#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/scene/TypeRegistry.h"

namespace testing_support {

using platform::AudioClip;
using platform::Component;
using platform::GameObject;
using platform::OperationBinding;
using platform::Quat;
using platform::Ref;
using platform::SceneName;
using platform::Sprite;
using platform::Vec3;

// A plain record, not a Component: LoaderHub holds these by value in its lines vector.
struct LoaderLine {
  GAME_RECORD(LoaderLine)
  std::string text;
  float seconds = 1.0f;
  Ref<GameObject> target;
};

class LoaderStop final : public Component {
  GAME_COMPONENT(LoaderStop)
  std::string label = "none";
  Ref<GameObject> marker;
  // Typed as a GameObject, while LoaderHub::firstStop is typed as the LoaderStop component itself.
  Ref<GameObject> next;
};

class LoaderHub final : public Component {
  GAME_COMPONENT(LoaderHub)
  int level = 0;
  float speed = 1.0f;
  std::string title;
  Vec3 spawn;
  Quat facing;
  std::vector<Ref<GameObject>> levels;
  Ref<LoaderStop> firstStop;
  // A single reference despite the plural name, with the same type as firstStop.
  Ref<LoaderStop> stopLines;
  AudioClip click;
  Sprite lock;
  std::vector<LoaderLine> lines;
  std::vector<OperationBinding> onDone;
  Ref<GameObject> spawnable;
  SceneName nextScene;
  int pings = 0;
  int added = 0;
  void Ping() { ++pings; }
  // Keeps a running total: Add(2) then Add(3) leaves added at 5, and a negative n lowers it.
  void Add(int n) { added += n; }
  // Changes no member, so its effect shows only in the log: Say("hi") logs "Said hi".
  void Say(const std::string& words) { platform::Log("Said " + words); }
};

}  // namespace testing_support
