// Physics benchmarks on a town-sized scene: 1,000 static trigger boxes spread over
// 400 x 400 m, and 100 things moving through them every step (rigid bodies, or character
// controllers moved by game code), plus 200 ray casts across the town; and whole frames of
// towns of 1,000 and 10,000 props (the second's frame should cost hardly more).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/Runtime.h"
#include "platform/scene/Registration.h"

using namespace platform;

namespace {

constexpr float kStep = 0.02f;
constexpr float kHalfTown = 200.0f;

// Something for the trigger events to reach, as game components would be.
class BenchTriggerTally final : public Component {
  GAME_COMPONENT(BenchTriggerTally)
  int events = 0;
  void OnTriggerEnter(Collider&) override { ++events; }
  void OnTriggerStay(Collider&) override { ++events; }
  void OnTriggerExit(Collider&) override { ++events; }
};
GAME_REGISTER(BenchTriggerTally) {}

void BuildTriggers(World& world, std::mt19937& rng, int count) {
  std::uniform_real_distribution<float> place(-kHalfTown, kHalfTown), size(3.0f, 8.0f), turn(0.0f, 360.0f);
  for (int i = 0; i < count; ++i) {
    GameObject& o = world.CreateObject("zone");
    o.SetPosition({place(rng), 1.5f, place(rng)});
    o.SetEulerAngles({0, turn(rng), 0});
    auto* box = o.AddComponent<BoxCollider>();
    box->size = {size(rng), 3.0f, size(rng)};
    box->isTrigger = true;
    o.AddComponent<BenchTriggerTally>();
  }
}

Vec3 RandomVelocity(std::mt19937& rng) {
  std::uniform_real_distribution<float> speed(3.0f, 8.0f), heading(0.0f, 2.0f * kPi);
  float a = heading(rng), s = speed(rng);
  return {std::cos(a) * s, 0, std::sin(a) * s};
}

// Keeps a mover inside the town by turning it back at the edges.
Vec3 Bounce(Vec3 position, Vec3 velocity) {
  if (std::fabs(position.x) > kHalfTown && position.x * velocity.x > 0) velocity.x = -velocity.x;
  if (std::fabs(position.z) > kHalfTown && position.z * velocity.z > 0) velocity.z = -velocity.z;
  return velocity;
}

void BM_PhysicsStep_1000Triggers_100Bodies(benchmark::State& state) {
  World world;
  std::mt19937 rng(42);
  BuildTriggers(world, rng, 1000);
  std::uniform_real_distribution<float> place(-kHalfTown, kHalfTown);
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 100; ++i) {
    GameObject& o = world.CreateObject("body");
    o.SetPosition({place(rng), 1.0f, place(rng)});
    o.AddComponent<SphereCollider>();
    o.AddComponent<BenchTriggerTally>();
    auto* rb = o.AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->velocity = RandomVelocity(rng);
    bodies.push_back(rb);
  }
  PhysicsWorld& physics = world.physics();
  for (int i = 0; i < 50; ++i) physics.Step(kStep);  // settle caches
  for (auto _ : state) {
    physics.Step(kStep);
    for (Rigidbody* rb : bodies) rb->velocity = Bounce(rb->gameObject().position(), rb->velocity);
  }
  state.counters["pairs"] = static_cast<double>(physics.triggerPairCount());
}
BENCHMARK(BM_PhysicsStep_1000Triggers_100Bodies)->Unit(benchmark::kMicrosecond);

// One step of 100 controllers: each Move (game code's Update), then the physics step.
void BM_PhysicsStep_1000Triggers_100Controllers(benchmark::State& state) {
  World world;
  std::mt19937 rng(43);
  BuildTriggers(world, rng, 1000);
  std::uniform_real_distribution<float> place(-kHalfTown, kHalfTown);
  struct Walker {
    CharacterController* cc;
    Vec3 velocity;
  };
  std::vector<Walker> walkers;
  for (int i = 0; i < 100; ++i) {
    GameObject& o = world.CreateObject("walker");
    o.SetPosition({place(rng), 1.0f, place(rng)});
    o.AddComponent<BenchTriggerTally>();
    walkers.push_back({o.AddComponent<CharacterController>(), RandomVelocity(rng)});
  }
  PhysicsWorld& physics = world.physics();
  physics.Step(kStep);
  for (auto _ : state) {
    for (Walker& w : walkers) {
      w.velocity = Bounce(w.cc->gameObject().position(), w.velocity);
      w.cc->Move(w.velocity * kStep + Vec3{0, -0.02f, 0});
    }
    physics.Step(kStep);
  }
  state.counters["pairs"] = static_cast<double>(physics.triggerPairCount());
}
BENCHMARK(BM_PhysicsStep_1000Triggers_100Controllers)->Unit(benchmark::kMicrosecond);

