#include <cstdio>

#include "platform/Runtime.h"

int main() {
  platform::World world;
  world.Step(1.0 / 60);
  std::puts("ok");
  return 0;
}
