// Every timed call the game's C++ names (`Invoke("ShowSuccessBox", 4.0f)`) resolves, on the
// class it is scheduled on, to an operation that takes no argument. A misspelt name would
// only show as an error line when that path runs; this reads the sources instead, so every
// call is checked, including the ones no test or autopilot run reaches.
//
// The class of a call is found from its receiver: no receiver is the class whose member
// function holds the call; `x->` or `x.` is the declared class of x (a Ref<T>, a T* or T&,
// or `auto* x = ...GetComponent<T>()`) in the file or its header; `F<T>(...).` is T.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/TypeRegistry.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSourceDir = fs::path(GAME_TEST_DATA_DIR).parent_path().parent_path() / "src";

struct TimedCall {
  std::string file;  // relative to src/
  int line = 0;
  std::string name;
  std::string receiver;     // as written, "" for the component's own class
  std::string className;    // "" when it could not be found
  std::string Where() const { return file + ":" + std::to_string(line) + ": Invoke(\"" + name + "\")"; }
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text with `//` comments blanked out (same length, so offsets and lines stay).
std::string WithoutComments(std::string text) {
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') inString = false;
    if (text[i] == '"' && (i == 0 || text[i - 1] != '\\')) inString = !inString;
    if (!inString && text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') text[i++] = ' ';
    }
  }
  return text;
}

int LineOf(const std::string& text, size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The identifier that `text` ends with (trailing blanks aside).
std::string LastIdentifier(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  size_t start = end;
  while (start > 0 && (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_')) --start;
  return text.substr(start, end - start);
}

// Scans back from `end` (one past a closing bracket) to its opening bracket.
std::optional<size_t> OpeningOf(const std::string& text, size_t end, char open, char close) {
  int depth = 0;
  for (size_t i = end; i > 0; --i) {
    if (text[i - 1] == close) ++depth;
    if (text[i - 1] == open && --depth == 0) return i - 1;
  }
  return std::nullopt;
}

// The class whose member function definition (at the start of a line) holds `offset`, or
// in a header the class whose body does.
std::string EnclosingClass(const std::string& text, size_t offset, bool header) {
  static const std::regex kDefinition(R"((?:^|\n)[^\s#][^\n]*?\b(\w+)::~?\w+\s*\()");
  static const std::regex kClass(R"(\b(?:class|struct)\s+(\w+)\b[^;{]*\{)");
  const std::regex& pattern = header ? kClass : kDefinition;
  std::string found;
  const std::string before = text.substr(0, offset);
  for (auto it = std::sregex_iterator(before.begin(), before.end(), pattern); it != std::sregex_iterator(); ++it) {
    found = (*it)[1].str();
  }
  return found;
}

// The declared class of `name` in `text`.
std::string DeclaredClass(const std::string& text, const std::string& name) {
  static const std::set<std::string> kNotAClass = {"return", "auto", "const", "else", "case", "throw", "delete"};
  const std::vector<std::regex> patterns = {
      std::regex(R"(Ref<(?:\w+::)*(\w+)>\s+)" + name + R"(\b)"),
      std::regex(R"(\b(?:\w+::)*(\w+)\s*[*&]\s*)" + name + R"(\s*[=;,)])"),
      std::regex(R"(\bauto\s*[*&]?\s*)" + name + R"(\s*=[^;]*GetComponent<(?:\w+::)*(\w+)>)"),
  };
  for (const std::regex& pattern : patterns) {
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
      if (!kNotAClass.count((*it)[1].str())) return (*it)[1].str();
    }
  }
  return "";
}

std::vector<TimedCall> TimedCallsIn(const fs::path& path) {
  const std::string text = WithoutComments(ReadText(path));
  fs::path header = path;
  header.replace_extension(".h");
  const std::string headerText = path.extension() == ".cpp" && fs::exists(header) ? ReadText(header) : "";
  const bool isHeader = path.extension() == ".h";

  std::vector<TimedCall> calls;
  static const std::regex kCall(R"re(\bInvoke\(\s*"(\w+)")re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kCall); it != std::sregex_iterator(); ++it) {
    const size_t at = static_cast<size_t>(it->position(0));
    TimedCall call;
    call.file = fs::relative(path, kSourceDir).string();
    call.line = LineOf(text, at);
    call.name = (*it)[1].str();
    size_t end = at;
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (end >= 2 && text.compare(end - 2, 2, "->") == 0) {
      end -= 2;
    } else if (end >= 1 && text[end - 1] == '.') {
      end -= 1;
    } else {
      call.className = EnclosingClass(text, at, isHeader);
      calls.push_back(call);
      continue;
    }
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (end > 0 && text[end - 1] == ')') {
      // A call's result, such as OnHub<TriggerScript>(*GM, "TriggerScript"): its template argument.
      std::optional<size_t> open = OpeningOf(text, end, '(', ')');
      size_t start = open.value_or(0);
      if (open && *open > 0 && text[*open - 1] == '>') {
        if (std::optional<size_t> angle = OpeningOf(text, *open, '<', '>')) {
          call.className = LastIdentifier(text.substr(*angle + 1, *open - 1 - (*angle + 1)));
          start = *angle;
        }
      }
      call.receiver = text.substr(start, end - start);
    } else {
      call.receiver = LastIdentifier(text.substr(0, end));
      call.className = DeclaredClass(text, call.receiver);
      if (call.className.empty()) call.className = DeclaredClass(headerText, call.receiver);
    }
    calls.push_back(call);
  }
  return calls;
}

// Every timed call in the game's sources (the runtime itself, which implements Invoke, aside).
std::vector<TimedCall> GameTimedCalls() {
  std::vector<TimedCall> calls;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSourceDir)) {
    if (!entry.is_regular_file()) continue;
    const fs::path& path = entry.path();
    if (path.extension() != ".cpp" && path.extension() != ".h") continue;
    if (fs::relative(path, kSourceDir).begin()->string() == "platform") continue;
    std::vector<TimedCall> found = TimedCallsIn(path);
    calls.insert(calls.end(), found.begin(), found.end());
  }
  return calls;
}

