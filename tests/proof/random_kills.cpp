/*
 * Starts a program again and again, kills it after a random pause and counts the kills that met it
 * at work. QuickestRunMicroseconds gives a first length; the constructor adds a fifth, and KillOne
 * draws its pause from that span, then widens or narrows it by how the run ended. More reads the
 * counters KillOne raises, so a test loops over KillOne while More is true.
 */
#include "proof/random_kills.h"

#include <dirent.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace kestrel::test {

namespace {

long long MicrosecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now() - start)
      .count();
}

// Without /proc a kill that ended the run is taken as landed mid-run.
bool ProcessFilesVisible() {
  DIR* d = ::opendir("/proc/self/fd");
  if (d == nullptr) return false;
  ::closedir(d);
  return true;
}

}  // namespace

long long QuickestRunMicroseconds(const Launch& launch, int runs,
                                  const std::function<void()>& before) {
  long long quickest = 0;
  for (int i = 0; i < runs; ++i) {
    // Laid before the clock starts, so the preparation is not part of the measured time.
    before();
    auto started = std::chrono::steady_clock::now();
    int code = Wait(Start(launch));
    if (code != 0)
      throw std::runtime_error("a timed run ended with " +
                               std::to_string(code));
    long long us = MicrosecondsSince(started);
    if (i == 0 || us < quickest) quickest = us;
  }
  return quickest;
}

RandomKills::RandomKills(int wanted, unsigned seed, long long run_us,
                         const std::string& board)
    : wanted_(wanted),
      seed_(seed),
      random_(seed),
      span_us_(static_cast<double>(run_us + run_us / 5)),
      // The paths of open files are the canonical ones.
      board_(std::filesystem::canonical(board).string() + "/") {}

bool RandomKills::HoldsBoardFile(int pid) const {
  std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  DIR* d = ::opendir(fds.c_str());
  // A system that hides another process's files cannot tell: the kill is
  // taken as landed, as without /proc.
  if (d == nullptr) return errno == EACCES || errno == EPERM;
  bool holds = false;
  while (dirent* entry = ::readdir(d)) {
    char target[4096];
    std::string link = fds + "/" + entry->d_name;
    ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    // readlink writes no closing zero byte, so n gives the length. The slash at the end of board_
    // keeps /tmp/board2 from passing for /tmp/board.
    if (n > 0 &&
        std::string(target, static_cast<size_t>(n)).rfind(board_, 0) == 0) {
      holds = true;
      break;
    }
  }
  ::closedir(d);
  return holds;
}

int RandomKills::KillOne(const Launch& launch) {
  static const bool visible = ProcessFilesVisible();
  ++attempts_;
  std::uniform_real_distribution<double> moment(0.0, span_us_);
  long long pause_us = static_cast<long long>(moment(random_));
  int pid = Start(launch);
  // A pause of 1250000 us becomes 1 s and 250000000 ns.
  struct timespec pause = {static_cast<time_t>(pause_us / 1000000),
                           static_cast<long>(pause_us % 1000000) * 1000};
  ::nanosleep(&pause, nullptr);
  // Asked before the kill, because a dead process has no open files left to find.
  bool working = !visible || HoldsBoardFile(pid);
  ::kill(pid, SIGKILL);
  int status = Wait(pid);
  if (status == 0) {
    // The run ended before its kill: the runs are quicker now.
    ++ended_;
    span_us_ = std::max(span_us_ * 0.85, 200.0);
  } else {
    // Five to six of these steps undo one shortening: 1 / 0.85 is 1.18, and 1.03 to the sixth is
    // 1.19.
    span_us_ *= 1.03;
    if (status == 128 + SIGKILL && working) ++mid_run_;
  }
  return status;
}

bool RandomKills::More() const {
  if (attempts_ < wanted_) return true;
  // With 100 wanted, the runs go on after the hundredth until 20 have landed mid-run or 1000 were
  // tried.
  return mid_run_ < wanted_ / 5 && attempts_ < 10 * wanted_;
}

std::string RandomKills::Summary() const {
  return std::to_string(mid_run_) + " of " + std::to_string(attempts_) +
         " kills landed mid-run (" + std::to_string(ended_) +
         " runs ended before their kill; last span " +
         std::to_string(static_cast<long long>(span_us_)) + " us, seed " +
         std::to_string(seed_) + ")";
}

}  // namespace kestrel::test
