// The scene loader.
//
// Requirements: a load builds the whole scene or nothing; every problem is reported with
// its file, line and column, all of them in one go; the running scene is untouched until
// the new one is complete; a background load advances in slices.
//
// Algorithm, in stages:
//   1. Read files. The scene file, then its includes (each resolved against its own folder
//      and checked to stay inside the content folder), one file per step. Each file becomes
//      a DataValue tree that keeps the place of every value.
//   2. Collect. Templates and nodes of all files, in order: a file's includes come before
//      its own entries (as if included at its top). Ids must be unique across both.
//   3. Expand. Each node that names a template takes the template's values, then its own;
//      the template's children become the node's children with ids "<node id>.<suffix>",
//      and references inside the template that name the template or its children are
//      rewritten to the copy. Templates may use templates; a cycle is an error.
//   4. Build. Objects are created detached from the world, parents linked, components
//      made through the registry and their fields read by their codecs. References are
//      queued as fix-ups; a fix-up naming a template builds that template once under
//      "__prefabs" (which may queue more fix-ups).
//   5. Resolve every fix-up. Any error anywhere: the built objects are dropped.
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

#include <toml++/toml.h>

#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/scene/FieldCodecs.h"
#include "platform/scene/World.h"
#include "platform/scene/WorldInternal.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

SourcePlace PlaceOf(const toml::source_region& region, const std::string& file) {
  return {file, static_cast<int>(region.begin.line), static_cast<int>(region.begin.column)};
}

// Turns toml++'s tree into a DataValue tree, reporting what no field takes and what would
// outgrow the limits. A number that is not finite reads as 0 and the rest of the file is
// read as usual, so that one bad number brings one error. A string or list past its length
// or values nested too deep are not read, and the file is not used (withinLimits() is false):
// a part left out would only bring more errors about what is missing.
class Converter {
 public:
  Converter(const std::string& file, const ContentLimits& limits, std::vector<ContentError>& errors)
      : file_(file), limits_(limits), errors_(errors) {}
  bool withinLimits() const { return withinLimits_; }

  DataValue Convert(const toml::node& node, int nesting) {
    DataValue v;
    v.place = PlaceOf(node.source(), file_);
    switch (node.type()) {
      case toml::node_type::boolean:
        v.kind = DataValue::Kind::Bool;
        v.boolValue = node.value<bool>().value_or(false);
        break;
      case toml::node_type::integer:
        v.kind = DataValue::Kind::Int;
        v.intValue = node.value<int64_t>().value_or(0);
        break;
      case toml::node_type::floating_point:
        v.kind = DataValue::Kind::Float;
        v.floatValue = node.value<double>().value_or(0.0);
        if (!std::isfinite(v.floatValue)) {
          Fail(v.place, "a number must be finite, not nan or inf");
          v.floatValue = 0;
        }
        break;
      case toml::node_type::string:
        v.kind = DataValue::Kind::String;
        if (const auto* text = node.as_string(); text->get().size() > limits_.stringBytes) {
          PastLimit(v.place, "a string of " + std::to_string(text->get().size()) + " bytes is longer than the " +
                            std::to_string(limits_.stringBytes) + " a string may hold");
        } else {
          v.stringValue = text->get();
        }
        break;
      case toml::node_type::array: {
        v.kind = DataValue::Kind::Array;
        const toml::array& items = *node.as_array();
        if (!Inside(v.place, nesting)) break;
        if (items.size() > limits_.listItems) {
          PastLimit(v.place, "a list of " + std::to_string(items.size()) + " items is longer than the " +
                            std::to_string(limits_.listItems) + " a list may hold");
          break;
        }
        v.items.reserve(items.size());
        for (const toml::node& item : items) v.items.push_back(Convert(item, nesting + 1));
        break;
      }
      case toml::node_type::table: {
        v.kind = DataValue::Kind::Table;
        if (!Inside(v.place, nesting)) break;
        struct Entry {
          toml::source_position at;
          DataField field;
        };
        std::vector<Entry> entries;
        for (auto&& [key, value] : *node.as_table()) {
          DataValue child = Convert(value, nesting + 1);
          toml::source_position at = key.source().begin;
          if (at.line == 0) at = value.source().begin;
          else child.place = PlaceOf(key.source(), file_);  // a value is found by its key
          if (value.is_table() || value.is_array()) child.place = PlaceOf(key.source(), file_);
          entries.push_back({at, {std::string(key.str()), std::move(child)}});
        }
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
          return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
        });
        for (Entry& e : entries) v.fields.push_back(std::move(e.field));
        break;
      }
      default:
        // Dates and times are not used by the game; they read as an empty string, which
        // any field that wants something else reports.
        v.kind = DataValue::Kind::String;
        break;
    }
    return v;
  }

 private:
  void Fail(const SourcePlace& place, std::string message) { errors_.push_back({place, std::move(message)}); }
  void PastLimit(const SourcePlace& place, std::string message) {
    Fail(place, std::move(message));
    withinLimits_ = false;
  }
  // A list or table at `nesting` levels below the file's top may be read into.
  bool Inside(const SourcePlace& place, int nesting) {
    if (nesting <= limits_.nesting) return true;
    // Once per file: everything below the first such place is left unread anyway.
    if (!deepReported_) {
      PastLimit(place, "values nested more than " + std::to_string(limits_.nesting) + " deep");
      deepReported_ = true;
    }
    return false;
  }

  const std::string& file_;
  const ContentLimits& limits_;
  std::vector<ContentError>& errors_;
  bool withinLimits_ = true;
  bool deepReported_ = false;
};

