// Fuzzes the scripted input file as the game reads it: parsed, then fed frame by frame into
// the input state (touches to a sink that places them on a window, as the session does; an
// object waited for shows one frame after the script first waits for it). A script that
// parses plays to its end: no event is left unfed.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Input.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Event = platform::InputScript::Event;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::DebugLog::Get().SetCapacity(64);
  platform::DebugLog::Get().Clear();
  platform::Input::Reset();
  platform::InputScript script;
  if (platform::InputScript::Parse(text, "fuzz.txt", script)) return 0;
  if (script.events().empty()) return 0;
  // Events come in time order, each at a time that can be reached.
  double previous = 0;
  size_t waits = 0;
  for (const Event& e : script.events()) {
    if (!(e.time >= previous) || !std::isfinite(e.time)) std::abort();
    previous = e.time;
    if (e.kind == Event::Kind::Wait) ++waits;
  }
  const auto touch = [](const Event& e) {
    const auto [fx, fy] = e.WindowFractions(1280.0f, 720.0f);
    if (!std::isfinite(fx) || !std::isfinite(fy)) std::abort();
  };
  std::set<std::string, std::less<>> waitedFor;
  const auto shown = [&waitedFor](std::string_view id) { return !waitedFor.emplace(id).second; };
  // Frames over the script's span; each wait holds the script for a frame and so moves the
  // rest of it by at most two frames.
  constexpr size_t kFrames = 8;
  const double frame = std::max(previous / kFrames, 1.0 / 60.0);
  for (size_t i = 1; i <= kFrames + 2 * waits + 1; ++i) {
    script.FeedUntil(static_cast<double>(i) * frame, touch, shown);
    for (const auto& click : platform::Input::BeginFrame()) (void)click;
  }
  if (!script.Finished()) std::abort();
  return 0;
}
