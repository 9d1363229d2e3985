/*
 * Turns TOML text into an AdConfig whose existing values survive wherever the input is bad. The
 * text is first parsed into a table; its keys are then matched against lists of rules, each
 * pairing a key with a closure that checks the node and writes one field. The closures hold
 * references into the caller's config, so a rule list must not outlive it. Problems gather in one
 * shared error list that is either returned or logged. Choosing which file to read is a separate
 * step that opens nothing.
 */
#include "platform/simulated/AdConfig.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include <toml++/toml.h>

#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

SourcePlace PlaceOf(const toml::source_region& region, const std::string& file) {
  return {file, static_cast<int>(region.begin.line), static_cast<int>(region.begin.column)};
}

// The phrases carry their article because they end messages such as "fill must be a number, not a
// string".
const char* KindOf(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::string: return "a string";
    case toml::node_type::integer: return "an integer";
    case toml::node_type::floating_point: return "a number";
    case toml::node_type::boolean: return "a boolean";
    case toml::node_type::array: return "a list";
    case toml::node_type::table: return "a table";
    default: return "a date or time";
  }
}

// Stream formatting drops trailing zeros, so 0.5 appears as "0.5" where std::to_string would give
// "0.500000". It rounds to six significant digits, so use it for messages only.
std::string NumberText(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Reads the values of one file, collecting what is wrong with them.
class ConfigReader {
 public:
  // Both arguments are kept as references, so the file name and the error list must outlive the
  // reader.
  ConfigReader(const std::string& file, std::vector<ContentError>& errors) : file_(file), errors_(errors) {}

  void Error(const toml::source_region& where, std::string message) {
    errors_.push_back({PlaceOf(where, file_), std::move(message)});
  }

  // A number within [min, max]; a bad one keeps `out`.
  void Number(const toml::node& node, const std::string& name, double& out, double min, double max) {
    // Integers are converted by hand because value_exact<double> accepts only floating-point
    // nodes; without this branch "fill = 1" would be refused while "fill = 1.0" passed. Strings
    // and booleans leave the optional empty.
    std::optional<double> value = node.is_integer() ? std::optional<double>(static_cast<double>(*node.value<int64_t>()))
                                                    : node.value_exact<double>();
    if (!value) {
      Error(node.source(), name + " must be a number, not " + KindOf(node) + "; keeping " + NumberText(out));
      return;
    }
    // The test is written as a negated "inside the range" so that NaN, which TOML can express and
    // which fails both comparisons, is rejected. Writing it as value < min || value > max would
    // let NaN through.
    if (!(*value >= min && *value <= max)) {
      // A huge max marks a setting with no real upper limit. The wording then assumes min is 0, as
      // it is for the rules below; a rule with another min and no limit would need different text.
      std::string range = max > 1e300 ? "0 or more" : "from " + NumberText(min) + " to " + NumberText(max);
      Error(node.source(), name + " must be " + range + ", not " + NumberText(*value) + "; keeping " + NumberText(out));
      return;
    }
    out = *value;
  }

  // A non-empty string; with `package`, also a well-formed store package id.
  void Text(const toml::node& node, const std::string& name, std::string& out, bool package) {
    std::optional<std::string> value = node.value_exact<std::string>();
    if (!value) {
      Error(node.source(), name + " must be a string, not " + std::string(KindOf(node)) + "; keeping \"" + out + "\"");
      return;
    }
    if (std::string problem = Problem(name, *value, package); !problem.empty()) {
      Error(node.source(), problem + "; keeping \"" + out + "\"");
      return;
    }
    out = std::move(*value);
  }

  // A non-empty list of store package ids; any bad item keeps the whole of `out`.
  static constexpr const char* kKeepList = "; keeping the default list";
  void PackageList(const toml::node& node, const std::string& name, std::vector<std::string>& out) {
    const toml::array* list = node.as_array();
    if (list == nullptr) {
      Error(node.source(), name + " must be a list of package ids, not " + std::string(KindOf(node)) + kKeepList);
      return;
    }
    if (list->empty()) {
      Error(node.source(), name + " must name at least one package id; keeping the default list");
      return;
    }
    // Items go into a local list and the loop runs on after a failure, so one pass reports each
    // bad item while the caller's list stays whole. For ["com.a", 5, "bad"], items [1] and [2] are
    // reported and nothing is replaced.
    std::vector<std::string> read;
    bool ok = true;
    for (size_t i = 0; i < list->size(); ++i) {
      const toml::node& item = *list->get(i);
      std::string itemName = name + "[" + std::to_string(i) + "]";
      std::optional<std::string> value = item.value_exact<std::string>();
      if (!value) {
        Error(item.source(), itemName + " must be a string, not " + std::string(KindOf(item)) + kKeepList);
        ok = false;
      } else if (std::string problem = Problem(itemName, *value, true); !problem.empty()) {
        Error(item.source(), problem + kKeepList);
        ok = false;
      } else {
        read.push_back(std::move(*value));
      }
    }
    // A good list replaces the old one entirely; it is not added to the defaults.
    if (ok) out = std::move(read);
  }

 private:
  // What is wrong with a string value, or "".
  static std::string Problem(const std::string& name, const std::string& value, bool package) {
    if (value.empty()) return name + " must not be empty";
    if (package && !IsValidPackageId(value)) {
      return name + " \"" + value +
             "\" is not a package id (dot-separated parts of letters, digits and _, each starting with a letter)";
    }
    return "";
  }

  const std::string& file_;
  std::vector<ContentError>& errors_;
};

using KeyRead = std::function<void(ConfigReader&, const toml::node&)>;
// Binds a key to the code that checks and stores its value. The key pointer is not owned; the
// rules here use string literals.
struct KeyRule {
  const char* key;
  KeyRead read;
};

// Walks the keys present in the table, not the rules, so a key the file omits is never touched and
// keeps its value. An unknown key is reported with its full name and the accepted ones, for
// example "unknown key 'main.foo' (known here: fill, latencySeconds)", and reading goes on.
void ReadTable(ConfigReader& reader, const toml::table& table, const std::string& prefix,
               const std::vector<KeyRule>& rules) {
  for (const auto& [key, node] : table) {
    const KeyRule* rule = nullptr;
    for (const KeyRule& r : rules) {
      if (key.str() == r.key) rule = &r;
    }
    std::string name = prefix + std::string(key.str());
    if (rule == nullptr) {
      std::string known;
      for (const KeyRule& r : rules) known += (known.empty() ? "" : ", ") + std::string(r.key);
      reader.Error(key.source().begin.line != 0 ? key.source() : node.source(),
                   "unknown key '" + name + "' (known here: " + known + ")");
      continue;
    }
    rule->read(reader, node);
  }
}

// A section of the wrong type, such as "main = 3", gives one error and leaves all its settings
// alone.
void ReadSubTable(ConfigReader& reader, const toml::node& node, const std::string& name,
                  const std::vector<KeyRule>& rules) {
  const toml::table* table = node.as_table();
  if (table == nullptr) {
    reader.Error(node.source(), "[" + name + "] must be a table, not " + std::string(KindOf(node)));
    return;
  }
  ReadTable(reader, *table, name + ".", rules);
}

// The table name is copied into the closures because they run after this function has returned;
// the settings are captured by reference because they are the destination.
std::vector<KeyRule> NetworkRules(const std::string& table, AdNetworkSettings& settings) {
  constexpr double kUnbounded = 1e308;
  return {
      {"fill", [&settings, table](ConfigReader& r, const toml::node& n) { r.Number(n, table + ".fill", settings.fill, 0, 1); }},
      {"latencySeconds", [&settings, table](ConfigReader& r, const toml::node& n) {
         r.Number(n, table + ".latencySeconds", settings.latencySeconds, 0, kUnbounded);
       }},
  };
}

std::vector<KeyRule> IdRules(AdIdentifiers& ids) {
  // The member pointer selects the field to fill, so one closure body serves all the string ids.
  // Capturing "into" by reference binds to the caller's object, not to this lambda's parameter,
  // and stays valid after the lambda returns.
  auto text = [](const char* key, std::string AdIdentifiers::*member, bool package, AdIdentifiers& into) {
    return KeyRule{key, [key, member, package, &into](ConfigReader& r, const toml::node& n) {
                     r.Text(n, std::string("ids.") + key, into.*member, package);
                   }};
  };
  return {
      text("applicationId", &AdIdentifiers::applicationId, false, ids),
      text("bannerUnit", &AdIdentifiers::bannerUnit, false, ids),
      text("successBannerUnit", &AdIdentifiers::successBannerUnit, false, ids),
      text("interstitialUnit", &AdIdentifiers::interstitialUnit, false, ids),
      text("rewardedVideoUnit", &AdIdentifiers::rewardedVideoUnit, false, ids),
      text("videoGameId", &AdIdentifiers::videoGameId, false, ids),
      text("videoPlacement", &AdIdentifiers::videoPlacement, false, ids),
      text("secondInterstitial", &AdIdentifiers::secondInterstitial, false, ids),
      text("secondBanner", &AdIdentifiers::secondBanner, false, ids),
      text("gameBundle", &AdIdentifiers::gameBundle, true, ids),
      text("publisherName", &AdIdentifiers::publisherName, false, ids),
      {"promotionPackages",
       [&ids](ConfigReader& r, const toml::node& n) { r.PackageList(n, "ids.promotionPackages", ids.promotionPackages); }},
  };
}

}  // namespace

