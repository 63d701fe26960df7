/*
 * Builds the help text, the man page and the bash completion script from the option table and the
 * help sections. HelpText and ManPage translate each paragraph with Tr, lay it out and send the
 * finished text through TerminalText once, at the end. The helpers therefore work before that
 * step, on text where a Chinese character takes two bytes or more, and walk it with CharStep so
 * that a trailing byte is not mistaken for ASCII. BashCompletion uses just the names and value
 * kinds of the options, so it needs neither step.
 */
#include "cli/help_text.h"

#include "cli/option_table.h"
#include "cli/terminal_text.h"
#include "cli/translation.h"
#include "platform/text.h"

namespace bj::cli {

namespace {

constexpr std::string_view kUsage = TrMark("用法：batchjpeg-cli [选项] PATH...");

// Two leading spaces mark a paragraph whose lines and columns must stay as written. HelpText tests
// the source paragraph but RoffParagraphs the translated one, so a translation has to keep the two
// spaces.
bool IsVerbatim(std::string_view paragraph) { return paragraph.starts_with("  "); }

// "-q, --quality N" or "    --in-place".
std::string OptionHeading(const OptionSpec& option) {
  // Without a short name, four spaces take the place of "-q, ", so that the long names line up.
  std::string heading =
      option.shortName != '\0' ? std::string("-") + option.shortName + ", " : std::string("    ");
  heading += "--" + std::string(option.longName);
  if (option.value != ValueKind::kNone) heading += " " + std::string(option.valueName);
  return heading;
}

// Empty lines get no indent, which avoids trailing blanks, and the last line also ends in a
// newline: "a\nb" with two spaces becomes "  a\n  b\n".
void AppendIndented(std::string& out, std::string_view paragraph, std::string_view indent) {
  std::size_t start = 0;
  while (start <= paragraph.size()) {
    // On the last line end is npos; the huge length passed to substr is then cut to what remains.
    const auto end = paragraph.find('\n', start);
    const auto line = paragraph.substr(start, end - start);
    if (!line.empty()) out.append(indent).append(line);
    out += '\n';
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

// Text for roff: a backslash is \e, a minus is \- (so options copy as typed), a line
// that would begin with a control character is guarded, and each Chinese character may
// end a line (\:), which roff does not know by itself; not in the one line that names
// the page, which the manual's index (whatis, apropos) takes as it is written.
enum class ChineseBreaks { kAllowed, kNone };
std::string Roff(std::string_view text, ChineseBreaks breaks = ChineseBreaks::kAllowed) {
  std::string out;
  bool lineStart = true;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t step = CharStep(text, pos);
    const char c = text[pos];
    // The \& prints nothing but keeps roff from reading the line as a request: ".jpg" at a line
    // start becomes "\&.jpg".
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    lineStart = c == '\n';
    if (step == 2) {
      out.append(text.substr(pos, 2));
      // A second byte 0x30-0x39 opens a four-byte character: no break inside it.
      if (breaks == ChineseBreaks::kAllowed && (text[pos + 1] < '0' || text[pos + 1] > '9')) {
        // In GB18030 the second half of a four-byte character also ends in 0x30-0x39, so no break
        // follows such a character either.
        out += "\\:";
      }
    } else if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
    pos += step;
  }
  return out;
}

// A paragraph's lines joined for filling: a line break after a Chinese character goes,
// since roff would make it a space that Chinese text does not have.
std::string JoinedLines(std::string_view paragraph) {
  std::string joined;
  std::size_t lastStep = 1;
  for (std::size_t pos = 0; pos < paragraph.size();) {
    const std::size_t step = CharStep(paragraph, pos);
    // Only the character before the break counts. "独立的\n工作进程" is joined, while "Slurm\n作业数组" keeps
    // its newline, which roff fills as a space.
    if (paragraph[pos] != '\n' || lastStep == 1) joined.append(paragraph.substr(pos, step));
    lastStep = step;
    pos += step;
  }
  return joined;
}

std::string RoffParagraphs(std::span<const std::string_view> paragraphs) {
  std::string out;
  for (const std::string_view written : paragraphs) {
    const Text paragraph = Tr(written);
    if (IsVerbatim(paragraph)) {
      out += ".PP\n.nf\n" + Roff(paragraph) + "\n.fi\n";
    } else {
      // Joining has to come before Roff: the \: that Roff puts after a Chinese character would
      // stand before the newline and make it look like one that follows ASCII.
      out += ".PP\n" + Roff(JoinedLines(paragraph)) + "\n";
    }
  }
  return out;
}

// The options of one value kind as a bash case pattern; kFolder gives "-o|--output". The result is
// empty when no option has that kind.
std::string ValueWords(ValueKind kind) {
  std::string words;
  for (const OptionSpec& option : OptionTable()) {
    if (option.value != kind) continue;
    if (!words.empty()) words += '|';
    if (option.shortName != '\0') words += std::string("-") + option.shortName + "|";
    words += "--" + std::string(option.longName);
  }
  return words;
}

}  // namespace

std::string HelpText() {
  std::string text = Tr(kUsage) + "\n" + Tr(ProgramSummary()) + "\n";
  for (const std::string_view paragraph : ProgramDescription()) {
    text += "\n";
    AppendIndented(text, Tr(paragraph), "");
  }
  text += "\n" + Tr("选项：") + "\n";
  constexpr std::size_t kColumn = 24;
  for (const OptionSpec& option : OptionTable()) {
    std::string heading = "  " + OptionHeading(option);
    // "  -q, --quality N" has 17 characters and gets 7 spaces. "  -S, --target-size SIZE" already
    // has 24, so it gets two spaces and its help begins further right.
    heading += heading.size() < kColumn ? std::string(kColumn - heading.size(), ' ') : "  ";
    text += heading + Tr(option.help) + "\n";
  }
  for (const HelpSection& section : HelpSections()) {
    text += "\n" + Tr("%1：", {Tr(section.title)}) + "\n";
    for (const std::string_view paragraph : section.paragraphs) {
      AppendIndented(text, Tr(paragraph), IsVerbatim(paragraph) ? "" : "  ");
    }
  }
  return TerminalText(text);
}

// Table and section text goes through Roff piece by piece, while requests and font changes are
// added outside it, because Roff would turn their backslashes into \e.
std::string ManPage(std::string_view version) {
  std::string page =
      ".TH BATCHJPEG\\-CLI 1 \"\" \"batchjpeg " + std::string(version) + "\" \"User Commands\"\n";
  // Chinese lines have no spaces to stretch: justified text would tear them apart.
  page += ".ad l\n.nh\n";
  page += ".SH " + Tr("名称") + "\nbatchjpeg\\-cli \\- " +
          Roff(Tr(ProgramSummary()), ChineseBreaks::kNone) + "\n";
  page += ".SH " + Tr("概要") + "\n.B batchjpeg\\-cli\n[\\fI" + Tr("选项") + "\\fR] \\fIPATH\\fR...\n";
  page += ".SH " + Tr("描述") + "\n" + RoffParagraphs(ProgramDescription());
  page += ".SH " + Tr("选项") + "\n";
  for (const OptionSpec& option : OptionTable()) {
    // The line after .TP is the tag and the next one its indented text. The tag for quality comes
    // out as \fB\-q\fR, \fB\-\-quality\fR \fIN\fR.
    page += ".TP\n\\fB";
    if (option.shortName != '\0') page += std::string("\\-") + option.shortName + "\\fR, \\fB";
    page += "\\-\\-" + Roff(option.longName) + "\\fR";
    if (option.value != ValueKind::kNone) page += " \\fI" + Roff(option.valueName) + "\\fR";
    page += "\n" + Roff(Tr(option.help)) + "\n";
  }
  for (const HelpSection& section : HelpSections()) {
    page += ".SH " + Roff(Tr(section.title)) + "\n" + RoffParagraphs(section.paragraphs);
  }
  return TerminalText(page);
}

std::string BashCompletion() {
  std::string options;
  for (const OptionSpec& option : OptionTable()) {
    if (option.shortName != '\0') options += std::string("-") + option.shortName + " ";
    options += "--" + std::string(option.longName) + " ";
  }
  // Drops the space after the last name; this relies on the table not being empty.
  options.pop_back();
  // Options whose value cannot be completed: the script returns with an empty COMPREPLY after
  // them, instead of offering file names. The number options start the pattern, so at least one
  // must exist; the other kinds are added only when they have words, which avoids an empty
  // alternative.
  std::string valued = ValueWords(ValueKind::kNumber);
  for (const ValueKind kind : {ValueKind::kShard, ValueKind::kSize}) {
    const std::string words = ValueWords(kind);
    if (!words.empty()) valued += "|" + words;
  }
  return "# bash completion for batchjpeg-cli, generated from its option table\n"
         "_batchjpeg_cli() {\n"
         "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
         "  COMPREPLY=()\n"
         "  case \"$prev\" in\n"
         "    " +
         ValueWords(ValueKind::kFolder) +
         ")\n"
         "      mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n"
         "      return ;;\n"
         "    " +
         valued +
         ")\n"
         "      return ;;\n"
         "  esac\n"
         "  if [[ \"$cur\" == -* ]]; then\n"
         "    mapfile -t COMPREPLY < <(compgen -W \"" +
         options +
         "\" -- \"$cur\")\n"
         "    return\n"
         "  fi\n"
         "  mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
         "}\n"
         "complete -o filenames -F _batchjpeg_cli batchjpeg-cli\n";
}

}  // namespace bj::cli