// toml++ builds a table for every part of a dotted key and walks them recursively, so a
// key of a hundred thousand parts overflows the stack before any tree comes back. A key
// or table name lies on one line: a line whose keys have more dots (outside strings,
// comments and numbers) than `limit` is refused here, before the text reaches the parser.
// Nesting by lists and inline tables is the parser's own to bound.
bool KeyPartsWithin(const std::string& text, int limit, const std::string& file, std::vector<ContentError>& errors) {
  int line = 1;
  int dots = 0;
  size_t lineStart = 0;
  auto isWord = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '+' || c == '.';
  };
  auto newLine = [&](size_t at) {
    ++line;
    dots = 0;
    lineStart = at + 1;
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '\n') {
      newLine(i++);
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '"' || c == '\'') {
      const bool basic = c == '"';
      const bool multi = text.compare(i, 3, std::string(3, c)) == 0;
      i += multi ? 3 : 1;
      while (i < text.size()) {
        if (basic && text[i] == '\\') {
          i += 2;
          continue;
        }
        if (text[i] == '\n') {
          if (!multi) break;  // an unclosed string: the parser says so
          newLine(i);
        }
        if (text[i] == c && (!multi || text.compare(i, 3, std::string(3, c)) == 0)) {
          i += multi ? 3 : 1;
          break;
        }
        ++i;
      }
    } else if (isWord(c)) {
      const size_t from = i;
      int inWord = 0;
      while (i < text.size() && isWord(text[i])) inWord += text[i++] == '.' ? 1 : 0;
      // A number holds one point at most ("1.5", "-0.25e3"); a key part starts anywhere.
      const bool number = std::isdigit(static_cast<unsigned char>(text[from])) != 0 ||
                          ((text[from] == '+' || text[from] == '-') && from + 1 < i &&
                           std::isdigit(static_cast<unsigned char>(text[from + 1])) != 0);
      dots += number && inWord <= 1 ? 0 : inWord;
      if (dots >= limit) {
        errors.push_back({{file, line, static_cast<int>(from - lineStart) + 1},
                          "a key of more than " + std::to_string(limit) + " dotted parts"});
        return false;
      }
    } else {
      ++i;
    }
  }
  return true;
}

// A sprite's `picture`: the name of one of the pictures the game draws itself.
void ReadPicture(SpriteInfo& info, const std::string& sprite, const DataValue& v, ReadContext& ctx) {
  if (v.kind != DataValue::Kind::String) {
    return ctx.Error(v.place, "the picture of sprite '" + sprite + "' is a name in quotes");
  }
  if (std::optional<PictureKind> kind = PictureByName(v.stringValue)) {
    info.picture = *kind;
    return;
  }
  std::string known;
  for (std::string_view name : PictureNames()) known += (known.empty() ? "" : ", ") + std::string(name);
  ctx.Error(v.place, "sprite '" + sprite + "' names no picture '" + v.stringValue + "' (" + known + ")");
}

std::string LastPart(const std::string& id) {
  size_t dot = id.rfind('.');
  return dot == std::string::npos ? id : id.substr(dot + 1);
}

bool IsPathInside(const fs::path& path, const fs::path& root) {
  auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end();
}

// Keys of a node or template that are not components.
const std::set<std::string, std::less<>> kNodeKeys = {"id", "parent", "template", "name", "tag", "active",
                                                      "survive", "position", "rotation", "scale"};

// A reference rewrite: ids equal to `from` or starting with `from` + "." take `to` instead.
struct Rewrite {
  std::string from;
  std::string to;
};

struct FieldSpec {
  std::string name;
  const DataValue* value = nullptr;
  std::vector<Rewrite> rewrites;  // from template expansion
};

struct ComponentSpec {
  std::string kind;
  SourcePlace place;
  std::vector<FieldSpec> fields;
  const DataValue* enabled = nullptr;
};

struct NodeSpec {
  std::string id;
  std::string parentId;
  SourcePlace place;
  SourcePlace parentPlace;
  // Plain values (the node's own win over the template's).
  std::map<std::string, const DataValue*, std::less<>> values;
  std::vector<ComponentSpec> components;
};

struct Entry {
  const DataValue* table;
  bool isTemplate;
};

}  // namespace

bool ParseToml(const std::string& text, const std::string& file, DataValue& out, std::vector<ContentError>& errors,
               const ContentLimits& limits) {
  if (text.size() > limits.fileBytes) {
    errors.push_back({{file, 0, 0}, "the file is " + std::to_string(text.size()) + " bytes, more than the " +
                                        std::to_string(limits.fileBytes) + " a content file may hold"});
    return false;
  }
  if (!KeyPartsWithin(text, limits.nesting, file, errors)) return false;
  try {
    toml::table table = toml::parse(text, file);
    Converter converter(file, limits, errors);
    out = converter.Convert(table, 0);
    out.place = {file, 1, 1};
    return converter.withinLimits();
  } catch (const toml::parse_error& e) {
    errors.push_back({PlaceOf(e.source(), file), std::string(e.description())});
    return false;
  }
}

// One load in progress.
class TomlSceneStager final : public SceneStager {
 public:
  TomlSceneStager(World& world, const AssetCatalog& assets, fs::path contentDir, std::string name,
                  std::vector<ContentError> inherited, const ContentLimits& limits,
                  std::vector<std::string> sceneNames)
      : world_(world),
        assets_(assets),
        contentDir_(std::move(contentDir)),
        name_(std::move(name)),
        limits_(limits),
        sceneNames_(std::move(sceneNames)) {
    ctx_.errors = std::move(inherited);
    ctx_.assets = &assets_;
    ctx_.sceneNames = &sceneNames_;
  }

