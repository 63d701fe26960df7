/* Opens the shared library named on its command line as the program opens a decoder on
 * first use, then exits; with no argument it opens nothing. Written in C, so that no
 * C++ run time is loaded before the library, as in the worker, whose own is linked in.
 *
 * usage: bench_open_library [soname] */
#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc < 2) return 0;
  if (dlopen(argv[1], RTLD_NOW | RTLD_LOCAL) == NULL) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  return 0;
}
