// Several devices feeding the game's named input between frames: a front end's keys, game
// pad and pointers (through PointerRouter), or a test's stand-ins. What each source holds is
// kept here, so that:
//   - a button or key held by several sources (a key and a pad button, a finger on the
//     on-screen button) is pressed when the first takes it and released when the last lets
//     go;
//   - an axis takes its strongest source (the keys, the pad, the on-screen joystick...);
//   - an axis is written only when the devices change it, so a scripted input or the
//     autopilot that sets an axis keeps its value;
//   - the look axis "LookX" is, each frame, the pointers' drag since the last frame (in look
//     units: one per screen height dragged) plus its strongest rate source (look keys, a
//     right stick, -1..1) times kLookRate times the last frame's real time.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace platform {

inline constexpr const char* kHorizontalAxis = "Horizontal";
inline constexpr const char* kVerticalAxis = "Vertical";
inline constexpr const char* kLookAxis = "LookX";

class InputFeed {
 public:
  // "LookX" units a second for a full look rate (a held look key, a fully pushed stick).
  static constexpr float kLookRate = 0.75f;

  void HoldButton(const std::string& button);
  void LetButton(const std::string& button);
  void HoldKey(const std::string& key);
  void LetKey(const std::string& key);

  // One source's value of an axis ("keys", "pad", "dpad", "joystick", ...).
  void SetAxis(const std::string& source, const std::string& axis, float value);
  // Drops every value of one source.
  void ClearSource(const std::string& source);
  // The strongest value the sources give an axis now (for "LookX": the rate, -1..1, without
  // the pointers' drag).
  float AxisValue(const std::string& axis) const;
  // Adds a drag to the look of the coming frame.
  void AddLook(float units) { lookDrag_ += units; }

  // Before each frame: writes the axes that changed, and the look of this frame (scaled by
  // the last frame's real time, Time::unscaledDeltaTime).
  void BeforeFrame();
  // Lets go of everything held and forgets every axis source and drag.
  void ReleaseAll();

 private:
  void WriteIfChanged(const char* axis, float value);

  std::map<std::string, int> buttonHolders_;
  std::map<std::string, int> keyHolders_;
  std::map<std::string, std::map<std::string, float>> axisSources_;
  std::map<std::string, float> written_;
  float lookDrag_ = 0;
};

}  // namespace platform