  void QueueFile(fs::path path, SourcePlace from) { queue_.push_back({std::move(path), std::move(from), {}}); }
  void QueueText(fs::path virtualPath, std::string text) {
    queue_.push_back({std::move(virtualPath), {}, std::move(text)});
    queue_.back().fromText = true;
  }

  bool Step() override {
    if (finished_) return true;
    if (next_ < queue_.size()) {
      ReadOne(queue_[next_++]);
      return false;
    }
    Build();
    finished_ = true;
    if (ctx_.errors.size() > limits_.errors) {
      const size_t more = ctx_.errors.size() - limits_.errors;
      ctx_.errors.resize(limits_.errors);
      ctx_.Error({name_, 0, 0}, "and " + std::to_string(more) + " more error(s) in this load, not listed");
    }
    return true;
  }
  float Progress() const override {
    if (finished_) return 1.0f;
    return static_cast<float>(next_) / static_cast<float>(queue_.size() + 1);
  }
  bool Failed() const override { return finished_ && !ctx_.errors.empty(); }
  const std::vector<ContentError>& Errors() const override { return ctx_.errors; }
  StagedScene TakeResult() override { return std::move(result_); }

 private:
  struct QueuedFile {
    fs::path path;
    SourcePlace from;
    std::string text;
    bool fromText = false;
  };
  struct ParsedFile {
    std::string display;
    DataValue root;
    std::vector<size_t> includes;  // indices into files_
  };

  std::string Display(const fs::path& path) const {
    std::error_code ec;
    fs::path rel = fs::relative(path, contentDir_, ec);
    return ec || rel.empty() ? path.string() : rel.generic_string();
  }

  void ReadOne(QueuedFile& q) {
    std::string display = Display(q.path);
    std::string text = q.text;
    if (!q.fromText) {
      if (std::optional<std::string> problem = ReadRegularFile(q.path.string(), limits_.fileBytes, text)) {
        ctx_.Error(q.from.file.empty() ? SourcePlace{display, 0, 0} : q.from,
                   "cannot read '" + display + "': " + *problem);
        files_.push_back({display, {}, {}});
        return;
      }
    }
    ParsedFile parsed{display, {}, {}};
    loadBytes_ += text.size();
    if (loadBytes_ > limits_.loadBytes) {
      ctx_.Error(q.from.file.empty() ? SourcePlace{display, 0, 0} : q.from,
                 "with '" + display + "' the files of this load hold more than the " +
                     std::to_string(limits_.loadBytes) + " bytes one load may read");
      files_.push_back(std::move(parsed));
      return;
    }
    if (!ParseToml(text, display, parsed.root, ctx_.errors, limits_)) {
      files_.push_back(std::move(parsed));
      return;
    }
    size_t self = files_.size();
    files_.push_back(std::move(parsed));
    const DataValue& root = files_[self].root;
    if (const DataValue* inc = root.Find("include")) {
      std::vector<const DataValue*> items;
      if (inc->kind == DataValue::Kind::String) items.push_back(inc);
      else if (inc->kind == DataValue::Kind::Array) for (const DataValue& i : inc->items) items.push_back(&i);
      else ctx_.Error(inc->place, "include takes a file name or a list of file names");
      fs::path base = q.path.parent_path();
      for (const DataValue* item : items) {
        if (item->kind != DataValue::Kind::String) {
          ctx_.Error(item->place, "include takes file names, found " + std::string(DataValue::KindName(item->kind)));
          continue;
        }
        if (item->stringValue.find('\0') != std::string::npos) {
          // Resolved up to the NUL, it would name another file.
          ctx_.Error(item->place, "cannot read an include: the name holds a NUL byte");
          continue;
        }
        fs::path target = (base / item->stringValue).lexically_normal();
        std::error_code ec;
        fs::path canonicalTarget = fs::weakly_canonical(target, ec);
        if (ec) {
          ctx_.Error(item->place, "cannot read include '" + item->stringValue + "': " + ec.message());
          continue;
        }
        fs::path canonicalRoot = fs::weakly_canonical(contentDir_, ec);
        if (ec || fs::path(item->stringValue).is_absolute() || !IsPathInside(canonicalTarget, canonicalRoot)) {
          ctx_.Error(item->place, "include '" + item->stringValue + "' leaves the content folder");
          continue;
        }
        if (!seen_.insert(canonicalTarget.string()).second) {
          ctx_.Error(item->place, "'" + item->stringValue + "' is included more than once");
          continue;
        }
        if (queue_.size() >= limits_.files) {
          ctx_.Error(item->place, "'" + item->stringValue + "' is one file more than the " +
                                      std::to_string(limits_.files) + " one load may read");
          continue;
        }
        files_[self].includes.push_back(queue_.size());  // index it will have in files_
        QueueFile(canonicalTarget, item->place);
      }
    }
    for (const auto& [key, value] : root.fields) {
      if (key != "include" && key != "node" && key != "template") {
        ctx_.Error(value.place, "unknown key '" + key + "' (a file holds include, [[template]] and [[node]])");
      }
    }
  }

  // Stage 2: entries of file `index` after those of its includes.
  void Collect(size_t index, std::vector<Entry>& out, std::vector<bool>& done) {
    if (index >= files_.size() || done[index]) return;
    done[index] = true;
    for (size_t inc : files_[index].includes) Collect(inc, out, done);
    const DataValue& root = files_[index].root;
    for (const char* section : {"template", "node"}) {
      const DataValue* list = root.Find(section);
      if (list == nullptr) continue;
      if (list->kind != DataValue::Kind::Array) {
        ctx_.Error(list->place, std::string("'") + section + "' must be written [[" + section + "]]");
        continue;
      }
      for (const DataValue& item : list->items) {
        if (item.kind != DataValue::Kind::Table) {
          ctx_.Error(item.place, std::string("each ") + section + " is a table");
          continue;
        }
        out.push_back({&item, std::string(section) == "template"});
      }
    }
  }

