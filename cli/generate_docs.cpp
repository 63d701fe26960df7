// Writes a man page or the bash completion at build time, from the same table that
// the program's --help reads:
//   generate_docs man-zh FILE
//   generate_docs man-en FILE CATALOGUE_FOLDER   (the English catalogue just built)
//   generate_docs completion FILE
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "cli/help_text.h"
#include "cli/translation.h"

int main(int argc, char** argv) {
  const std::string_view what = argc > 1 ? argv[1] : "";
  const int expected = what == "man-en" ? 4 : 3;
  if (argc != expected) {
    std::cerr << "usage: generate_docs man-zh|man-en|completion FILE [CATALOGUE_FOLDER]\n";
    return 2;
  }
  std::string text;
  if (what == "man-zh" || what == "man-en") {
    if (what == "man-en") bj::cli::UseLanguage(bj::cli::Language::kEnglish, argv[3]);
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
