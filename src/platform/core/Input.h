// Input as the components see it: named axes ("Horizontal", "Vertical", "LookX"), named
// buttons ("Jump", "Fire1", "Sprint", "Sprint1", "Eating") and keys ("Escape" as the back
// key, "N", "LeftShift"), each held, pressed this frame or released this frame, plus UI
// clicks on buttons. Axes lie in -1..1 and keep their value until fed again.
//
// "LookX" is the horizontal look: the amount to turn this frame, positive to the right
// (TurnByAxis turns the player by it). A drag on the on-screen look pad feeds its
// horizontal movement since the last frame, one unit per screen height, and 0 once the
// pointer stops; keys and a stick, which turn at a rate, feed their rate times the frame
// time. A script's value holds until the script changes it, so it turns on every frame.
//
// An axis can be closed (SetAxisOpen): it then reads 0 and keeps what is fed to it; the
// session closes the player's axes while the screen shows no control that moves her.
//
// Front ends (the desktop's joystick, keyboard, pad and touch; the headless runner's
// script) feed events between frames; the world takes one snapshot at the start of each
// frame, so a press and a release between two frames are both seen.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"

namespace platform {

class Input {
 public:
  // Queries (this frame's snapshot).
  static float GetAxis(std::string_view axis);
  static bool GetButton(std::string_view button);
  static bool GetButtonDown(std::string_view button);
  static bool GetButtonUp(std::string_view button);
  static bool GetKey(std::string_view key);
  static bool GetKeyDown(std::string_view key);
  static bool GetKeyUp(std::string_view key);

  // Feeding, between frames.
  static void SetAxis(std::string_view axis, float value);
  static void PressButton(std::string_view button);
  static void ReleaseButton(std::string_view button);
  static void PressKey(std::string_view key);
  static void ReleaseKey(std::string_view key);
  // Closes an axis, or opens it again (every axis starts open): while closed it reads 0,
  // and what is fed to it meanwhile is kept, so it reads that once it opens.
  static void SetAxisOpen(std::string_view axis, bool open);
  static bool IsAxisOpen(std::string_view axis);
  // Pressed now and released at the next frame's snapshot.
  static void TapKey(std::string_view key);
  // A click on the UI object with this content id, or on this object.
  static void Click(std::string contentId);
  static void Click(Handle object);

  // Taken by the world at the start of a frame: latches this frame's presses and releases
  // and hands over the clicks.
  struct PendingClick {
    std::string contentId;
    Handle object;
  };
  static std::vector<PendingClick> BeginFrame();
  // Forgets everything (a new world).
  static void Reset();

 private:
  struct Channel {
    bool held = false;       // held in the snapshot
    bool down = false;       // pressed during the last interval (snapshot)
    bool up = false;         // released during the last interval (snapshot)
    bool heldLive = false;   // current state as fed
    bool downLive = false;
    bool upLive = false;
    bool releaseNext = false;
  };
  struct State {
    std::map<std::string, float, std::less<>> axes;
    std::set<std::string, std::less<>> closedAxes;
    std::map<std::string, Channel, std::less<>> buttons;
    std::map<std::string, Channel, std::less<>> keys;
    std::vector<PendingClick> clicks;
  };
  static Channel* Find(std::map<std::string, Channel, std::less<>>& map, std::string_view name);
  static void Press(std::map<std::string, Channel, std::less<>>& map, std::string_view name);
  static void Release(std::map<std::string, Channel, std::less<>>& map, std::string_view name);
  static inline State state_;
};

// A scripted input timeline, one event a line: `<time> <event>`, with the events
// `axis NAME VALUE`, `press BUTTON`, `release BUTTON`, `key KEY`, `click OBJECT-ID`,
// `touch down|move|up FINGER X Y` (a finger on the window: X and Y in window pixels from the
// top-left corner, or, written with a decimal point and from 0 to 1, fractions of the
// window's width and height) and `wait OBJECT-ID`: the script holds there until that object
// is shown, and the clock of the lines after it restarts from the wait's own time at that
// moment, so they keep their distance from what it waited for however long a load took.
// Blank lines and lines starting with '#' are skipped.
class InputScript {
 public:
  struct Event {
    double time = 0;
    enum class Kind { Axis, Press, Release, Key, Click, Touch, Wait } kind = Kind::Press;
    std::string name;  // for a touch: "down", "move" or "up"
    float value = 0;
    int64_t finger = 0;
    float x = 0;
    float y = 0;
    bool fractions = false;  // x and y are fractions of the window, not pixels
    // A touch's place as fractions of a window of `width` x `height` pixels (from the
    // top-left corner); a window of no size counts as one pixel.
    std::pair<float, float> WindowFractions(float width, float height) const {
      if (fractions) return {x, y};
      return {x / (width > 1.0f ? width : 1.0f), y / (height > 1.0f ? height : 1.0f)};
    }
    int line = 0;
  };
  // Where touches go (the front end or the session routes them); without one they are dropped.
  using TouchSink = std::function<void(const Event&)>;
  // Whether the object of a `wait` line is shown now; without one a wait holds for good.
  using ShownProbe = std::function<bool(std::string_view id)>;
  // Parses the text; on a bad line returns "<source>:<line>: what is wrong", with control
  // characters shown escaped (DebugLog::Escaped). A byte-order mark at the start is skipped.
  static std::optional<std::string> Parse(std::string_view text, std::string_view source, InputScript& out);
  // Feeds every event due at `time` (not yet fed) into Input, and touches to `touches`,
  // up to a wait whose object `shown` does not show yet.
  void FeedUntil(double time, const TouchSink& touches = {}, const ShownProbe& shown = {});
  const std::vector<Event>& events() const { return events_; }
  bool Finished() const { return next_ >= events_.size(); }

 private:
  std::vector<Event> events_;
  size_t next_ = 0;
  double delay_ = 0;    // how much later than written the lines after the last wait come
  bool held_ = false;   // the next line is a wait that has held the script
};

}  // namespace platform
