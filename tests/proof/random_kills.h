// Runs of the real kestrel killed with SIGKILL at random moments of their
// length, for the crash tests.
//
// How long a run takes changes with the load of the machine, so the span
// the moments are drawn from follows the runs themselves: a run that ended
// before its kill shortens the span, a run that was killed lengthens it a
// little, so that about one run in seven ends by itself however busy the
// machine is. A kill counts as landed mid-run only when the run held one
// of the board's files open at the moment of the kill; the tests go on
// until enough kills have landed so, within a bound.
#ifndef KESTREL_TESTS_PROOF_RANDOM_KILLS_H_
#define KESTREL_TESTS_PROOF_RANDOM_KILLS_H_

#include <functional>
#include <random>
#include <string>

#include "support/process.h"

namespace kestrel::test {

// How long one run of `launch` takes here, in microseconds: the quickest of
// `runs` runs, each of which must end with exit code 0; `before` lays what
// each run needs.
long long QuickestRunMicroseconds(
    const Launch& launch, int runs,
    const std::function<void()>& before = [] {});

class RandomKills {
 public:
  // `wanted` kills, of which at least a fifth must land mid-run; `run_us`
  // is a first measure of a run's length; `board` is the directory under
  // which the runs' files lie.
  RandomKills(int wanted, unsigned seed, long long run_us,
              const std::string& board);

  // Starts `launch`, kills it at the next random moment and waits for it:
  // its exit code, or 128 + SIGKILL.
  int KillOne(const Launch& launch);

  // True while more kills are wanted: fewer than `wanted` so far, or too
  // few of them landed mid-run and the bound (ten times `wanted`) is not
  // reached.
  bool More() const;
  // Said by the test when too few kills landed mid-run.
  std::string Summary() const;

  int attempts() const { return attempts_; }
  int midRun() const { return mid_run_; }
  int wanted() const { return wanted_; }

 private:
  bool HoldsBoardFile(int pid) const;

  int wanted_;
  unsigned seed_;
  std::mt19937 random_;
  double span_us_;
  std::string board_;
  int attempts_ = 0;
  int mid_run_ = 0;
  int ended_ = 0;
};

}  // namespace kestrel::test

#endif  // KESTREL_TESTS_PROOF_RANDOM_KILLS_H_
