// The desktop game: an SDL window with a GL ES 3.0 context that runs one Session, draws
// each frame (the 3D view through the active camera, then the UI), feeds the devices'
// input and plays the sound.
//
// The loop measures each frame (capped at 0.1 s). A minimised window stops game time and
// sound and lets go of held input, as a phone app in the background; restoring it goes on
// where it was. With --screenshot FILE --at T the frames are a fixed 1/60 s, the frame at
// game time T is saved as a PNG and the run ends (frame timing is printed on the way, for
// the benchmark script).
#pragma once

#include <SDL.h>

#include <memory>
#include <ostream>
#include <string>

#include "app/Options.h"
#include "app/Session.h"
#include "desktop/InputMapper.h"
#include "desktop/Png.h"
#include "platform/core/Math.h"

namespace desktop {

class SceneRenderer;
class UiRenderer;
class AudioDevice;

// Exit code when no window can be opened.
constexpr int kNoDisplayExit = 3;

class DesktopApp {
 public:
  DesktopApp(const app::Options& options, std::string contentDir, std::string argv0, std::ostream& out,
             std::ostream& err);
  ~DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  // Opens the window and the GL context and starts the session. 0, kNoDisplayExit (said on
  // `err`, with how to run headless), or the session's exit code.
  int Open();
  // Handles the waiting events; false once the player asked to quit.
  bool PumpEvents();
  // One frame: input, a world step of `frameTime` (none while minimised), sound; drawn and
  // shown when `draw`.
  void Frame(double frameTime, bool draw = true);
  // Draws the current state into the back buffer (without showing it).
  void Render();
  // The pixels of the last Render.
  Picture Capture();
  // The whole run; returns the process exit code.
  int Run();

  app::Session& session() { return *session_; }
  InputMapper& input() { return input_; }
  SceneRenderer& sceneRenderer() { return *scene_; }
  // Size of the drawing surface in pixels (the UI's screen).
  platform::Vec2 drawableSize() const;
  // The window point (SDL's mouse coordinates) at a UI pixel (origin bottom-left).
  platform::Vec2 WindowPointOf(platform::Vec2 uiPixel) const;
  bool minimised() const { return minimised_; }
  void SetMinimised(bool minimised);

 private:
  int RunScreenshot();
  PointerSpace Space() const;

  app::Options options_;
  std::string contentDir_, argv0_;
  std::ostream& out_;
  std::ostream& err_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<app::Session> session_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::unique_ptr<AudioDevice> audio_;
  InputMapper input_;
  bool minimised_ = false;
  bool showHelp_ = false;
  bool fullscreen_ = false;
  bool sdlStarted_ = false;
  double realTime_ = 0;
};

// `game` without --headless: the window, or a message when there is no display.
int RunDesktop(const app::Options& options, const std::string& contentDir, const std::string& argv0, std::ostream& out,
               std::ostream& err);

}  // namespace desktop