bool IsValidPackageId(std::string_view id) {
  int segments = 0;
  size_t start = 0;
  // The comparison includes the end of the string so that a trailing dot fails: for "com.a." the
  // last pass starts at 6, the length, and finds an empty part. The same check rejects "" and
  // "com..a".
  while (start <= id.size()) {
    size_t dot = id.find('.', start);
    std::string_view part = id.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty()) return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(part.front())) return false;
    for (char c : part) {
      if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    }
    ++segments;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // A single part such as "game" passes the character checks but counts only 1, so it is refused
  // here.
  return segments >= 2;
}

namespace {

// False on a syntax error (reported in `errors`; `config` untouched).
bool ParseInto(std::string_view text, const std::string& file, AdConfig& config, std::vector<ContentError>& errors) {
  // Parsing finishes before any rule runs, which is why a syntax error cannot leave the config
  // half changed.
  toml::table root;
  try {
    root = toml::parse(text, file);
  } catch (const toml::parse_error& e) {
    errors.push_back({PlaceOf(e.source(), file), std::string(e.description())});
    return false;
  }
  ConfigReader reader(file, errors);
  constexpr double kUnbounded = 1e308;
  std::vector<KeyRule> top = {
      {"initDelaySeconds",
       [&config](ConfigReader& r, const toml::node& n) { r.Number(n, "initDelaySeconds", config.initDelaySeconds, 0, kUnbounded); }},
      {"autoCloseSeconds",
       [&config](ConfigReader& r, const toml::node& n) { r.Number(n, "autoCloseSeconds", config.autoCloseSeconds, 0, kUnbounded); }},
      {"main", [&config](ConfigReader& r, const toml::node& n) { ReadSubTable(r, n, "main", NetworkRules("main", config.main)); }},
      {"video", [&config](ConfigReader& r, const toml::node& n) { ReadSubTable(r, n, "video", NetworkRules("video", config.video)); }},
      {"second", [&config](ConfigReader& r, const toml::node& n) { ReadSubTable(r, n, "second", NetworkRules("second", config.second)); }},
      {"ids", [&config](ConfigReader& r, const toml::node& n) { ReadSubTable(r, n, "ids", IdRules(config.ids)); }},
  };
  ReadTable(reader, root, "", top);
  return true;
}

}  // namespace