  // Reads the id of an entry, or reports it missing.
  std::string IdOf(const DataValue& table) {
    const DataValue* id = table.Find("id");
    if (id == nullptr || id->kind != DataValue::Kind::String || id->stringValue.empty()) {
      ctx_.Error(table.place, "missing id (every node and template needs a non-empty id = \"...\")");
      return "";
    }
    if (id->stringValue.find_first_of("@#\" ") != std::string::npos) {
      ctx_.Error(id->place, "id '" + id->stringValue + "' may not hold '@', '#', '\"' or spaces");
      return "";
    }
    return id->stringValue;
  }

  // Adds the values and components of `table` onto `spec` (later calls override).
  void Apply(const DataValue& table, NodeSpec& spec, const std::vector<Rewrite>& rewrites) {
    for (const auto& [key, value] : table.fields) {
      if (kNodeKeys.count(key) != 0) {
        if (key != "id" && key != "template" && key != "parent") spec.values[key] = &value;
        continue;
      }
      std::vector<const DataValue*> tables;
      if (value.kind == DataValue::Kind::Table) tables.push_back(&value);
      else if (value.kind == DataValue::Kind::Array && !value.items.empty() &&
               std::all_of(value.items.begin(), value.items.end(),
                           [](const DataValue& i) { return i.kind == DataValue::Kind::Table; })) {
        for (const DataValue& i : value.items) tables.push_back(&i);
      } else {
        ctx_.Error(value.place, "unknown key '" + key + "' (node keys are id, parent, template, name, tag, active, "
                                "survive, position, rotation and scale; components are tables)");
        continue;
      }
      for (size_t n = 0; n < tables.size(); ++n) {
        // Several components of one kind pair up by position; one table overrides the first.
        size_t seen = 0;
        ComponentSpec* target = nullptr;
        for (ComponentSpec& c : spec.components) {
          if (c.kind == key && seen++ == n) {
            target = &c;
            break;
          }
        }
        if (target == nullptr) {
          spec.components.push_back({key, tables[n]->place, {}, nullptr});
          target = &spec.components.back();
        }
        for (const DataField& field : tables[n]->fields) {
          if (field.key == "enabled") {
            target->enabled = &field.value;
            continue;
          }
          auto it = std::find_if(target->fields.begin(), target->fields.end(),
                                 [&field](const FieldSpec& f) { return f.name == field.key; });
          if (it == target->fields.end()) {
            target->fields.push_back({field.key, &field.value, rewrites});
          } else {
            *it = {field.key, &field.value, rewrites};
          }
        }
      }
    }
  }

  // Stage 3: a node (or a template built as an original) followed by its children from
  // templates. `chain` holds the templates being expanded, to catch cycles. Every spec
  // alive counts against the load's object limits as it is made, so a template that
  // multiplies (ten children of ten children of ...) stops at the limit, not at the memory.
  void Expand(const DataValue& table, const std::string& id, const std::string& parentId,
              const std::vector<Rewrite>& rewrites, std::vector<std::string>& chain, std::vector<NodeSpec>& out) {
    if (expansionStopped_) return;
    struct Level {
      int& depth;
      explicit Level(int& d) : depth(++d) {}
      ~Level() { --depth; }
    } level(expandDepth_);
    if (expandDepth_ > limits_.templateNesting) {
      StopExpansion(table.place, "templates nested more than " + std::to_string(limits_.templateNesting) +
                                     " deep (a template's children and the templates they use)");
      return;
    }
    NodeSpec spec;
    spec.id = id;
    spec.parentId = parentId;
    spec.place = table.place;
    std::vector<NodeSpec> inherited;  // children that come with the template
    if (const DataValue* t = table.Find("template")) {
      if (t->kind != DataValue::Kind::String) {
        ctx_.Error(t->place, "template takes a template id");
      } else if (templates_.count(t->stringValue) == 0) {
        ctx_.Error(t->place, "no template with id '" + t->stringValue + "'");
      } else if (std::find(chain.begin(), chain.end(), t->stringValue) != chain.end()) {
        std::string cycle;
        for (const std::string& c : chain) cycle += c + " -> ";
        ctx_.Error(t->place, "template cycle: " + cycle + t->stringValue);
      } else {
        const std::string& tid = t->stringValue;
        std::vector<Rewrite> inner = rewrites;
        inner.push_back({tid, id});
        chain.push_back(tid);
        std::vector<NodeSpec> base;
        Expand(*templates_[tid], id, parentId, inner, chain, base);
        chain.pop_back();
        if (expansionStopped_) return;
        if (!base.empty()) {
          spec.values = std::move(base.front().values);
          spec.components = std::move(base.front().components);
          --liveSpecs_;  // the template's own object is this one
          for (size_t i = 1; i < base.size(); ++i) inherited.push_back(std::move(base[i]));
        }
      }
    }
    Apply(table, spec, rewrites);
    if (!CountSpec()) return;
    out.push_back(std::move(spec));
    for (NodeSpec& kid : inherited) out.push_back(std::move(kid));
    auto kids = templateChildrenOf_.find(&table);
    if (kids == templateChildrenOf_.end()) return;
    const std::string& ownId = templateIdOf_[&table];
    for (const DataValue* kid : kids->second) {
      std::string suffix = kid->Find("id")->stringValue.substr(ownId.size());
      Expand(*kid, id + suffix, id, rewrites, chain, out);
    }
  }

