// Our side of the figures against a general-purpose engine (scripts/bench-engines.sh): the
// same cases as bench/godot/figures/figures.gd, timed the same way, on a World run frame
// by frame at a fixed 1/60 s. Each frame is one World::Step, timed on its own; a figure is
// the median over the measured frames, which follow a warm-up.
//
//   engine_figures --case nodes|timers|routines|objects --n N [--warmup W] [--frames F]
//
//   nodes     N objects, each with a component whose Update adds the frame's seconds to
//             a sum; the figure is the median frame.
//   timers    N timed calls by name (Invoke) of one component's operation, all due half a
//             frame after the measured frames; the figures are the median frame while
//             they are pending and the frame in which they all run.
//   routines  N routines of one component, each waiting (WaitSeconds) until the same time,
//             then counting; the same two figures.
//   objects   in each even frame's LateUpdate, N child objects made, each with the summing
//             component; in the next frame's LateUpdate, after each ran its Update once,
//             every one of them destroyed, newest first (removed at the end of that
//             frame); the figure is the median of the two frames together.
//
// It prints "figures case=... n=... key=value ..." (microseconds). The work is checked as
// it goes: the sums of the objects' seconds, no call early, every call in its frame, no
// object left over; when it was not done as asked it prints "figures error: ..." and exits
// with status 1 (2 on a bad argument).
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Runtime.h"
#include "platform/scene/Registration.h"

using namespace platform;

namespace {

constexpr double kStep = 1.0 / 60.0;

// Where a failed check is written down; main reports the first.
std::string failure;
void Fail(std::string message) {
  if (failure.empty()) failure = std::move(message);
}

class FigureTicker final : public Component {
  GAME_COMPONENT(FigureTicker)
  double elapsed = 0;
  void Update() override { elapsed += Time::deltaTime(); }
};
GAME_REGISTER(FigureTicker) {}

class FigureTarget final : public Component {
  GAME_COMPONENT(FigureTarget)
  int fired = 0;
  void Tick() { ++fired; }
  Routine Wait(float seconds) {
    co_await WaitSeconds{seconds};
    ++fired;
  }
};
GAME_REGISTER(FigureTarget) { type.Op("Tick", &FigureTarget::Tick); }

// The checked sum of the tickers' seconds: `count` of them with `each` seconds apiece.
template <class List>
void CheckSums(const List& tickers, size_t count, double each) {
  double total = 0;
  size_t live = 0;
  for (const auto& t : tickers) {
    if (FigureTicker* ticker = t.Get()) {
      total += ticker->elapsed;
      ++live;
    }
  }
  const double expected = static_cast<double>(count) * each;
  if (live != count || std::abs(total - expected) > 1e-3 * static_cast<double>(count) * std::max(each, kStep)) {
    char text[160];
    std::snprintf(text, sizeof text, "%zu tickers summed %f seconds, not %zu x %f", live, total, count, each);
    Fail(text);
  }
}

class FigureSpawner final : public Component {
  GAME_COMPONENT(FigureSpawner)
  size_t count = 0;
  void LateUpdate() override {
    if (frame_++ % 2 == 0) {
      if (!gameObject().children().empty()) Fail(std::to_string(gameObject().children().size()) + " objects left from the last cycle");
      spawned_.clear();
      for (size_t i = 0; i < count; ++i)
        spawned_.emplace_back(world().CreateObject("spawned", &gameObject()).AddComponent<FigureTicker>());
    } else {
      CheckSums(spawned_, count, kStep);
      for (auto it = spawned_.rbegin(); it != spawned_.rend(); ++it) world().Destroy(it->Required()->gameObject());
    }
  }

 private:
  uint64_t frame_ = 0;
  std::vector<Ref<FigureTicker>> spawned_;
};
GAME_REGISTER(FigureSpawner) {}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t m = values.size() / 2;
  return values.size() % 2 == 1 ? values[m] : (values[m - 1] + values[m]) / 2;
}

struct Options {
  std::string kind;
  size_t n = 0;
  size_t warmup = 60;
  size_t frames = 600;
};

