// batchjpeg-cli: the batch of the window, from a terminal, a script or a cluster.
#include <clocale>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "cli/batch_plan.h"
#include "cli/batch_run.h"
#include "cli/command_line.h"
#include "cli/help_text.h"
#include "cli/interrupt_signal.h"
#include "cli/job_choices.h"
#include "cli/preflight.h"
#include "cli/shard.h"
#include "cli/terminal_text.h"
#include "cli/translation.h"
#include "platform/file_names.h"
#include "platform/settings_path.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void PrintToStandardError(const bj::Text& message) {
  const std::string line = "batchjpeg-cli: " + bj::cli::TerminalText(message) + "\n";
  std::fputs(line.c_str(), stderr);
}

int ExitWithUsage(const bj::Text& message) {
  PrintToStandardError(message + bj::cli::Tr("（batchjpeg-cli --help 查看用法）"));
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace bj::cli;
  // Caught before anything starts, so that no Ctrl-C or SIGTERM can end the run half way.
  InterruptSignal interrupts;
  // Folders are listed in the user's collation, as ls and the window list them.
  std::setlocale(LC_COLLATE, "");
  std::setlocale(LC_CTYPE, "");
  UseLanguage(UserLanguage(), CatalogueFolder());
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto parsed = ParseCommandLine(arguments);
  if (const auto* error = std::get_if<bj::cli::UsageError>(&parsed)) {
    return ExitWithUsage(error->message);
  }
  const CommandLine& line = std::get<CommandLine>(parsed);
  if (line.help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (line.version) {
    std::printf("batchjpeg-cli %s\n", BATCHJPEG_VERSION);
    return 0;
  }
  const auto shard = SelectShard(line, ProcessEnvironment());
  if (const auto* error = std::get_if<bj::cli::UsageError>(&shard)) {
    return ExitWithUsage(error->message);
  }
  const auto job = ChooseJob(line, bj::SettingsFilePath());
  if (const auto* error = std::get_if<SettingsFileError>(&job)) {
    PrintToStandardError(error->message);
    return kExitUsage;
  }
  const JobChoices& chosen = std::get<JobChoices>(job);
  if (!chosen.notice.empty()) PrintToStandardError(chosen.notice);
  RunChoices choices;
  choices.settings = chosen.settings;
  choices.threadCount = chosen.threadCount;
  choices.json = line.json;
  choices.dryRun = line.dryRun;
  const BatchPlan plan =
      MakePlan(line, std::get<std::optional<ShardRequest>>(shard), choices.settings.keepDates);
  // Nothing failed there, so the exit status stays 0; but a folder given in vain is said.
  for (const std::string& folder : plan.foldersWithoutPictures) {
    PrintToStandardError(Tr("%1：没有找到图片", {bj::ReadableFileName(folder)}));
  }
  // Only --in-place may write over a source, whichever way the output folder is spelt.
  if (!line.inPlace && ReplacesItsSources(plan, choices.settings)) {
    PrintToStandardError(
        Tr("输出会覆盖原图：输出目录就是图片所在的目录。要覆盖原图，请用 --in-place"));
    return kExitUsage;
  }
  // Said once, before any worker starts, rather than by every file of the run.
  if (!line.dryRun) {
    const std::vector<bj::Text> unwritable = UnwritableOutputFolders(plan);
    for (const bj::Text& folder : unwritable) PrintToStandardError(Tr("无法写入保存目录：%1", {folder}));
    if (!unwritable.empty()) return kExitFailed;
  }
  return RunPlan(plan, choices, interrupts);
}
