// The three readings of the option table: the --help text, the man page and the bash
// completion. All three are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace bj::cli {

std::string HelpText();
// A man(7) page of section 1 for the given version.
std::string ManPage(std::string_view version);
// A bash completion script: options after "-", folders after -o, files otherwise.
std::string BashCompletion();

}  // namespace bj::cli