bool ParseCount(std::string_view text, size_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc{} && ptr == end;
}

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const std::string_view value = argv[i + 1];
    bool ok = true;
    if (name == "--case") options.kind = value;
    else if (name == "--n") ok = ParseCount(value, options.n);
    else if (name == "--warmup") ok = ParseCount(value, options.warmup);
    else if (name == "--frames") ok = ParseCount(value, options.frames);
    else ok = false;
    if (!ok) {
      std::fprintf(stderr, "engine_figures: bad option %s %s\n", argv[i], argv[i + 1]);
      return false;
    }
  }
  if (argc % 2 == 0 || options.n == 0 || options.frames == 0 || options.warmup % 2 != 0 || options.frames % 2 != 0) {
    std::fprintf(stderr,
                 "usage: engine_figures --case nodes|timers|routines|objects --n N [--warmup W] [--frames F]\n"
                 "  (N and F above 0, W and F even)\n");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) return 2;
  const std::string& kind = options.kind;
  const size_t n = options.n;
  const size_t last = options.warmup + options.frames;
  const auto due = static_cast<float>((static_cast<double>(last) + 0.5) * kStep);

  World world;
  std::vector<Ref<FigureTicker>> tickers;
  FigureTarget* target = nullptr;
  FigureSpawner* spawner = nullptr;
  if (kind == "nodes") {
    for (size_t i = 0; i < n; ++i) tickers.emplace_back(world.CreateObject("ticker").AddComponent<FigureTicker>());
  } else if (kind == "timers" || kind == "routines") {
    target = world.CreateObject("target").AddComponent<FigureTarget>();
    for (size_t i = 0; i < n; ++i) {
      if (kind == "timers") target->Invoke("Tick", due);
      else target->StartRoutine(target->Wait(due));
    }
  } else if (kind == "objects") {
    spawner = world.CreateObject("spawner").AddComponent<FigureSpawner>();
    spawner->count = n;
  } else {
    std::fprintf(stderr, "engine_figures: unknown case '%s'\n", kind.c_str());
    return 2;
  }

  // Frame i runs as durations[i]; the timers' and routines' frame `last` is the one they
  // all run in.
  const size_t total = target != nullptr ? last + 1 : last;
  std::vector<double> durations;
  durations.reserve(total);
  for (size_t frame = 0; frame < total && failure.empty(); ++frame) {
    const auto start = std::chrono::steady_clock::now();
    world.Step(kStep);
    const auto end = std::chrono::steady_clock::now();
    durations.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    if (target != nullptr && frame < last && target->fired != 0)
      Fail(std::to_string(target->fired) + " fired early, in frame " + std::to_string(frame));
  }
  if (failure.empty()) {
    const std::vector<double> measured(durations.begin() + static_cast<std::ptrdiff_t>(options.warmup),
                                       durations.begin() + static_cast<std::ptrdiff_t>(last));
    char figures[128];
    if (kind == "nodes") {
      CheckSums(tickers, n, static_cast<double>(last) * kStep);
      std::snprintf(figures, sizeof figures, "frame_us=%.2f", Median(measured));
    } else if (target != nullptr) {
      if (static_cast<size_t>(target->fired) != n) Fail(std::to_string(target->fired) + " of " + std::to_string(n) + " fired");
      std::snprintf(figures, sizeof figures, "frame_us=%.2f fire_us=%.2f", Median(measured), durations[last]);
    } else {
      if (!spawner->gameObject().children().empty()) Fail("objects left after the last cycle");
      std::vector<double> cycles;
      for (size_t i = 0; i + 1 < measured.size(); i += 2) cycles.push_back(measured[i] + measured[i + 1]);
      std::snprintf(figures, sizeof figures, "cycle_us=%.2f", Median(cycles));
    }
    if (failure.empty()) {
      std::printf("figures case=%s n=%zu %s\n", kind.c_str(), n, figures);
      return 0;
    }
  }
  std::printf("figures error: case %s n=%zu: %s\n", kind.c_str(), n, failure.c_str());
  return 1;
}
