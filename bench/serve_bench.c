/* kestrel --serve against native runs, side by side, and the processor
 * time of an idle server.
 *
 *   serve_bench BOARD ROUNDS IDLE_SECONDS
 *
 * BOARD holds kestrel, kestrel.cfg and the node directories node1 and
 * node2 (each with its EXITINFO.BBS). Each round runs "/T /N1" and
 * "/T /N2" at the same time twice, in turn (the first of the two moves on
 * by one each round): natively, each run timed from just before its fork
 * to its end, its console into a file of its node directory; and through
 * the server, each request timed from just before the rename of
 * KESTREL.RQT to KESTREL.REQ to the removal of KESTREL.REQ, which inotify
 * reports. Prints the medians and the lowest times of both in ms, then the
 * processor time (user and system) of a server left idle for
 * IDLE_SECONDS, less that of a server stopped at once, in ms.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static char board[PATH_MAX - 64];
static char kestrel[PATH_MAX];
static char node_dir[2][PATH_MAX];

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void die(const char *what) {
  perror(what);
  exit(1);
}

static pid_t start(char *const argv[], const char *dir, const char *out) {
  pid_t pid = fork();
  if (pid < 0) die("fork");
  if (pid == 0) {
    if (chdir(dir) != 0) _exit(126);
    int in = open("/dev/null", O_RDONLY);
    int o = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open("/dev/null", O_WRONLY);
    if (in < 0 || o < 0 || e < 0) _exit(126);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    execv(argv[0], argv);
    _exit(127);
  }
  return pid;
}

static pid_t start_server(void) {
  char *argv[] = {kestrel, "--serve", node_dir[0], node_dir[1], NULL};
  return start(argv, board, "/dev/null");
}

static int inotify_fd;
static int watches[2];

/* Writes both requests, renames them in, and waits until the server has
 * removed both; took[i] is node i+1's time. */
static void ask_both(double took[2]) {
  char rqt[2][PATH_MAX], req[2][PATH_MAX];
  for (int i = 0; i < 2; ++i) {
    snprintf(rqt[i], PATH_MAX, "%s/KESTREL.RQT", node_dir[i]);
    snprintf(req[i], PATH_MAX, "%s/KESTREL.REQ", node_dir[i]);
    FILE *f = fopen(rqt[i], "wb");
    if (f == NULL) die(rqt[i]);
    fprintf(f, "/T /N%d\r\n", i + 1);
    fclose(f);
  }
  double started[2];
  for (int i = 0; i < 2; ++i) {
    started[i] = now();
    if (rename(rqt[i], req[i]) != 0) die("rename");
  }
  int left = 2;
  char buffer[4096] __attribute__((aligned(8)));
  while (left > 0) {
    ssize_t n = read(inotify_fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) die("inotify");
    double at = now();
    for (ssize_t off = 0; off < n;) {
      struct inotify_event *e = (struct inotify_event *)(buffer + off);
      off += (ssize_t)sizeof *e + e->len;
      if (e->len == 0 || strcmp(e->name, "KESTREL.REQ") != 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (e->wd == watches[i] && (e->mask & IN_DELETE)) {
          took[i] = at - started[i];
          --left;
        }
      }
    }
  }
}

static void native_both(double took[2]) {
  pid_t pids[2];
  double started[2];
  for (int i = 0; i < 2; ++i) {
    char node[16];
    snprintf(node, sizeof node, "/N%d", i + 1);
    char *argv[] = {kestrel, "/T", node, NULL};
    started[i] = now();
    pids[i] = start(argv, node_dir[i], "native.out");
  }
  for (int done = 0; done < 2; ++done) {
    int status;
    pid_t pid = wait(&status);
    double at = now();
    if (pid < 0) die("wait");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      fprintf(stderr, "serve_bench: a native run failed\n");
      exit(1);
    }
    for (int i = 0; i < 2; ++i) {
      if (pids[i] == pid) took[i] = at - started[i];
    }
  }
}

static int by_value(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return x < y ? -1 : x > y;
}

static double median(double *values, int n) {
  qsort(values, (size_t)n, sizeof *values, by_value);
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/* The processor time of a server that is ready (one request served) and
 * then left alone for `seconds`, in seconds. */
static double server_cpu(double seconds) {
  pid_t server = start_server();
  double took[2];
  ask_both(took);
  struct timespec pause = {(time_t)seconds,
                           (long)((seconds - (double)(time_t)seconds) * 1e9)};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
  kill(server, SIGTERM);
  int status;
  struct rusage usage;
  if (wait4(server, &status, 0, &usage) != server) die("wait4");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "serve_bench: the server ended with %d\n", status);
    exit(1);
  }
  return (double)usage.ru_utime.tv_sec + (double)usage.ru_utime.tv_usec / 1e6 +
         (double)usage.ru_stime.tv_sec + (double)usage.ru_stime.tv_usec / 1e6;
}

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: serve_bench BOARD ROUNDS IDLE_SECONDS\n");
    return 2;
  }
  char real[PATH_MAX];
  if (realpath(argv[1], real) == NULL) die(argv[1]);
  if (strlen(real) >= sizeof board) {
    fprintf(stderr, "serve_bench: %s is too long a path\n", real);
    return 2;
  }
  strcpy(board, real);
  int rounds = atoi(argv[2]);
  double idle = atof(argv[3]);
  snprintf(kestrel, PATH_MAX, "%s/kestrel", board);
  for (int i = 0; i < 2; ++i) {
    snprintf(node_dir[i], PATH_MAX, "%s/node%d", board, i + 1);
  }
  inotify_fd = inotify_init1(IN_CLOEXEC);
  if (inotify_fd < 0) die("inotify_init1");
  for (int i = 0; i < 2; ++i) {
    watches[i] = inotify_add_watch(inotify_fd, node_dir[i], IN_DELETE);
    if (watches[i] < 0) die(node_dir[i]);
  }
  double *served = calloc((size_t)rounds * 2, sizeof(double));
  double *native = calloc((size_t)rounds * 2, sizeof(double));
  if (served == NULL || native == NULL) die("calloc");
  pid_t server = start_server();
  const int warmup = 20;
  for (int round = -warmup; round < rounds; ++round) {
    double s[2], n[2];
    if (round % 2 == 0) {
      native_both(n);
      ask_both(s);
    } else {
      ask_both(s);
      native_both(n);
    }
    if (round < 0) continue;
    for (int i = 0; i < 2; ++i) {
      served[round * 2 + i] = s[i];
      native[round * 2 + i] = n[i];
    }
  }
  kill(server, SIGTERM);
  int status;
  waitpid(server, &status, 0);
  const int count = rounds * 2;
  double served_median = median(served, count);
  double native_median = median(native, count);
  printf("requests %d\n", count);
  printf("served_median_ms %.3f\nserved_lowest_ms %.3f\n", served_median * 1e3,
         served[0] * 1e3);
  printf("native_median_ms %.3f\nnative_lowest_ms %.3f\n", native_median * 1e3,
         native[0] * 1e3);
  double busy = server_cpu(idle);
  double ready = server_cpu(0);
  printf("idle_seconds %.0f\nidle_cpu_ms %.3f\n", idle,
         (busy - ready > 0 ? busy - ready : 0) * 1e3);
  printf("idle_server_cpu_ms %.3f\nready_server_cpu_ms %.3f\n", busy * 1e3,
         ready * 1e3);
  return 0;
}