// The success flag can be dropped because a syntax error is already in the returned list.
std::vector<ContentError> ParseAdConfig(std::string_view text, const std::string& file, AdConfig& config) {
  std::vector<ContentError> errors;
  ParseInto(text, file, config, errors);
  return errors;
}

// Always returns a usable config. A missing file is only a warning, while an unreadable or
// malformed one is logged as an error.
AdConfig LoadAdConfig(const std::string& path) {
  AdConfig config;
  if (!PathExists(path)) {
    LogWarning("Ads config: no file at " + path + "; using the default ad settings");
    return config;
  }
  std::string text;
  if (std::optional<std::string> problem = ReadRegularFile(path, kMaxReadFileBytes, text)) {
    LogError("Ads config: could not read " + path + ": " + *problem + "; using the default ad settings");
    return config;
  }
  std::vector<ContentError> errors;
  if (!ParseInto(text, path, config, errors)) {
    // front() is valid because a failed parse adds one error to the list before returning false.
    LogError("Ads config: " + errors.front().Text() + "; using the default ad settings");
    return config;
  }
  for (const ContentError& e : errors) LogError("Ads config: " + e.Text());
  return config;
}

std::string FindConfigPath(std::string_view fileName, const std::string& argv0) {
  // The variable wins without checking that the file exists there, and an empty value counts as
  // unset.
  if (const char* env = std::getenv("GAME_CONFIG_DIR"); env != nullptr && *env != '\0') {
    return (fs::path(env) / fileName).string();
  }
  std::error_code ec;
  if (!argv0.empty()) {
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
    // Climbs from the executable's folder: for /opt/game/bin/app it tries /opt/game/bin/config,
    // /opt/game/config, then /opt/config. The root check is also what ends the loop, since the
    // parent of "/" is "/" itself.
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      fs::path candidate = dir / "config" / fileName;
      if (fs::exists(candidate, ec)) return candidate.string();
    }
  }
  // The fallback folder sits beside the content folder: /src/content leads to /src/config.
  return (fs::path(GAME_SOURCE_CONTENT_DIR).parent_path() / "config" / fileName).string();
}

}  // namespace platform