// 200 horizontal rays of up to 150 m through 1,000 solid boxes.
void BM_Raycast_1000Boxes_200Rays(benchmark::State& state) {
  World world;
  std::mt19937 rng(44);
  std::uniform_real_distribution<float> place(-kHalfTown, kHalfTown), size(3.0f, 8.0f), turn(0.0f, 360.0f);
  for (int i = 0; i < 1000; ++i) {
    GameObject& o = world.CreateObject("house");
    o.SetPosition({place(rng), 2.0f, place(rng)});
    o.SetEulerAngles({0, turn(rng), 0});
    o.AddComponent<BoxCollider>()->size = {size(rng), 4.0f, size(rng)};
  }
  struct Ray {
    Vec3 origin, direction;
  };
  std::vector<Ray> rays;
  for (int i = 0; i < 200; ++i) rays.push_back({{place(rng), 1.0f, place(rng)}, RandomVelocity(rng).Normalized()});
  PhysicsWorld& physics = world.physics();
  physics.Step(kStep);
  int hits = 0;
  for (auto _ : state) {
    for (const Ray& r : rays) hits += physics.Raycast(r.origin, r.direction, 150.0f).has_value() ? 1 : 0;
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.size()));
}
BENCHMARK(BM_Raycast_1000Boxes_200Rays)->Unit(benchmark::kMicrosecond);

// Whole frames (one physics step each) of a town whose props stand still: 100 bodies
// moving through a 400 x 400 m district of 1,000 props (houses, fences, trigger zones, in
// blocks of 8 under a block object, as scene data groups them), and `count - 1000` more
// props in the rest of a town that grows with them. The district and the bodies are the
// same in every run, so the bodies meet the same props: the frame of the 10,000-prop town
// should cost no more than that of the 1,000-prop one, for standing still must be free.
void AddPropBlocks(World& world, std::mt19937& rng, int count, float half, float keepOut) {
  std::uniform_real_distribution<float> place(-half, half), size(3.0f, 8.0f), turn(0.0f, 360.0f);
  std::uniform_real_distribution<float> near(-20.0f, 20.0f);
  for (int i = 0; i < count;) {
    Vec3 at{place(rng), 0, place(rng)};
    if (std::fabs(at.x) < keepOut && std::fabs(at.z) < keepOut) continue;
    GameObject& block = world.CreateObject("block");
    block.SetPosition(at);
    for (int k = 0; k < 8 && i < count; ++k, ++i) {
      GameObject& o = world.CreateObject("prop", &block);
      o.SetLocalPosition({near(rng), 1.5f, near(rng)});
      o.SetLocalEulerAngles({0, turn(rng), 0});
      auto* box = o.AddComponent<BoxCollider>();
      box->size = {size(rng), 3.0f, size(rng)};
      box->isTrigger = i % 2 == 0;
      if (box->isTrigger) o.AddComponent<BenchTriggerTally>();
    }
  }
}

void BM_PhysicsFrame_StaticProps(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  World world;
  std::mt19937 districtRng(45), bodyRng(46), townRng(47);
  AddPropBlocks(world, districtRng, 1000, kHalfTown, 0);
  const float half = kHalfTown * std::sqrt(static_cast<float>(count) / 1000.0f);
  AddPropBlocks(world, townRng, count - 1000, half, kHalfTown + 60.0f);
  std::uniform_real_distribution<float> middle(-kHalfTown, kHalfTown);
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 100; ++i) {
    GameObject& o = world.CreateObject("body");
    o.SetPosition({middle(bodyRng), 1.0f, middle(bodyRng)});
    o.AddComponent<SphereCollider>();
    o.AddComponent<BenchTriggerTally>();
    auto* rb = o.AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->velocity = RandomVelocity(bodyRng);
    bodies.push_back(rb);
  }
  const double frame = static_cast<double>(Time::fixedDeltaTime());
  for (int i = 0; i < 50; ++i) world.Step(frame);  // settle caches
  for (auto _ : state) {
    world.Step(frame);
    for (Rigidbody* rb : bodies) rb->velocity = Bounce(rb->gameObject().position(), rb->velocity);
  }
  state.counters["pairs"] = static_cast<double>(world.physics().triggerPairCount());
}
BENCHMARK(BM_PhysicsFrame_StaticProps)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
