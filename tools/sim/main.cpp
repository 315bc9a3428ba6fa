// dorvane-sim: runs the phone-system simulator for a demo or a manual test.
#include <cstdio>

int main() {
  std::puts("dorvane-sim: the simulator's server side is being built; nothing to run yet.");
  return 0;
}