TEST(TimedCallNames, EveryNameTheGameSchedulesIsAnOperationOfItsClass) {
  const std::vector<TimedCall> calls = GameTimedCalls();
  std::set<std::pair<std::string, std::string>> seen;
  for (const TimedCall& call : calls) {
    if (call.className.empty()) {
      ADD_FAILURE() << call.Where() << ": the class of the receiver '" << call.receiver
                    << "' was not found; declare it as a Ref<T>, T* or T&";
      continue;
    }
    const platform::TypeInfo* type = platform::TypeRegistry::Get().Find(call.className);
    const platform::OperationInfo* op = type != nullptr ? type->FindOp(call.name) : nullptr;
    if (type == nullptr) {
      ADD_FAILURE() << call.Where() << ": " << call.className << " is not a registered component";
    } else if (op == nullptr) {
      ADD_FAILURE() << call.Where() << ": " << call.className << " has no operation '" << call.name << "'";
    } else {
      EXPECT_EQ(op->arg, platform::ArgKind::None) << call.Where() << ": " << call.className << "." << call.name
                                                  << " takes an argument";
    }
    seen.emplace(call.className, call.name);
  }
  // Each way of naming the receiver was recognised (so the scan is not passing on nothing).
  const std::pair<std::string, std::string> kKnown[] = {
      {"DirectionCheckpoint", "f_NextParticle"},  // its own class
      {"GameManager", "UnFreezPlayerCar"},        // through a Ref<GameManager> field
      {"GameManager", "ShowSuccessBox"},          // through a GameManager&
      {"TriggerScript", "StayinParking"},         // through OnHub<TriggerScript>(...)
      {"AdsManager", "GameStart"},                // through an AdsManager*
  };
  for (const auto& known : kKnown) {
    EXPECT_TRUE(seen.count(known)) << known.first << "." << known.second << " was not found in " << kSourceDir;
  }
}

// The scan itself, on a written file: a commented-out call is left out, and each form of
// receiver gives its class.
TEST(TimedCallNames, ScanFindsTheClassOfEachReceiver) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("timed-calls-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / "Probe.cpp";
  std::ofstream(file) << R"(
void Probe::Go() {
  // Invoke("Commented", 1.0f);
  Invoke("Own", 1.0f);
  GM->Invoke("Hub", 1.0f);
  GameManager& hub = *GM;
  hub.Invoke("HubRef", 2.0f);
  OnHub<TriggerScript>(*GM, "TriggerScript").Invoke("Sequence", 1.3f);
  if (AdsManager* ads = AdsManager::instance.Get()) ads->Invoke("Ads", 0.75f);
  auto* body = GetComponent<platform::Rigidbody>();
  body->Invoke("Body", 1.0f);
}
)";
  std::ofstream(dir / "Probe.h") << "class Probe {\n  platform::Ref<GameManager> GM;\n};\n";
  std::vector<std::pair<std::string, std::string>> found;
  for (const TimedCall& call : TimedCallsIn(file)) found.emplace_back(call.className, call.name);
  fs::remove_all(dir);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Probe", "Own"},          {"GameManager", "Hub"}, {"GameManager", "HubRef"},
      {"TriggerScript", "Sequence"}, {"AdsManager", "Ads"},  {"Rigidbody", "Body"}};
  EXPECT_EQ(found, expected);
}

}  // namespace