  // One more object on the way; false (and the expansion stops) past a limit, which is
  // reported at the entry being expanded: the node (or the spawnable template) that asked.
  bool CountSpec() {
    ++liveSpecs_;
    const std::string by = "with '" + expandingId_ + "' ";
    if (liveSpecs_ > limits_.objects) {
      StopExpansion(expandingPlace_, by + "the scene makes more than " + std::to_string(limits_.objects) +
                                         " objects, the most one load may make");
      return false;
    }
    if (liveSpecs_ - nodeEntries_ > limits_.templateObjects) {
      StopExpansion(expandingPlace_, by + "templates make more than " + std::to_string(limits_.templateObjects) +
                                         " objects, the most one load may make from templates");
      return false;
    }
    return true;
  }

  void StopExpansion(const SourcePlace& place, std::string message) {
    ctx_.Error(place, std::move(message));
    expansionStopped_ = true;
  }

  void Build() {
    if (files_.empty()) return;
    std::vector<Entry> entries;
    std::vector<bool> done(files_.size(), false);
    Collect(0, entries, done);
    // Index templates and nodes; ids are unique across both.
    std::map<std::string, SourcePlace> idPlaces;
    std::vector<std::pair<const DataValue*, std::string>> nodes;
    for (const Entry& e : entries) {
      std::string id = IdOf(*e.table);
      if (id.empty()) continue;
      auto [it, fresh] = idPlaces.emplace(id, e.table->Find("id")->place);
      if (!fresh) {
        ctx_.Error(e.table->Find("id")->place, "duplicate id '" + id + "' (first at " + it->second.Text() + ")");
        continue;
      }
      if (e.isTemplate) {
        templates_[id] = e.table;
        templateIdOf_[e.table] = id;
      } else {
        nodes.emplace_back(e.table, id);
      }
    }
    // Template children: a template with a parent belongs to the template of that id.
    for (const Entry& e : entries) {
      if (!e.isTemplate) continue;
      const DataValue* parent = e.table->Find("parent");
      if (parent == nullptr) continue;
      const std::string& id = templateIdOf_[e.table];
      if (id.empty()) continue;
      if (parent->kind != DataValue::Kind::String || templates_.count(parent->stringValue) == 0) {
        ctx_.Error(parent->place, "the parent of template '" + id + "' must be a template id");
        continue;
      }
      const std::string& pid = parent->stringValue;
      if (id.rfind(pid + ".", 0) != 0) {
        ctx_.Error(e.table->Find("id")->place, "a child of template '" + pid + "' needs an id '" + pid + ".<name>'");
        continue;
      }
      templateChildrenOf_[templates_[pid]].push_back(e.table);
    }
    // Stage 3.
    std::vector<NodeSpec> specs;
    for (auto& [table, id] : nodes) {
      std::string parentId;
      SourcePlace parentPlace;
      if (const DataValue* p = table->Find("parent")) {
        if (p->kind != DataValue::Kind::String) ctx_.Error(p->place, "parent takes a node id");
        else parentId = p->stringValue;
        parentPlace = p->place;
      }
      std::vector<std::string> chain;
      size_t first = specs.size();
      ++nodeEntries_;
      expandingId_ = id;
      expandingPlace_ = table->Find("id")->place;
      Expand(*table, id, parentId, {}, chain, specs);
      if (expansionStopped_) break;
      if (first < specs.size()) specs[first].parentPlace = parentPlace;
    }
    // Past a limit the specs are incomplete: building them would only add errors about
    // what was never made.
    if (!expansionStopped_) {
      BuildObjects(specs, nullptr);
      ResolveFixups();
    }
    if (!expansionStopped_ && ctx_.errors.empty() && result_.objects.empty()) {
      ctx_.Error(files_.front().root.place.line ? files_.front().root.place : SourcePlace{files_.front().display, 1, 1},
                 "scene '" + name_ + "' makes no object: loaded, it would leave nothing on the screen");
    }
    if (!ctx_.errors.empty()) {
      result_.objects.clear();
      return;
    }
    result_.name = name_;
  }

  // Stage 4: objects for `specs`, under `root` when given (originals under "__prefabs").
  // Parents are looked up, loops cut and depths counted in one pass over the specs, so a
  // deep hierarchy costs no more per object than a flat one.
  void BuildObjects(std::vector<NodeSpec>& specs, GameObject* root) {
    std::vector<GameObject*> made;
    made.reserve(specs.size());
    for (NodeSpec& spec : specs) {
      if (objectsById_.count(spec.id) != 0) {
        ctx_.Error(spec.place, "duplicate id '" + spec.id + "' (made by a template)");
        made.push_back(nullptr);
        continue;
      }
      auto object = std::make_unique<GameObject>(world_, LastPart(spec.id));
      object->SetContentId(spec.id);
      objectsById_[spec.id] = object.get();
      made.push_back(object.get());
      result_.objects.push_back(std::move(object));
    }
    std::vector<GameObject*> parents = ParentsOf(specs, made, root);
    for (size_t i = 0; i < specs.size(); ++i) {
      GameObject* o = made[i];
      if (o == nullptr) continue;
      if (parents[i] != nullptr) WorldInternal::AttachBuilt(*o, *parents[i]);
      ApplyValues(specs[i], *o);
      for (ComponentSpec& cs : specs[i].components) BuildComponent(cs, *o);
    }
  }

