#include "desktop/DesktopApp.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <tuple>

#include "desktop/Gl.h"
#include "desktop/Mixer.h"
#include "desktop/SceneRenderer.h"
#include "desktop/UiRenderer.h"
#include "desktop/UrlOpener.h"
#include "platform/simulated/AdNetworks.h"
#include "platform/media/Audio.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/core/Time.h"

#include "autopilot/Autopilot.h"

namespace desktop {

namespace {
constexpr double kMaxFrame = 0.1;
constexpr double kFixedFrame = 1.0 / 60.0;
// The touch device that scripted touches come from (SDL numbers real devices from 0 up).
constexpr SDL_TouchID kScriptTouchDevice = -2;
}  // namespace

DesktopApp::DesktopApp(const app::Options& options, std::string contentDir, std::string argv0, std::ostream& out,
                       std::ostream& err)
    : options_(options), contentDir_(std::move(contentDir)), argv0_(std::move(argv0)), out_(out), err_(err) {}

DesktopApp::~DesktopApp() {
  audio_.reset();
  session_.reset();
  if (context_ != nullptr) SDL_GL_MakeCurrent(window_, context_);
  ui_.reset();
  scene_.reset();
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (TTF_WasInit() != 0) TTF_Quit();
  if (sdlStarted_) SDL_Quit();
}

int DesktopApp::Open() {
  // On X11 the context comes through GLX where it can (EGL only when GLX gives no GL ES
  // context): with Mesa's software renderer GLX shows a frame through shared memory, several
  // times faster than EGL's copy.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  auto noDisplay = [this](const std::string& why) {
    err_ << "game: no display available (" << why << ").\n"
         << "Run the game headless instead:\n"
         << "  game --headless --seconds 10\n"
         << "(game --help lists every option)\n";
    return kNoDisplayExit;
  };
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0') && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    return noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) return noDisplay(SDL_GetError());
  sdlStarted_ = true;
  // Without a screen SDL falls back to drawing off screen: nobody would see the game.
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && (chosen == nullptr || driver != chosen)) {
    std::string tried;
    if (x11 != nullptr && *x11 != '\0') tried += std::string(" DISPLAY=") + x11;
    if (wayland != nullptr && *wayland != '\0') tried += std::string(" WAYLAND_DISPLAY=") + wayland;
    return noDisplay("no X11 or Wayland screen could be opened:" + (tried.empty() ? std::string(" none is named") : tried));
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // the ground shadows mark what they darkened
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  int w = options_.width > 0 ? options_.width : 1280;
  int h = options_.height > 0 ? options_.height : 720;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  fullscreen_ = options_.fullscreen && options_.screenshotFile.empty();
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Badge & Home", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (window_ == nullptr) return noDisplay(SDL_GetError());
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr && driver == "x11" && !SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_FORCE_EGL, SDL_FALSE)) {
    // No GL ES context through GLX: try EGL on the same X screen.
    SDL_DestroyWindow(window_);
    SDL_GL_UnloadLibrary();
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    window_ = SDL_CreateWindow("Badge & Home", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (window_ == nullptr) return noDisplay(SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
  }
  if (context_ == nullptr) return noDisplay(std::string("no OpenGL ES 3.0 context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(window_, context_);
  // Screenshots and benchmarks draw as fast as they can; play waits for the screen.
  SDL_GL_SetSwapInterval(options_.screenshotFile.empty() ? 1 : 0);
  if (TTF_Init() != 0) {
    err_ << "game: the font library does not start: " << TTF_GetError() << '\n';
    return 1;
  }
  std::string error;
  scene_ = std::make_unique<SceneRenderer>();
  ui_ = std::make_unique<UiRenderer>();
  if (!scene_->Init(error) || !ui_->Init(error)) {
    err_ << "game: drawing does not start: " << error << '\n';
    return 1;
  }
  if (const char* fixed = std::getenv("GAME_RENDER_SCALE"); fixed != nullptr && *fixed != '\0') {
    scene_->SetFixedScale(std::strtof(fixed, nullptr));
  }

  session_ = std::make_unique<app::Session>(options_, contentDir_, argv0_, out_, err_);
  // The script's touches reach the window as a touch screen's would: as SDL finger events,
  // at places given in the window's pixels (or fractions of it).
  session_->SetTouchSink([this](const platform::InputScript::Event& e) {
    const PointerSpace space = Space();
    SDL_Event finger{};
    finger.type = e.name == "down" ? SDL_FINGERDOWN : e.name == "move" ? SDL_FINGERMOTION : SDL_FINGERUP;
    finger.tfinger.touchId = kScriptTouchDevice;
    finger.tfinger.fingerId = e.finger;
    std::tie(finger.tfinger.x, finger.tfinger.y) = e.WindowFractions(space.window.x, space.window.y);
    finger.tfinger.pressure = e.name == "up" ? 0.0f : 1.0f;
    input_.Handle(finger, session_->world(), space);
  });
  if (int code = session_->Start(); code != 0) return code;
  platform::World& world = session_->world();
  // An input file plays as the headless runner does, so it plays the same run in both.
  bool interactive = options_.screenshotFile.empty() && !options_.autopilot && options_.inputFile.empty();
  // A person closes full-screen ads; scripted runs let them close themselves.
  platform::AdNetworks::Current().SetAutoClose(!interactive);
  world.SetUrlOpener([interactive](const std::string& url) {
    if (!interactive) return;
    if (!OpenStoreLink(url)) platform::LogWarning("OpenURL: not a store link the desktop opens: " + url);
  });

  audio_ = std::make_unique<AudioDevice>();
  audio_->Open(err_);
  if (world.sceneLibrary() != nullptr) audio_->mixer().Prepare(world.sceneLibrary()->assets());
  return 0;
}

platform::Vec2 DesktopApp::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

PointerSpace DesktopApp::Space() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {{static_cast<float>(w), static_cast<float>(h)}, drawableSize()};
}

platform::Vec2 DesktopApp::WindowPointOf(platform::Vec2 ui) const {
  PointerSpace s = Space();
  float sx = s.drawable.x > 0 ? s.window.x / s.drawable.x : 1.0f;
  float sy = s.drawable.y > 0 ? s.window.y / s.drawable.y : 1.0f;
  return {ui.x * sx, (s.drawable.y - ui.y) * sy};
}

void DesktopApp::SetMinimised(bool minimised) {
  if (minimised == minimised_) return;
  minimised_ = minimised;
  if (audio_) audio_->SetPaused(minimised);
  if (minimised && session_) input_.ReleaseAll();
}

bool DesktopApp::PumpEvents() {
  SDL_Event e;
  bool running = true;
  while (SDL_PollEvent(&e) != 0) {
    if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: SetMinimised(true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED: SetMinimised(false); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: input_.ReleaseAll(); break;
        default: break;
      }
      continue;
    }
    switch (input_.Handle(e, session_->world(), Space())) {
      case Command::Quit: running = false; break;
      case Command::ToggleHelp: showHelp_ = !showHelp_; break;
      case Command::ToggleMute: platform::AudioSettings::SetMuted(!platform::AudioSettings::muted()); break;
      case Command::ToggleFullscreen:
        fullscreen_ = !fullscreen_;
        SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        break;
      case Command::None: break;
    }
  }
  return running;
}

void DesktopApp::Frame(double frameTime, bool draw) {
  if (minimised_) return;
  realTime_ += frameTime;
  session_->FeedScript();
  input_.BeforeFrame(session_->world());
  session_->Step(frameTime);
  audio_->Update(session_->world());
  if (draw) {
    Uint64 start = SDL_GetPerformanceCounter();
    Render();
    SDL_GL_SwapWindow(window_);
    scene_->NoteFrameTime(static_cast<double>(SDL_GetPerformanceCounter() - start) /
                          static_cast<double>(SDL_GetPerformanceFrequency()));
  }
}

void DesktopApp::Render() {
  platform::Vec2 size = drawableSize();
  platform::World& world = session_->world();
  if (!options_.view.empty()) {  // a view is a picture of the place alone
    scene_->Draw(world, static_cast<int>(size.x), static_cast<int>(size.y));
    return;
  }
  // The frame's one list, shared with the pointer routing and the autopilot. Under a cover
  // over the whole screen (a fade held at black) the 3D view is not drawn at all.
  const platform::UiLayout layout = platform::UiFrame::Of(world)->Layout(size);
  const int cover = ScreenCover(world, layout);
  if (cover < 0) scene_->Draw(world, static_cast<int>(size.x), static_cast<int>(size.y));
  UiLook look;
  look.pressed = input_.PressedObjects();
  look.hovered = input_.hovered();
  look.picked = input_.PickedKey(world, size);
  look.showHelp = showHelp_;
  look.muted = platform::AudioSettings::muted();
  if (showHelp_) look.helpLines = HelpLines();
  ui_->Draw(world, layout, look, realTime_, static_cast<size_t>(std::max(cover, 0)));
}

Picture DesktopApp::Capture() {
  platform::Vec2 size = drawableSize();
  return ReadFramebuffer(static_cast<int>(size.x), static_cast<int>(size.y));
}

int DesktopApp::RunScreenshot() {
  using Clock = std::chrono::steady_clock;
  // With --autopilot the session plays up to the picture (and the benchmark plays through it).
  const double at = options_.screenshotAt;
  long frames = 0;
  double drawSeconds = 0;
  auto start = Clock::now();
  // Game time stands still while the game is paused: the run then ends by its own clock.
  while (platform::Time::time() + 1e-9 < at && session_->runTime() < at + 60.0) {
    if (!PumpEvents() || session_->quitRequested()) break;
    auto t0 = Clock::now();
    Frame(kFixedFrame, true);
    drawSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    ++frames;
  }
  double total = std::chrono::duration<double>(Clock::now() - start).count();
  platform::Vec2 size = drawableSize();
  const float settledScale = scene_->scale();
  // The picture itself has every pixel drawn, however the frames before it kept up.
  scene_->SetFixedScale(1.0f);
  Render();
  Picture picture = Capture();
  err_ << "desktop: " << frames << " frames at " << static_cast<int>(size.x) << "x" << static_cast<int>(size.y) << " in "
       << drawSeconds << " s: " << (drawSeconds > 0 ? static_cast<double>(frames) / drawSeconds : 0.0)
       << " frames a second (scene '" << session_->world().sceneName() << "', " << total << " s in all; 3D view at "
       << static_cast<int>(std::lround(settledScale * 100)) << "% of the window's size)\n";
  std::string error;
  if (!WritePng(options_.screenshotFile, picture, error)) {
    err_ << "game: " << error << '\n';
    return 1;
  }
  return session_->ExitCode();
}

int DesktopApp::Run() {
  if (!options_.screenshotFile.empty()) return RunScreenshot();
  autopilot::Autopilot* pilot = session_->pilot();
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  while (PumpEvents() && !session_->quitRequested()) {
    if (minimised_) {
      SDL_WaitEventTimeout(nullptr, 100);
      last = SDL_GetPerformanceCounter();
      continue;
    }
    Uint64 now = SDL_GetPerformanceCounter();
    double frame = std::min(kMaxFrame, static_cast<double>(now - last) / frequency);
    last = now;
    Frame(frame, true);
    if (pilot && pilot->Done()) {
      out_ << pilot->Summary() << '\n';
      return pilot->ExitCode();
    }
  }
  return session_->ExitCode();
}

int RunDesktop(const app::Options& options, const std::string& contentDir, const std::string& argv0, std::ostream& out,
               std::ostream& err) {
  DesktopApp app(options, contentDir, argv0, out, err);
  if (int code = app.Open(); code != 0) return code;
  return app.Run();
}

}  // namespace desktop
