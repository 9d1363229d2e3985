// Scene loading against the shape of the hierarchy: N objects in one chain (each the
// parent of the next) and N objects side by side, read from text, built, put in place and
// woken. Both should grow linearly with N; a step walked per ancestor would make the chain
// grow with the square of its depth. The limits are raised so that the chain may go past
// the depth content is allowed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/Runtime.h"
#include "platform/scene/SceneLoader.h"

using namespace platform;

namespace {

std::string SceneText(int count, bool chain) {
  std::string text = "[[node]]\nid = \"n0\"\n";
  for (int i = 1; i < count; ++i) {
    text += "[[node]]\nid = \"n" + std::to_string(i) + "\"\n";
    if (chain) text += "parent = \"n" + std::to_string(i - 1) + "\"\n";
  }
  return text;
}

void LoadScene(benchmark::State& state, bool chain) {
  const int count = static_cast<int>(state.range(0));
  const std::string text = SceneText(count, chain);
  World world;
  SceneLibrary library(world, GAME_SOURCE_CONTENT_DIR);
  ContentLimits limits;
  limits.fileBytes = limits.loadBytes = size_t{64} << 20;
  limits.listItems = limits.objects = static_cast<size_t>(count);
  limits.depth = count;
  library.SetLimits(limits);
  for (auto _ : state) {
    std::unique_ptr<SceneStager> stager = library.BeginFromText("Bench", text, "scenes/Bench.toml");
    while (!stager->Step()) {
    }
    if (stager->Failed()) {
      state.SkipWithError(stager->Errors().front().Text().c_str());
      break;
    }
    world.ReplaceScene(stager->TakeResult());
  }
  state.SetComplexityN(count);
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_SceneLoad_Chain(benchmark::State& state) { LoadScene(state, true); }
BENCHMARK(BM_SceneLoad_Chain)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_SceneLoad_Flat(benchmark::State& state) { LoadScene(state, false); }
BENCHMARK(BM_SceneLoad_Flat)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