  // The parent each made object goes under (nullptr: none). A parent that is no node, or
  // one that would close a loop (reported at the spec that closes it, the last of the loop
  // in order), is an error; so is an object deeper than the limit (reported once a load).
  std::vector<GameObject*> ParentsOf(const std::vector<NodeSpec>& specs, const std::vector<GameObject*>& made,
                                     GameObject* root) {
    const size_t n = specs.size();
    std::vector<GameObject*> parents(n, nullptr);
    std::unordered_map<const GameObject*, size_t> index;  // objects of this batch
    for (size_t i = 0; i < n; ++i) {
      if (made[i] != nullptr) index.emplace(made[i], i);
    }
    auto placeOf = [&](size_t i) { return specs[i].parentPlace.line ? specs[i].parentPlace : specs[i].place; };
    for (size_t i = 0; i < n; ++i) {
      if (made[i] == nullptr) continue;
      if (specs[i].parentId.empty()) {
        parents[i] = root;
        continue;
      }
      auto it = objectsById_.find(specs[i].parentId);
      if (it == objectsById_.end()) ctx_.Error(placeOf(i), "parent '" + specs[i].parentId + "' is no node");
      else parents[i] = it->second;
    }
    // Walk up from each object until an object whose depth is known; a walk that meets
    // itself has found a loop. Each object is walked over once (twice where a loop is cut).
    enum class Seen : uint8_t { No, OnPath, Done };
    std::vector<Seen> seen(n, Seen::No);
    std::vector<int> depth(n, 0);
    std::vector<size_t> path;
    bool tooDeepReported = false;
    for (size_t start = 0; start < n; ++start) {
      if (made[start] == nullptr || seen[start] != Seen::No) continue;
      path.clear();
      int above = -1;  // depth of the object above the path's last
      for (size_t k = start;;) {
        if (seen[k] == Seen::Done) {
          above = depth[k];
          break;
        }
        if (seen[k] == Seen::OnPath) {
          size_t from = static_cast<size_t>(std::find(path.begin(), path.end(), k) - path.begin());
          size_t last = *std::max_element(path.begin() + static_cast<std::ptrdiff_t>(from), path.end());
          ctx_.Error(placeOf(last), "parent '" + specs[last].parentId + "' would make a loop");
          parents[last] = nullptr;
          for (size_t p : path) seen[p] = Seen::No;
          path.clear();
          k = start;
          continue;
        }
        seen[k] = Seen::OnPath;
        path.push_back(k);
        GameObject* parent = parents[k];
        if (parent == nullptr) break;
        auto in = index.find(parent);
        if (in == index.end()) {
          above = DepthOf(*parent);  // made by an earlier batch, already in place
          break;
        }
        k = in->second;
      }
      for (auto it = path.rbegin(); it != path.rend(); ++it) {
        depth[*it] = ++above;
        seen[*it] = Seen::Done;
        if (above > limits_.depth && !tooDeepReported) {
          ctx_.Error(placeOf(*it), "'" + specs[*it].id + "' lies " + std::to_string(above) +
                                       " levels deep, more than the " + std::to_string(limits_.depth) +
                                       " levels a scene may nest objects");
          tooDeepReported = true;
        }
      }
    }
    return parents;
  }

  static int DepthOf(const GameObject& object) {
    int depth = 0;
    for (const GameObject* p = object.parent(); p != nullptr; p = p->parent()) ++depth;
    return depth;
  }

  void ApplyValues(const NodeSpec& spec, GameObject& o) {
    auto get = [&](const char* key) -> const DataValue* {
      auto it = spec.values.find(key);
      return it == spec.values.end() ? nullptr : it->second;
    };
    auto readInto = [&](const char* key, auto& value) -> bool {
      const DataValue* v = get(key);
      if (v == nullptr) return false;
      size_t before = ctx_.errors.size();
      CodecFor<std::remove_reference_t<decltype(value)>>().Read(&value, *v, ctx_);
      return ctx_.errors.size() == before;
    };
    std::string text;
    if (readInto("name", text)) o.SetName(text);
    if (readInto("tag", text)) o.SetTag(text);
    bool flag = true;
    if (readInto("active", flag)) o.SetActive(flag);
    if (readInto("survive", flag) && flag) {
      if (!spec.parentId.empty()) ctx_.Error(get("survive")->place, "only objects without a parent survive scene loads");
      else o.DontDestroyOnLoad();
    }
    Vec3 v;
    if (readInto("position", v)) o.SetLocalPosition(v);
    Quat q;
    if (readInto("rotation", q)) o.SetLocalRotation(q);
    if (readInto("scale", v)) o.SetLocalScale(v);
  }

  void BuildComponent(ComponentSpec& cs, GameObject& o) {
    const TypeInfo* type = TypeRegistry::Get().Find(cs.kind);
    if (type == nullptr || !type->isComponent) {
      ctx_.Error(cs.place, "unknown component '" + cs.kind + "'");
      return;
    }
    if (!type->create) {
      ctx_.Error(cs.place, "component '" + cs.kind + "' cannot be placed itself (use a kind made from it)");
      return;
    }
    Component* c = o.AddComponent(type->create());
    if (cs.enabled != nullptr) {
      bool enabled = true;
      CodecFor<bool>().Read(&enabled, *cs.enabled, ctx_);
      c->SetEnabled(enabled);
    }
    void* self = type->self(*c);
    for (FieldSpec& f : cs.fields) {
      const FieldInfo* field = type->FindField(f.name);
      if (field == nullptr) {
        ctx_.Error(f.value->place, cs.kind + " has no field '" + f.name + "'");
        continue;
      }
      size_t firstFixup = ctx_.fixups.size();
      field->codec->Read(field->address(self), *f.value, ctx_);
      for (size_t i = firstFixup; i < ctx_.fixups.size(); ++i) ApplyRewrites(ctx_.fixups[i].objectId, f.rewrites);
    }
  }

