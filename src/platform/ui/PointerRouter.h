// Pointers on the UI: which shown element a pointer (the mouse, each finger) works, from its
// press to its release, and what that feeds. The front end only hands over pointer events,
// each with an id and a position in UI pixels (origin bottom-left); the rest is here, so
// every front end routes pointers the same way. Each event is resolved against the frame's
// one draw list (UiFrame), laid out at that moment.
//
// What a pointer going down takes (the first rule that applies):
//   1. While a full-screen cover (the ad placeholder) is up: nothing; its release closes
//      the cover.
//   2. Where no element that takes clicks is hit and the shown joystick (OnScreenControl
//      "joystick") lies under it: the joystick. Dragging sets the axes "Horizontal" and
//      "Vertical" (the offset from its centre over its radius, at most 1 long) and moves its
//      knob by the same offset; the release sets both back to 0 and centres the knob.
//   3. Where no element that takes clicks is hit and the shown look pad ("lookPad") is the
//      top-most element catching the pointer (nothing drawn over it catches it): a look
//      drag. Its horizontal movement turns the player while the pad is shown ("LookX": one
//      unit per screen height, summed over the pointers and fed once per frame); it goes on
//      past the pad's edge.
//   4. A slider that takes clicks: it follows the pointer while it is down.
//   5. Any other element that takes clicks: it shows as pressed while the pointer is down,
//      and is clicked when the pointer is released over the same element. An input button
//      ("inputButton") also holds its named input while the pointer is down, and a driving
//      control of the dashboard ("steerLeft", "steerRight", "accelerate", "brake") holds
//      its axis: the values of every driving control held are summed per axis (at most 1
//      long) into the axis source "dashboard", so one finger steers while another
//      accelerates, and the axis goes back to 0 when the last finger lets go.
// Several pointers work at once, each on what it went down on. Buttons and axes go through
// an InputFeed, shared with the front end's other devices.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/scene/World.h"
#include "platform/ui/InputFeed.h"
#include "platform/ui/OnScreenControl.h"

namespace platform {

// Something drawn over the whole UI that catches every pointer and closes on a release.
struct ScreenCover {
  std::function<bool()> shown;
  std::function<void()> close;
};

class PointerRouter {
 public:
  explicit PointerRouter(InputFeed& feed) : feed_(feed) {}

  void SetCover(ScreenCover cover) { cover_ = std::move(cover); }

  // Pointer events; `screen` is the UI's size in pixels.
  void Down(int64_t id, Vec2 point, World& world, Vec2 screen);
  void Move(int64_t id, Vec2 point, World& world, Vec2 screen);
  void Up(int64_t id, Vec2 point, World& world, Vec2 screen);
  // A pointer that hovers (the mouse): the element under it shows so.
  void Hover(Vec2 point, World& world, Vec2 screen);

  // Before each frame: puts the joystick's knob where the drag has it.
  void BeforeFrame(World& world);
  // Drops every pointer (letting go of what they hold) and centres the knob.
  void ReleaseAll();

  // Elements held down by a pointer, and the one under the hovering pointer.
  std::set<Handle> PressedObjects() const;
  Handle hovered() const { return hovered_; }

  static constexpr const char* kJoystickSource = "joystick";
  static constexpr const char* kDashboardSource = "dashboard";

 private:
  enum class Kind { None, Joystick, Look, InputButton, Drive, Press, Slider, CoverClose };
  struct Pointer {
    Kind kind = Kind::None;
    Handle object;
    std::string button;
    ControlRole role = ControlRole::Unset;  // a driving control's
    Vec2 last;  // a look drag's position at its last event
  };
  void SetJoystick(World& world, Vec2 point, Vec2 screen);
  // Feeds the sums of the driving controls held.
  void FeedDashboard();

  InputFeed& feed_;
  ScreenCover cover_;
  std::map<int64_t, Pointer> pointers_;
  Vec2 knob_;
  bool knobDirty_ = false;
  Handle hovered_;
};

}  // namespace platform
