/* Times commands side by side: each round runs every command once, in
 * turn (the first command of a round moves on by one each round), so that
 * a slow moment of a shared machine falls on all of them alike.
 *
 *   timer RUNS WARMUP SPECFILE
 *
 * SPECFILE has one command a line: NAME, a tab, PREPARE, a tab, COMMAND.
 * PREPARE ("-" for none) runs untimed before each run of COMMAND; both are
 * split at blanks and started without a shell, with standard output sent
 * to /dev/null. A run is timed from just before its fork to just after its
 * wait. WARMUP rounds are run first and not counted. Prints one line a
 * command: NAME, the median and the lowest time in seconds, the largest
 * peak resident memory of its runs in KiB, and the median processor time
 * (user and system) in seconds, which a loaded machine moves less. A command that exits
 * with another code than 0 stops the timer with exit code 1.
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxCommands = 32, kMaxWords = 64 };

struct command {
  char *name;
  char *prepare[kMaxWords];
  char *run[kMaxWords];
  double *times;
  double *cpu;
  long max_rss;
};

static void split(char *text, char **words) {
  int n = 0;
  for (char *word = strtok(text, " "); word != NULL && n < kMaxWords - 1;
       word = strtok(NULL, " ")) {
    words[n++] = word;
  }
  words[n] = NULL;
}

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

/* Runs the words; returns the seconds taken, sets the processor seconds
 * and adds the peak memory. */
static double run(char **words, long *max_rss, double *cpu) {
  double start = now();
  pid_t pid = fork();
  if (pid < 0) {
    perror("timer: fork");
    exit(1);
  }
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execvp(words[0], words);
    perror(words[0]);
    _exit(127);
  }
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) < 0) {
    perror("timer: wait");
    exit(1);
  }
  double seconds = now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "timer: %s failed (status %d)\n", words[0], status);
    exit(1);
  }
  if (max_rss != NULL && usage.ru_maxrss > *max_rss) *max_rss = usage.ru_maxrss;
  if (cpu != NULL) {
    *cpu = (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  return seconds;
}

static int by_value(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return x < y ? -1 : x > y;
}

static double median_of(const double *sorted, int n) {
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: timer RUNS WARMUP SPECFILE\n");
    return 2;
  }
  int runs = atoi(argv[1]);
  int warmup = atoi(argv[2]);
  FILE *groups = fopen(argv[3], "r");
  if (groups == NULL || runs < 1) {
    perror(argv[3]);
    return 2;
  }
  struct command commands[kMaxCommands];
  int n = 0;
  char *line = NULL;
  size_t capacity = 0;
  while (n < kMaxCommands && getline(&line, &capacity, groups) > 0) {
    line[strcspn(line, "\n")] = '\0';
    char *name = strtok(line, "\t");
    char *prepare = strtok(NULL, "\t");
    char *command = strtok(NULL, "\t");
    if (name == NULL || prepare == NULL || command == NULL) continue;
    struct command *c = &commands[n++];
    c->name = strdup(name);
    split(strdup(prepare), c->prepare);
    if (strcmp(c->prepare[0], "-") == 0) c->prepare[0] = NULL;
    split(strdup(command), c->run);
    c->times = calloc((size_t)runs, sizeof(double));
    c->cpu = calloc((size_t)runs, sizeof(double));
    c->max_rss = 0;
  }
  fclose(groups);

  for (int round = -warmup; round < runs; ++round) {
    for (int k = 0; k < n; ++k) {
      int i = (k + (round < 0 ? 0 : round)) % n;
      struct command *c = &commands[i];
      if (c->prepare[0] != NULL) run(c->prepare, NULL, NULL);
      double cpu = 0;
      double seconds = run(c->run, round < 0 ? NULL : &c->max_rss, &cpu);
      if (round >= 0) {
        c->times[round] = seconds;
        c->cpu[round] = cpu;
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    struct command *c = &commands[i];
    qsort(c->times, (size_t)runs, sizeof(double), by_value);
    qsort(c->cpu, (size_t)runs, sizeof(double), by_value);
    printf("%s %.9f %.9f %ld %.9f\n", c->name, median_of(c->times, runs),
           c->times[0], c->max_rss, median_of(c->cpu, runs));
  }
  return 0;
}
