// What the home activities' trigger tasks share: the task layer of the player's model, the
// marker children a started task switches off, and the sound a task plays from its own
// object.
#pragma once

#include "platform/media/Animation.h"
#include "platform/Runtime.h"

namespace game::activity {

// The Animator of `model`; a model without one aborts the current callback with one error.
platform::Animator& ModelAnimator(const platform::GameObject& model);

// Switches off the first three children of `task` (its marker pieces); a task with fewer
// aborts the current callback with one error naming the missing child.
void HideMarkerChildren(platform::GameObject& task);

// Plays `clip` once at volume 1 from `task`'s AudioSource. An object without one only logs,
// so a missing sound never holds up the task.
void PlayOnce(platform::GameObject& task, const platform::AudioClip& clip);

}  // namespace game::activity