  static void ApplyRewrites(std::string& id, const std::vector<Rewrite>& rewrites) {
    // The innermost template's names are rewritten first.
    for (auto it = rewrites.rbegin(); it != rewrites.rend(); ++it) {
      if (id == it->from) id = it->to;
      else if (id.size() > it->from.size() && id.compare(0, it->from.size(), it->from) == 0 && id[it->from.size()] == '.')
        id = it->to + id.substr(it->from.size());
    }
  }

  // Stage 5.
  void ResolveFixups() {
    for (size_t i = 0; i < ctx_.fixups.size(); ++i) {
      // Copy what is needed: building an original may add fix-ups (and grow the list).
      ReadContext::Fixup fixup = ctx_.fixups[i];
      GameObject* target = nullptr;
      auto it = objectsById_.find(fixup.objectId);
      if (it != objectsById_.end()) {
        target = it->second;
      } else if (templates_.count(fixup.objectId) != 0) {
        target = BuildOriginal(fixup.objectId);
        if (expansionStopped_) return;  // past a limit: the rest would only miss what was never made
      }
      if (target == nullptr) {
        ctx_.Error(fixup.place, "no object with id '" + fixup.objectId + "'");
        continue;
      }
      std::string problem = fixup.assign(*target, fixup.kind);
      if (!problem.empty()) ctx_.Error(fixup.assignPlace, problem);
    }
  }

  GameObject* BuildOriginal(const std::string& templateId) {
    if (prefabRoot_ == nullptr) {
      auto root = std::make_unique<GameObject>(world_, "__prefabs");
      root->SetContentId("__prefabs");
      root->SetActive(false);
      prefabRoot_ = root.get();
      result_.objects.push_back(std::move(root));
    }
    const DataValue* table = templates_[templateId];
    if (table->Find("parent") != nullptr) {
      ctx_.Error(table->place, "template '" + templateId + "' is a child of another template and cannot be spawned alone");
      return nullptr;
    }
    std::vector<NodeSpec> specs;
    std::vector<std::string> chain{templateId};
    expandingId_ = templateId;
    expandingPlace_ = table->Find("id")->place;
    Expand(*table, templateId, "", {}, chain, specs);
    if (expansionStopped_) return nullptr;
    BuildObjects(specs, prefabRoot_);
    auto it = objectsById_.find(templateId);
    return it == objectsById_.end() ? nullptr : it->second;
  }

  World& world_;
  const AssetCatalog& assets_;
  fs::path contentDir_;
  std::string name_;
  ContentLimits limits_;
  std::vector<std::string> sceneNames_;
  size_t loadBytes_ = 0;
  size_t liveSpecs_ = 0;    // objects made or on the way
  size_t nodeEntries_ = 0;  // of those, [[node]] entries (the rest come from templates)
  int expandDepth_ = 0;
  bool expansionStopped_ = false;
  std::string expandingId_;  // the entry being expanded, for the limits' errors
  SourcePlace expandingPlace_;
  ReadContext ctx_;
  std::vector<QueuedFile> queue_;
  size_t next_ = 0;
  std::vector<ParsedFile> files_;
  std::set<std::string> seen_;
  bool finished_ = false;
  StagedScene result_;
  std::map<std::string, const DataValue*, std::less<>> templates_;
  std::map<const DataValue*, std::string> templateIdOf_;
  std::map<const DataValue*, std::vector<const DataValue*>> templateChildrenOf_;
  std::map<std::string, GameObject*, std::less<>> objectsById_;
  GameObject* prefabRoot_ = nullptr;
};

SceneLibrary::SceneLibrary(World& world, std::string contentDir) : world_(world), contentDir_(std::move(contentDir)) {
  // The asset list: assets.toml, then every file of assets/ in name order. A name listed
  // twice is an error (the two lists would disagree about it).
  std::vector<fs::path> files;
  fs::path root(contentDir_);
  if (PathExists((root / "assets.toml").string())) files.push_back(root / "assets.toml");
  std::vector<std::string> names;
  ListFolder((root / "assets").string(), names);  // no folder: no more lists
  for (const std::string& name : names) {
    if (fs::path(name).extension() == ".toml") files.push_back(root / "assets" / name);
  }
  for (const fs::path& file : files) ReadAssetFile(file);
}

