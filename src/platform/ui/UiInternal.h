// Lookups the UI layer does many times a frame. The UI's component classes are final, so
// "is this component a T" is one comparison of registry entries instead of a dynamic_cast
// (which, across the whole scene, costs more than the frame itself).
#pragma once

#include "platform/scene/GameObject.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Ui.h"

namespace platform::ui_internal {

// The first component of exactly class T on `object` that is not being removed (like
// GetComponent<T>), or nullptr; with `enabledOnly`, the first enabled one.
template <class T>
T* ComponentOf(const GameObject& object, bool enabledOnly = false) {
  static_assert(std::is_final_v<T>, "an exact-class lookup needs a final class");
  const TypeInfo& type = T::StaticType();
  for (const auto& c : object.components()) {
    if (&c->Type() != &type || c->IsBeingDestroyed()) continue;
    if (enabledOnly && !c->enabled()) continue;
    return static_cast<T*>(c.get());
  }
  return nullptr;
}

// The first enabled Button, Slider or InputField on `object`, or nullptr.
inline Selectable* EnabledSelectableOf(const GameObject& object) {
  const TypeInfo& button = Button::StaticType();
  const TypeInfo& slider = Slider::StaticType();
  const TypeInfo& field = InputField::StaticType();
  for (const auto& c : object.components()) {
    const TypeInfo* type = &c->Type();
    if ((type == &button || type == &slider || type == &field) && c->enabled() && !c->IsBeingDestroyed()) {
      return static_cast<Selectable*>(c.get());
    }
  }
  return nullptr;
}

}  // namespace platform::ui_internal
