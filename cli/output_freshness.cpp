/*
 * Compares the two files by their stat records alone, without reading their contents; a check that
 * fails answers false.
 */
#include "cli/output_freshness.h"

#include <sys/stat.h>

namespace bj::cli {

bool OutputIsUpToDate(const std::string& source, const std::string& output, bool datesKept) {
  struct stat sourceStat {};
  struct stat outputStat {};
  if (::stat(source.c_str(), &sourceStat) != 0 || ::stat(output.c_str(), &outputStat) != 0) {
    return false;
  }
  if (!S_ISREG(outputStat.st_mode)) return false;
  // The same device and inode mean one file under two names, through a link or another spelling of
  // the path.
  if (sourceStat.st_dev == outputStat.st_dev && sourceStat.st_ino == outputStat.st_ino) {
    return false;
  }
  const timespec& made = outputStat.st_mtim;
  const timespec& changed = sourceStat.st_mtim;
  if (datesKept) return made.tv_sec >= changed.tv_sec;
  return made.tv_sec > changed.tv_sec ||
         (made.tv_sec == changed.tv_sec && made.tv_nsec > changed.tv_nsec);
}

}  // namespace bj::cli