void SceneLibrary::ReadAssetFile(const std::filesystem::path& path) {
  std::error_code ec;
  fs::path rel = fs::relative(path, contentDir_, ec);
  const std::string display = ec ? path.string() : rel.generic_string();
  std::string text;
  DataValue root;
  if (std::optional<std::string> problem = ReadRegularFile(path.string(), limits_.fileBytes, text)) {
    assetErrors_.push_back({{display, 0, 0}, "cannot read the asset list: " + *problem});
    return;
  }
  if (!ParseToml(text, display, root, assetErrors_)) return;
  for (const auto& [section, table] : root.fields) {
    if (section != "clips" && section != "sprites" && section != "materials") {
      assetErrors_.push_back({table.place, "unknown section '" + section + "' (clips, sprites, materials)"});
      continue;
    }
    if (table.kind != DataValue::Kind::Table) {
      assetErrors_.push_back({table.place, "'" + section + "' is a table of named entries"});
      continue;
    }
    for (const auto& [name, entry] : table.fields) {
      if (entry.kind != DataValue::Kind::Table) {
        assetErrors_.push_back({entry.place, "asset '" + name + "' is a table"});
        continue;
      }
      bool duplicate = section == "clips"     ? assets_.HasClip(name)
                       : section == "sprites" ? assets_.HasSprite(name)
                                              : assets_.HasMaterial(name);
      if (duplicate) {
        assetErrors_.push_back({entry.place, "asset '" + name + "' is listed twice"});
        continue;
      }
      ReadContext ctx;
      if (section == "materials") {
        ReadMaterial(name, entry, ctx);
      } else {
        for (const auto& [key, value] : entry.fields) {
          bool known = key == "file" || (section == "clips" ? key == "length" : key == "color" || key == "picture");
          if (!known) assetErrors_.push_back({value.place, "unknown key '" + key + "' of asset '" + name + "'"});
        }
      }
      if (section == "clips") {
        ClipInfo info;
        if (const DataValue* f = entry.Find("file")) CodecFor<std::string>().Read(&info.file, *f, ctx);
        if (const DataValue* l = entry.Find("length")) CodecFor<float>().Read(&info.length, *l, ctx);
        assets_.clips[name] = info;
      } else if (section == "sprites") {
        SpriteInfo info;
        if (const DataValue* f = entry.Find("file")) CodecFor<std::string>().Read(&info.file, *f, ctx);
        if (const DataValue* c = entry.Find("color")) CodecFor<Color>().Read(&info.color, *c, ctx);
        if (const DataValue* p = entry.Find("picture")) ReadPicture(info, name, *p, ctx);
        assets_.sprites[name] = info;
      }
      for (ContentError& e : ctx.errors) assetErrors_.push_back(std::move(e));
    }
  }
}

// A material entry: { pattern = "brick", color = [...], lineColor = [...], tile = 1.2 }.
// The pattern is required; a bad entry is still listed (as plain grey), so the scenes that
// name it report only the library's own error.
void SceneLibrary::ReadMaterial(const std::string& name, const DataValue& entry, ReadContext& ctx) {
  MaterialInfo info;
  for (const auto& [key, value] : entry.fields) {
    if (key != "pattern" && key != "color" && key != "lineColor" && key != "tile") {
      ctx.Error(value.place, "unknown key '" + key + "' of material '" + name + "' (pattern, color, lineColor, tile)");
    }
  }
  if (const DataValue* p = entry.Find("pattern")) {
    std::string pattern;
    CodecFor<std::string>().Read(&pattern, *p, ctx);
    if (p->kind == DataValue::Kind::String && !ParseMaterialPattern(pattern, info.pattern)) {
      ctx.Error(p->place, "material '" + name + "': unknown pattern '" + pattern + "' (" + MaterialPatternNames() + ")");
    }
  } else {
    ctx.Error(entry.place, "material '" + name + "' names no pattern (" + MaterialPatternNames() + ")");
  }
  if (const DataValue* c = entry.Find("color")) CodecFor<Color>().Read(&info.color, *c, ctx);
  if (const DataValue* c = entry.Find("lineColor")) CodecFor<Color>().Read(&info.lineColor, *c, ctx);
  if (const DataValue* t = entry.Find("tile")) {
    float tile = info.tile;
    CodecFor<float>().Read(&tile, *t, ctx);
    if (t->IsNumber() && !(tile >= 0.05f && tile <= 100.0f)) {
      ctx.Error(t->place, "material '" + name + "': tile is the metres one repeat covers, from 0.05 to 100");
    } else {
      info.tile = tile;
    }
  }
  assets_.materials[name] = info;
}

std::vector<std::string> SceneLibrary::SceneNames() const {
  std::vector<std::string> files;
  ListFolder((fs::path(contentDir_) / "scenes").string(), files);  // no folder: no scenes
  std::vector<std::string> names;
  for (const std::string& file : files) {
    if (fs::path(file).extension() == ".toml") names.push_back(fs::path(file).stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<ContentError> SceneLibrary::InheritedErrors() {
  if (assetErrors_.empty()) return {};
  if (!assetErrorsReported_) {
    assetErrorsReported_ = true;
    return assetErrors_;
  }
  return {{assetErrors_.front().place, "the asset list has " + std::to_string(assetErrors_.size()) +
                                           " error(s), listed with the first scene loaded"}};
}

std::unique_ptr<SceneStager> SceneLibrary::Begin(const std::string& name) {
  fs::path root = fs::path(contentDir_);
  std::vector<ContentError> errors = InheritedErrors();
  bool plain = !name.empty() && name.find_first_of("/\\.") == std::string::npos;
  fs::path file = root / "scenes" / (name + ".toml");
  if (!plain || !PathExists(file.string())) {
    errors.push_back({{"scenes/" + name + ".toml", 0, 0}, "no scene named '" + name + "'"});
    return std::make_unique<TomlSceneStager>(world_, assets_, root, name, std::move(errors), limits_, SceneNames());
  }
  auto stager = std::make_unique<TomlSceneStager>(world_, assets_, root, name, std::move(errors), limits_, SceneNames());
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(file, ec);
  stager->QueueFile(ec ? file : canonical, {});
  return stager;
}

std::unique_ptr<SceneStager> SceneLibrary::BeginFromText(const std::string& name, std::string text,
                                                         std::string virtualPath) {
  fs::path root = fs::path(contentDir_);
  auto stager =
      std::make_unique<TomlSceneStager>(world_, assets_, root, name, InheritedErrors(), limits_, SceneNames());
  stager->QueueText(root / virtualPath, std::move(text));
  return stager;
}

std::vector<ContentError> SceneLibrary::LoadNow(const std::string& name, StagedScene& out) {
  std::unique_ptr<SceneStager> stager = Begin(name);
  while (!stager->Step()) {
  }
  if (!stager->Failed()) out = stager->TakeResult();
  return stager->Errors();
}

}  // namespace platform
