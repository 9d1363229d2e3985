// The command line, read by CLI11. The table of options lives once, in Describe(): parsing
// and the --help text both come from it.
//
// Our messages are kept word for word whatever CLI11 would say: every option with a value
// is read as text and checked by our own callback, which throws BadArgument with our
// message. Callbacks run as each option is met (trigger_on_parse), so the first mistake on
// the line is the one reported. An unknown argument is collected by CLI11 (allow_extras)
// and reported as soon as the next option is met, or at the end. CLI11 consumes an
// option's value whatever it looks like ("--level -1" hands "-1" to --level), so the only
// way a value goes missing is an option at the very end of the line.
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <ostream>
#include <stdexcept>

namespace app {

namespace {

struct BadArgument : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc{} && ptr == end;
}

[[noreturn]] void Fail(const std::string& message) { throw BadArgument(message); }

// A time in seconds from 0 to a day for `option`, refused with `what` ("a time in seconds")
// when it is no such number.
double ReadTime(const std::string& option, const std::string& what, const std::string& text) {
  double t = 0;
  if (!ParseNumber(text, t) || !std::isfinite(t) || t < 0) Fail(option + " takes " + what + ", not '" + text + "'");
  if (t > kMaxRunSeconds) {
    Fail(option + " takes at most " + std::to_string(static_cast<long>(kMaxRunSeconds)) + " seconds (a day), not '" +
         text + "'");
  }
  return t;
}

constexpr const char* kFooter = R"(Input file events: axis NAME VALUE | press BUTTON | release BUTTON | key KEY | click OBJECT-ID
  | touch down|move|up FINGER X Y (window pixels from the top-left, or fractions 0.0 to 1.0)
  | wait OBJECT-ID (holds until that object is shown; the lines after it come as much later)
Times of --seconds, --input and --dump-at count the seconds of the run; they agree with
game time unless the game was paused (the run goes on while it is).
Exit status: 0 at a normal end, 1 on a content error, 2 on a bad argument or input line,
3 when the window cannot open, 4 when the --monkey found the game stuck.)";

