// Runtime benchmarks: per-component Update dispatch against a hand-written loop, timed
// calls with 100,000 pending, and routine start and resume.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/Runtime.h"
#include "platform/scene/Registration.h"

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The same small piece of work for both loops: move a point, bounce at the walls.
struct Mover {
  Vec3 position{0, 0, 0};
  Vec3 velocity{1.5f, 0.0f, -0.5f};
  void Step(float dt) {
    position += velocity * dt;
    if (position.x > 50.0f || position.x < -50.0f) velocity.x = -velocity.x;
    if (position.z > 50.0f || position.z < -50.0f) velocity.z = -velocity.z;
  }
};

class BenchMover final : public Component {
  GAME_COMPONENT(BenchMover)
  Mover mover;
  int ticks = 0;
  void Update() override { mover.Step(Time::deltaTime()); }
  void Tick() { ++ticks; }
  Routine EveryFrame() {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
  Routine Once() {
    ++ticks;
    co_await WaitSeconds{1000.0f};
  }
};
GAME_REGISTER(BenchMover) { type.Op("Tick", &BenchMover::Tick); }

void BM_UpdateDispatch_Components(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  World world;
  for (size_t i = 0; i < count; ++i) world.CreateObject("m").AddComponent<BenchMover>();
  world.Step(kFrame);  // Start
  for (auto _ : state) world.Step(kFrame);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateDispatch_Components)->Arg(0)->Arg(10000);

// The hand-written loop: the same work on the same number of separately allocated objects,
// called directly.
void BM_UpdateDispatch_HandLoop(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  std::vector<std::unique_ptr<Mover>> movers;
  for (size_t i = 0; i < count; ++i) movers.push_back(std::make_unique<Mover>());
  float dt = static_cast<float>(kFrame);
  for (auto _ : state) {
    for (auto& m : movers) m->Step(dt);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateDispatch_HandLoop)->Arg(10000);

// The hand-written loop over the very same components: direct (inlined) calls of their
// Update, no flags, no guard. The gap to BM_UpdateDispatch_Components is the cost of the
// runtime's dispatch alone.
void BM_UpdateDispatch_HandLoopSameComponents(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  World world;
  std::vector<BenchMover*> movers;
  for (size_t i = 0; i < count; ++i) movers.push_back(world.CreateObject("m").AddComponent<BenchMover>());
  world.Step(kFrame);
  for (auto _ : state) {
    for (BenchMover* m : movers) m->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateDispatch_HandLoopSameComponents)->Arg(10000);

// Scheduling one more call while 100,000 are pending.
void BM_TimedCall_Schedule(benchmark::State& state) {
  World world;
  auto* c = world.CreateObject("t").AddComponent<BenchMover>();
  const OperationInfo* op = c->Type().FindOp("Tick");
  CallScheduler scheduler;
  for (int i = 0; i < 100000; ++i) scheduler.Schedule(*c, *op, 10.0 + i * 1e-3);
  double due = 5.0;
  for (auto _ : state) {
    scheduler.Schedule(*c, *op, due);
    due += 1e-6;
    if (scheduler.PendingCount() > 200000) {
      state.PauseTiming();
      scheduler.Clear();
      for (int i = 0; i < 100000; ++i) scheduler.Schedule(*c, *op, 10.0 + i * 1e-3);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimedCall_Schedule);

// Firing: 100,000 pending calls, all run by frames of the world; time per call fired.
void BM_TimedCall_Fire(benchmark::State& state) {
  World world;
  auto* c = world.CreateObject("t").AddComponent<BenchMover>();
  world.Step(kFrame);
  int fired = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 100000; ++i) c->Invoke("Tick", static_cast<float>(i % 600) * 0.01f);
    c->ticks = 0;
    state.ResumeTiming();
    while (c->ticks < 100000) world.Step(kFrame);
    fired += c->ticks;
  }
  state.SetItemsProcessed(fired);
}
BENCHMARK(BM_TimedCall_Fire)->Unit(benchmark::kMillisecond);

// Starting a routine (runs to its first wait).
void BM_Routine_Start(benchmark::State& state) {
  World world;
  auto* c = world.CreateObject("r").AddComponent<BenchMover>();
  int started = 0;
  for (auto _ : state) {
    c->StartRoutine(c->Once());
    if (++started == 10000) {
      state.PauseTiming();
      c->StopAllRoutines();
      world.Step(kFrame);
      started = 0;
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Routine_Start);

// Resuming: 10,000 routines that wait one frame at a time; time per resume.
void BM_Routine_Resume(benchmark::State& state) {
  World world;
  std::vector<BenchMover*> owners;
  for (int i = 0; i < 100; ++i) owners.push_back(world.CreateObject("r").AddComponent<BenchMover>());
  for (int i = 0; i < 10000; ++i) owners[static_cast<size_t>(i % 100)]->StartRoutine(owners[static_cast<size_t>(i % 100)]->EveryFrame());
  world.Step(kFrame);
  for (auto _ : state) world.Step(kFrame);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Routine_Resume);

}  // namespace
