// Vashtorin: the worker that converts one picture for the main program.
#include "worker/worker_run.h"

int main(int argc, char** argv) { return bj::worker::RunWorker(argc, argv); }
