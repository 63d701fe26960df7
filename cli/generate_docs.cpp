// Writes the man page or the bash completion at build time, from the same table that
// the program's --help reads: generate_docs man|completion FILE
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "cli/help_text.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: generate_docs man|completion FILE\n";
    return 2;
  }
  const std::string_view what = argv[1];
  std::string text;
  if (what == "man") {
    text = bj::cli::ManPage(BATCHJPEG_VERSION);
  } else if (what == "completion") {
    text = bj::cli::BashCompletion();
  } else {
    std::cerr << "generate_docs: unknown document " << what << "\n";
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return out ? 0 : 1;
}
