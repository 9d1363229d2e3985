// Fuzzes the scripted input file as the game reads it: parsed, then fed frame by frame into
// the input state (touches to a sink that places them on a window, as the session does).
// A script that parses plays to its end: no event is left unfed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/Input.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::DebugLog::Get().SetCapacity(64);
  platform::DebugLog::Get().Clear();
  platform::Input::Reset();
  platform::InputScript script;
  if (platform::InputScript::Parse(text, "fuzz.txt", script)) return 0;
  if (script.events().empty()) return 0;
  const double last = script.events().back().time;
  // Events come in time order, each at a time that can be reached.
  double previous = 0;
  for (const auto& e : script.events()) {
    if (!(e.time >= previous) || !std::isfinite(e.time)) std::abort();
    previous = e.time;
  }
  const auto touch = [](const platform::InputScript::Event& e) {
    const auto [fx, fy] = e.WindowFractions(1280.0f, 720.0f);
    if (!std::isfinite(fx) || !std::isfinite(fy)) std::abort();
  };
  // A few frames over the script's span, then one at its last time.
  constexpr int kFrames = 8;
  for (int i = 1; i <= kFrames; ++i) {
    script.FeedUntil(last * i / kFrames, touch);
    for (const auto& click : platform::Input::BeginFrame()) (void)click;
    for (const auto& e : script.events()) {
      if (e.kind == platform::InputScript::Event::Kind::Axis) (void)platform::Input::GetAxis(e.name);
    }
  }
  if (!script.Finished()) std::abort();
  return 0;
}