// Declares every option on `cli`, each writing into `out` when it is met.
void Describe(CLI::App& cli, Options& out) {
  cli.set_help_flag();  // --help is one of our flags: main prints the text
  cli.allow_extras();
  cli.footer(kFooter);
  cli.get_formatter()->column_width(26);

  // Reports an unknown argument that came before the option being read now.
  auto unknownSoFar = [&cli] {
    if (!cli.remaining().empty()) Fail("unknown option '" + cli.remaining().front() + "'");
  };
  auto flag = [&](const std::string& names, std::function<void()> set, const std::string& meaning) {
    cli.add_flag_callback(
           names,
           [unknownSoFar, set] {
             unknownSoFar();
             set();
           },
           meaning)
        ->disable_flag_override()  // "--headless=1" is not an option of ours
        ->trigger_on_parse();
  };
  auto value = [&](const std::string& name, const std::string& placeholder,
                   std::function<void(const std::string&)> read, const std::string& meaning) {
    cli.add_option_function<std::string>(
           name,
           [unknownSoFar, read](const std::string& v) {
             unknownSoFar();
             read(v);
           },
           meaning)
        ->type_name(placeholder)
        ->trigger_on_parse();
  };

  flag("--headless", [&out] { out.headless = true; },
       "run without a window at a fixed frame rate, printing the log as [  12.350] text");
  flag("--check-content", [&out] { out.checkContent = true; },
       "load every scene and report every content error (file:line:column)");
  value("--scene", "NAME", [&out](const std::string& v) {
    if (v.empty()) Fail("--scene needs a scene name");
    out.scene = v;
  }, "the scene to start in (default MainMenu)");
  value("--level", "N", [&out](const std::string& v) {
    int level = 0;
    if (!ParseNumber(v, level) || level < 0) Fail("--level takes a level number 0 or more, not '" + v + "'");
    out.level = level;
  }, "store N as the current level before starting");
  value("--unlock", "N", [&out](const std::string& v) {
    int level = 0;
    if (!ParseNumber(v, level) || level < 0) Fail("--unlock takes a level number 0 or more, not '" + v + "'");
    out.unlock = level;
  }, "open the levels up to N in the level selector before starting, as if those before it were played");
  value("--seconds", "S", [&out](const std::string& v) {
    out.seconds = ReadTime("--seconds", "a number of seconds", v);
  }, "how long a headless run lasts, in seconds, at most a day (default 10)");
  value("--frames", "N", [&out](const std::string& v) {
    long n = 0;
    if (!ParseNumber(v, n) || n < 0) Fail("--frames takes a number of frames, not '" + v + "'");
    if (n > kMaxRunFrames) Fail("--frames takes at most " + std::to_string(kMaxRunFrames) + " frames, not '" + v + "'");
    out.frames = n;
  }, "how long a headless run lasts, in frames, at most a day's at 1000 a second");
  value("--fps", "N", [&out](const std::string& v) {
    if (!ParseNumber(v, out.fps) || out.fps < 1 || out.fps > 1000) Fail("--fps takes 1 to 1000, not '" + v + "'");
  }, "fixed frame rate of a headless run, 1 to 1000 (default 60)");
  value("--data-dir", "DIR", [&out](const std::string& v) { out.dataDir = v; },
        "folder of the saved progress (default ~/.local/share/badge-and-home)");
  flag("--report-saves", [&out] { out.reportSaves = true; },
       "print what the saved progress holds at the start and each save as it starts and once it is on disk");
  value("--content-dir", "DIR", [&out](const std::string& v) { out.contentDir = v; },
        "folder of the content (default: content/ next to the binary or in the source tree)");
  value("--input", "FILE", [&out](const std::string& v) { out.inputFile = v; },
        "scripted input, one event a line: <time> <event>");
  value("--seed", "N", [&out](const std::string& v) {
    if (!ParseNumber(v, out.seed)) Fail("--seed takes a whole number, not '" + v + "'");
  }, "seed of the random source (default 1)");
  value("--dump-at", "T", [&out](const std::string& v) {
    out.dumpAt.push_back(ReadTime("--dump-at", "a time in seconds", v));
  }, "print the scene tree and the UI as drawn as JSON at time T (may be repeated)");
  flag("--fullscreen", [&out] { out.fullscreen = true; }, "start the window full screen (F11 switches while playing)");
  flag("--windowed", [&out] { out.fullscreen = false; }, "start in a window (the default)");
  for (const char* name : {"--width", "--height"}) {
    std::string option = name;
    value(option, "N", [&out, option](const std::string& v) {
      int n = 0;
      if (!ParseNumber(v, n) || n < 64 || n > 16384) Fail(option + " takes a size in pixels, not '" + v + "'");
      (option == "--width" ? out.width : out.height) = n;
    }, "the window's " + option.substr(2) + ", 64 to 16384 pixels (default 1280 x 720); headless, the virtual screen's");
  }
  flag("--autopilot", [&out] { out.autopilot = true; },
       "the game plays itself, in the window or headless (with --level N: that level only)");
  value("--record-touches", "FILE", [&out](const std::string& v) {
    if (v.empty()) Fail("--record-touches needs a file name");
    out.recordTouchesFile = v;
  }, "with --autopilot --headless: play by touch alone from the scene asked (the menu: through the level selector, "
     "even with --level) and write the touches to FILE, an input file that plays the run again");
  value("--monkey", "N", [&out](const std::string& v) {
    long n = 0;
    if (!ParseNumber(v, n) || n < 1 || n > Options::kMaxMonkeyEvents) {
      Fail("--monkey takes a number of input events, 1 to " + std::to_string(Options::kMaxMonkeyEvents) + ", not '" + v + "'");
    }
    out.monkey = n;
  }, "feed N seeded random input events (taps on shown buttons, touches, keys, the back key, pad buttons, stick "
     "pushes) and end the run; the run fails when no button can be pressed for 30 s though the back key was "
     "(exit status 4)");
  value("--screenshot", "FILE", [&out](const std::string& v) {
    if (v.empty()) Fail("--screenshot needs a file name");
    out.screenshotFile = v;
  }, "draw the frame at game time --at into a PNG file and exit (fixed 1/60 s frames)");
  value("--at", "T", [&out](const std::string& v) {
    out.screenshotAt = ReadTime("--at", "a time in seconds", v);
  }, "the game time of --screenshot, in seconds (default 0)");
  value("--view", "NAME", [&out](const std::string& v) {
    if (v.empty()) Fail("--view needs a view name");
    out.view = v;
  }, "draw the world through the scene's view NAME (e.g. house.kitchen) without the UI; an unknown name lists them");
  flag("-h,--help", [&out] { out.help = true; }, "print this text and exit");
  flag("--version", [&out] { out.version = true; }, "print the game's version and exit");
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  out = Options{};
  CLI::App cli("Badge & Home", "game");
  Describe(cli, out);
  std::vector<std::string> pending(args.rbegin(), args.rend());  // CLI11 reads from the back
  try {
    cli.parse(pending);
  } catch (const BadArgument& e) {
    error = e.what();
    return false;
  } catch (const CLI::ParseError&) {
    if (!cli.remaining().empty()) {
      error = "unknown option '" + cli.remaining().front() + "'";
      return false;
    }
    // The argument CLI11 stopped at: the last one it took off the line.
    size_t taken = args.size() - pending.size();
    const std::string at = taken > 0 ? args[taken - 1] : std::string();
    const CLI::Option* option = cli.get_option_no_throw(at);
    if (option != nullptr && option->get_type_size() > 0) {
      error = at + " needs a value";
    } else {
      error = "unknown option '" + at + "'";  // a flag given a value, "--headless=1"
    }
    return false;
  }
  if (!cli.remaining().empty()) {
    error = "unknown option '" + cli.remaining().front() + "'";
    return false;
  }
  if (out.seconds && out.frames) return error = "give --seconds or --frames, not both", false;
  if (out.monkey && out.autopilot) return error = "give --monkey or --autopilot, not both: each plays the game", false;
  if (!out.recordTouchesFile.empty() && (!out.autopilot || !out.headless)) {
    return error = "--record-touches records the autopilot's touches in a headless run: give --autopilot --headless",
           false;
  }
  return true;
}

std::string UsageText() {
  Options ignored;
  CLI::App cli("Badge & Home", "game");
  Describe(cli, ignored);
  return cli.help();
}

int ReadCommandLine(const std::vector<std::string>& args, Options& options, std::ostream& out, std::ostream& err) {
  std::string error;
  if (!ParseOptions(args, options, error)) {
    err << "game: " << error << "\n(see game --help)\n";
    return 2;
  }
  if (options.help) {
    out << UsageText();
    return 0;
  }
  if (options.version) {
    out << "game " << GAME_VERSION << '\n';
    return 0;
  }
  return kRun;
}

}  // namespace app
