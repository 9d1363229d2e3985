/*
 * Helpers that look up a component or child on each call and keep nothing between calls. A missing
 * Animator or marker child throws, while a missing AudioSource is logged and skipped.
 */
#include "activities/ActivityTask.h"

#include <stdexcept>
#include <string>

#include "platform/media/Audio.h"

namespace game::activity {

namespace {

constexpr int kMarkerChildren = 3;

}  // namespace

platform::Animator& ModelAnimator(const platform::GameObject& model) {
  auto* animator = model.GetComponent<platform::Animator>();
  if (animator == nullptr) throw std::runtime_error("model '" + Describe(model) + "' has no Animator");
  return *animator;
}

void HideMarkerChildren(platform::GameObject& task) {
  for (int i = 0; i < kMarkerChildren; ++i) {
    // The count is tested on each pass, so a task with two children has both switched off before
    // index 2 throws.
    if (i >= task.childCount()) {
      throw std::out_of_range("task '" + Describe(task) + "' has no marker child " + std::to_string(i));
    }
    task.children()[static_cast<size_t>(i)]->SetActive(false);
  }
}

void PlayOnce(platform::GameObject& task, const platform::AudioClip& clip) {
  auto* source = task.GetComponent<platform::AudioSource>();
  if (source == nullptr) {
    platform::LogError("'" + Describe(task) + "' has no AudioSource for '" + clip.name + "'");
    return;
  }
  source->PlayOneShot(clip, 1.0f);
}

}  // namespace game::activity
