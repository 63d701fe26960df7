#include <cstdio>

int main() {
  std::puts("batchjpeg: the window is not there yet; everything else is built.");
  return 0;
}
