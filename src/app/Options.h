// Command-line options of the game binary.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The longest a run may be asked to last, and the latest time --at or --dump-at may name: a
// day of the run's seconds. A longer time is refused on the command line before it becomes
// a frame count.
constexpr double kMaxRunSeconds = 24 * 60 * 60;
// The most frames --frames may ask for: a day at the highest frame rate.
constexpr long kMaxRunFrames = 24L * 60 * 60 * 1000;

struct Options {
  bool headless = false;
  bool checkContent = false;
  bool help = false;
  bool version = false;
  std::string scene = "MainMenu";
  std::optional<int> level;
  std::optional<int> unlock;  // the levels up to it open in the selector
  std::optional<double> seconds;
  std::optional<long> frames;
  int fps = 60;
  std::string dataDir;     // "" = the user's data folder
  // Print every settings save as it starts and once it is on disk, for crash tests.
  bool reportSaves = false;
  std::string contentDir;  // "" = found next to the binary or in the source tree
  std::string inputFile;
  unsigned long long seed = 1;
  std::vector<double> dumpAt;
  // The autopilot plays instead of a person (headless or in the window).
  bool autopilot = false;
  // With --autopilot, headless: it plays with fingers only, from the scene asked (through
  // the level selector even with --level), and its touches are written to this file as an
  // input file that plays the same run again.
  std::string recordTouchesFile;
  // Set: the monkey (Monkey.h) feeds this many random input events, then the run ends.
  std::optional<long> monkey;
  static constexpr long kMaxMonkeyEvents = 100'000'000;
  // Desktop front end.
  bool fullscreen = false;
  int width = 0;
  int height = 0;
  // Render the frame at game time `screenshotAt` to this PNG file and exit.
  std::string screenshotFile;
  double screenshotAt = 0;
  // A named view of the scene (content: the View components) the world is drawn through,
  // without the UI over it; "" = the game's own cameras.
  std::string view;
};

// Parses argv (without the program name); on a bad argument returns false with a message
// naming it. The first mistake on the line is the one named.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
// The --help text: every option with its meaning.
std::string UsageText();

// What ReadCommandLine returns when the game should go on and run.
constexpr int kRun = -1;
// Reads the command line into `options`. Returns the exit status when the program is done
// with it: 0 after printing --help or --version to `out`, 2 after naming a bad argument on
// `err` ("game: <what is wrong>"); kRun otherwise.
int ReadCommandLine(const std::vector<std::string>& args, Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
