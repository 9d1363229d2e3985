#include "app/Options.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc{} && ptr == end;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  out = Options{};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& into) -> bool {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--check-content") {
      out.checkContent = true;
    } else if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (arg == "--version") {
      out.version = true;
    } else if (arg == "--fullscreen") {
      out.fullscreen = true;
    } else if (arg == "--windowed") {
      out.fullscreen = false;
    } else if (arg == "--autopilot") {
      out.autopilot = true;
    } else if (arg == "--screenshot") {
      if (!value(out.screenshotFile)) return false;
      if (out.screenshotFile.empty()) return error = "--screenshot needs a file name", false;
    } else if (arg == "--at") {
      if (!value(v)) return false;
      if (!ParseNumber(v, out.screenshotAt) || !std::isfinite(out.screenshotAt) || out.screenshotAt < 0) {
        return error = "--at takes a time in seconds, not '" + v + "'", false;
      }
    } else if (arg == "--scene") {
      if (!value(out.scene)) return false;
      if (out.scene.empty()) return error = "--scene needs a scene name", false;
    } else if (arg == "--level") {
      int level = 0;
      if (!value(v)) return false;
      if (!ParseNumber(v, level) || level < 0) return error = "--level takes a level number 0 or more, not '" + v + "'", false;
      out.level = level;
    } else if (arg == "--seconds") {
      double s = 0;
      if (!value(v)) return false;
      if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0) return error = "--seconds takes a number of seconds, not '" + v + "'", false;
      out.seconds = s;
    } else if (arg == "--frames") {
      long n = 0;
      if (!value(v)) return false;
      if (!ParseNumber(v, n) || n < 0) return error = "--frames takes a number of frames, not '" + v + "'", false;
      out.frames = n;
    } else if (arg == "--fps") {
      if (!value(v)) return false;
      if (!ParseNumber(v, out.fps) || out.fps < 1 || out.fps > 1000) return error = "--fps takes 1 to 1000, not '" + v + "'", false;
    } else if (arg == "--data-dir") {
      if (!value(out.dataDir)) return false;
    } else if (arg == "--content-dir") {
      if (!value(out.contentDir)) return false;
    } else if (arg == "--input") {
      if (!value(out.inputFile)) return false;
    } else if (arg == "--seed") {
      if (!value(v)) return false;
      if (!ParseNumber(v, out.seed)) return error = "--seed takes a whole number, not '" + v + "'", false;
    } else if (arg == "--dump-at") {
      double t = 0;
      if (!value(v)) return false;
      if (!ParseNumber(v, t) || !std::isfinite(t) || t < 0) return error = "--dump-at takes a time in seconds, not '" + v + "'", false;
      out.dumpAt.push_back(t);
    } else if (arg == "--width" || arg == "--height") {
      int n = 0;
      if (!value(v)) return false;
      if (!ParseNumber(v, n) || n < 64 || n > 16384) return error = arg + " takes a size in pixels, not '" + v + "'", false;
      (arg == "--width" ? out.width : out.height) = n;
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  if (out.seconds && out.frames) return error = "give --seconds or --frames, not both", false;
  return true;
}

std::string UsageText() {
  return R"(Usage: game [options]

  --headless            run without a window: fixed frame rate, log printed
  --check-content       load every scene and report every content error
  --scene NAME          scene to start in (default MainMenu)
  --level N             store N as the current level before starting
  --seconds S           run for S seconds (headless)
  --frames N            run for N frames (headless)
  --fps N               fixed frame rate of a headless run (default 60)
  --data-dir DIR        folder of the saved progress (default: the user's data folder)
  --content-dir DIR     folder of the game's content
  --input FILE          scripted input, one event a line: <time> <event>
                          axis NAME VALUE | press BUTTON | release BUTTON | key KEY | click OBJECT-ID
  --seed N              seed of the random source (default 1)
  --dump-at T           print the scene tree as JSON at time T (may be repeated)
  --autopilot           the game plays itself: from the menu on, or the level of --level
  --fullscreen, --windowed, --width N, --height N   window of the desktop game
  --screenshot FILE --at T   save the window's frame at game time T as a PNG and exit
  --help, --version

Times of --seconds, --input and --dump-at count the seconds of the run; they agree with
game time unless the game was paused (the run goes on while it is).
)";
}

}  // namespace app
