// What any dynamically linked C++ program pays to start and end: the floor
// that bench/startup-compare puts the tool's own start-up against. Built
// with the tool's flags.
#include <iostream>

int main() {
  std::cout << "hello, world\n";
  return 0;
}
