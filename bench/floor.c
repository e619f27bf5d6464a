/* The floor of the benchmark: the least file work that leaves a board with
 * the same files as a kestrel run, and no other logic. Every file is opened
 * once, read or written in one call where one call does (in pieces of
 * 64 KiB where the file is large), under the same advisory locks, and
 * every written file is flushed to disk. The bytes written are filler of
 * the sizes kestrel writes; the time to write them does not depend on
 * their value.
 *
 *   floor full DIR NODE LOGLINE FDLINE CONSOLE BULLETIN...
 *     the work of `kestrel /N<NODE> /L /F /CT /CY` on the board in DIR with
 *     kestrel.log and FrontDoor's log (frodo.log) existing, every output on:
 *     kestrel.cfg read; kestrel.dat read and rewritten under its lock;
 *     USERS.BBS read; the node's kestrel.tmp record read and cleared;
 *     LOGLINE bytes appended to kestrel.log; LASTCALL.BBS read once; a
 *     102-byte record appended to INBOUND.HIS; FDLINE bytes appended to
 *     frodo.log; LASTCALL.FD read and rewritten; the bulletins written in
 *     this order with the sizes given: calls.ans calls.asc mess.ans
 *     mess.asc today.ans today.asc yest.ans yest.asc; CONSOLE bytes to
 *     standard output.
 *   floor full DIR NODE LOGLINE FDLINE CONSOLE BULLETIN... WEBFILE...
 *     the same with WEBPATH: after the bulletins each WEBFILE, a path in
 *     DIR, is read whole (the least a run does to find a web file it need
 *     not write) and, given as PATH=SIZE, replaced by SIZE bytes, in the
 *     order given; the directory of the last one is flushed at the end.
 *   floor lists DIR BULLETIN...
 *     the work of `kestrel /B /NOBULL /CT /CY` with CALLERS 3: LASTCALL.BBS
 *     read once from start to end, today.ans today.asc yest.ans yest.asc
 *     written with the sizes given.
 *
 * With FLOOR_REPLACE=1 in the environment each bulletin is written to a
 * new file in its directory, flushed, given the old file's permission bits
 * and renamed over the old one, and the directory is flushed once at the
 * end, which is the least work that replaces the bulletins whole and
 * durably.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kPiece = 65536 };

static char piece[kPiece];  /* filler, written */
static char input[kPiece];  /* what is read */
static const char *board;
static int replace_whole;
static int board_fd = -1; /* the board's directory, flushed once */

static void die(const char *what, const char *name) {
  fprintf(stderr, "floor: %s %s: %s\n", what, name, strerror(errno));
  exit(1);
}

static char *path_of(const char *name) {
  static char paths[8][4096];
  static int next;
  char *path = paths[next++ % 8];
  snprintf(path, 4096, "%s/%s", board, name);
  return path;
}

static int open_file(const char *name, int flags) {
  int fd = open(path_of(name), flags | O_CLOEXEC, 0666);
  if (fd < 0) die("open", name);
  return fd;
}

static void lock_file(int fd, const char *name) {
  struct flock lock = {0};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_SETLKW, &lock) != 0) die("lock", name);
}

static void read_at(int fd, void *buffer, size_t size, off_t offset,
                    const char *name) {
  if (pread(fd, buffer, size, offset) < 0) die("read", name);
}

static void write_at(int fd, const void *buffer, size_t size, off_t offset,
                     const char *name) {
  if (pwrite(fd, buffer, size, offset) != (ssize_t)size) die("write", name);
}

static void flush_close(int fd, const char *name) {
  if (fsync(fd) != 0) die("fsync", name);
  close(fd);
}

/* A text file of `size` filler bytes, in pieces of 64 KiB. `name` may hold
 * a directory, in which its new file is made. */
static void write_bulletin(const char *name, long long size) {
  char temp[256];
  const char *target = name;
  struct stat old;
  int have_old = 0;
  if (replace_whole) {
    const char *base = strrchr(name, '/');
    base = base == NULL ? name : base + 1;
    snprintf(temp, sizeof temp, "%.*s.%s.%ld", (int)(base - name), name, base,
             (long)getpid());
    have_old = stat(path_of(name), &old) == 0;
    target = temp;
  }
  int fd = open_file(target, O_WRONLY | O_CREAT | O_TRUNC);
  for (long long done = 0; done < size; done += kPiece) {
    size_t n = size - done < kPiece ? (size_t)(size - done) : kPiece;
    write_at(fd, piece, n, (off_t)done, name);
  }
  if (replace_whole && have_old && fchmod(fd, old.st_mode & 07777) != 0) {
    die("chmod", name);
  }
  flush_close(fd, name);
  if (replace_whole) {
    char from[4096];
    snprintf(from, sizeof from, "%s", path_of(temp));
    if (rename(from, path_of(name)) != 0) die("rename", name);
  }
}

/* Appends `size` bytes at the end of a text file, writing from its first
 * Ctrl-Z among the last 128 bytes as kestrel does. */
static void append_text(const char *name, size_t size) {
  char tail[128];
  int fd = open_file(name, O_RDWR | O_CREAT);
  lock_file(fd, name);
  struct stat st;
  if (fstat(fd, &st) != 0) die("stat", name);
  off_t at = st.st_size;
  if (at > 0) {
    size_t n = at < 128 ? (size_t)at : 128;
    read_at(fd, tail, n, at - (off_t)n, name);
    char *ctrl_z = memchr(tail, 26, n);
    if (ctrl_z != NULL) at = at - (off_t)n + (ctrl_z - tail);
  }
  write_at(fd, piece, size, at, name);
  flush_close(fd, name);
}

static const char *const kBulletins[] = {
    "calls.ans", "calls.asc", "mess.ans", "mess.asc",
    "today.ans", "today.asc", "yest.ans", "yest.asc"};

static void full_run(char **argv) {
  long long node = atoll(argv[0]);
  size_t log_line = (size_t)atoll(argv[1]);
  size_t fd_line = (size_t)atoll(argv[2]);
  size_t console = (size_t)atoll(argv[3]);
  char buffer[1016];

  /* kestrel.cfg */
  int fd = open_file("kestrel.cfg", O_RDONLY);
  read_at(fd, input, kPiece, 0, "kestrel.cfg");
  close(fd);

  /* The processing run: kestrel.dat under its lock until the call is
   * counted and logged. */
  int history = open_file("kestrel.dat", O_RDWR | O_CREAT);
  lock_file(history, "kestrel.dat");
  char days[360];
  read_at(history, days, sizeof days, 0, "kestrel.dat");
  int users = open_file("USERS.BBS", O_RDONLY);
  read_at(users, buffer, 1016, 1016, "USERS.BBS");
  close(users);
  int snapshots = open_file("kestrel.tmp", O_RDWR | O_CREAT);
  read_at(snapshots, buffer, 4, (off_t)(node - 1) * 8, "kestrel.tmp");
  write_at(history, days, sizeof days, 0, "kestrel.dat");
  append_text("kestrel.log", log_line);
  memset(buffer, 0, 4);
  write_at(snapshots, buffer, 4, (off_t)(node - 1) * 8, "kestrel.tmp");
  flush_close(snapshots, "kestrel.tmp");
  flush_close(history, "kestrel.dat");

  /* The graphs, from the day records read above. */
  for (int i = 0; i < 4; ++i) write_bulletin(kBulletins[i], atoll(argv[4 + i]));

  /* LASTCALL.BBS, read once for the FrontDoor step and both lists. */
  fd = open_file("LASTCALL.BBS", O_RDONLY);
  read_at(fd, input, kPiece, 0, "LASTCALL.BBS");
  close(fd);

  fd = open_file("INBOUND.HIS", O_RDWR | O_CREAT);
  lock_file(fd, "INBOUND.HIS");
  struct stat st;
  if (fstat(fd, &st) != 0) die("stat", "INBOUND.HIS");
  write_at(fd, piece, 102, st.st_size / 102 * 102, "INBOUND.HIS");
  flush_close(fd, "INBOUND.HIS");

  append_text("frodo.log", fd_line);

  fd = open_file("LASTCALL.FD", O_RDWR | O_CREAT);
  lock_file(fd, "LASTCALL.FD");
  char record[224];
  read_at(fd, record, sizeof record, 0, "LASTCALL.FD");
  write_at(fd, record, sizeof record, 0, "LASTCALL.FD");
  flush_close(fd, "LASTCALL.FD");

  for (int i = 4; i < 8; ++i) write_bulletin(kBulletins[i], atoll(argv[4 + i]));

  if (write(1, piece, console) < 0) die("write", "standard output");
}

/* The web files after a full run: each read whole, those given with a
 * size replaced. Gives the directory of the last one, flushed at the end. */
static const char *web_run(int count, char **files, char *web_dir,
                           size_t room) {
  for (int i = 0; i < count; ++i) {
    char name[256];
    snprintf(name, sizeof name, "%s", files[i]);
    char *size = strchr(name, '=');
    if (size != NULL) *size++ = '\0';
    int fd = open_file(name, O_RDONLY);
    struct stat st;
    if (fstat(fd, &st) != 0) die("stat", name);
    for (off_t at = 0; at < st.st_size; at += kPiece) {
      off_t left = st.st_size - at;
      read_at(fd, input, left < kPiece ? (size_t)left : kPiece, at, name);
    }
    close(fd);
    if (size != NULL) write_bulletin(name, atoll(size));
    char *slash = strrchr(name, '/');
    if (slash != NULL) *slash = '\0';
    snprintf(web_dir, room, "%s", path_of(slash != NULL ? name : "."));
  }
  return count > 0 ? web_dir : NULL;
}

static void lists_run(char **argv) {
  int fd = open_file("LASTCALL.BBS", O_RDONLY);
  for (off_t at = 0;; at += kPiece) {
    ssize_t n = pread(fd, input, kPiece, at);
    if (n < 0) die("read", "LASTCALL.BBS");
    if (n < kPiece) break;
  }
  close(fd);
  for (int i = 0; i < 4; ++i) write_bulletin(kBulletins[4 + i], atoll(argv[i]));
}

int main(int argc, char **argv) {
  const char *replace = getenv("FLOOR_REPLACE");
  replace_whole = replace != NULL && strcmp(replace, "1") == 0;
  memset(piece, 'x', sizeof piece);
  char web_dir[4096];
  const char *web = NULL;
  if (argc >= 15 && strcmp(argv[1], "full") == 0) {
    board = argv[2];
    full_run(argv + 3);
    web = web_run(argc - 15, argv + 15, web_dir, sizeof web_dir);
  } else if (argc == 7 && strcmp(argv[1], "lists") == 0) {
    board = argv[2];
    lists_run(argv + 3);
  } else {
    fprintf(stderr,
            "usage: floor full DIR NODE LOGLINE FDLINE CONSOLE 8xBULLETIN "
            "[WEBFILE[=SIZE]...]\n"
            "       floor lists DIR 4xBULLETIN\n");
    return 2;
  }
  if (replace_whole) {
    board_fd = open(board, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (board_fd < 0 || fsync(board_fd) != 0) die("fsync", board);
    close(board_fd);
    if (web != NULL) {
      int web_fd = open(web, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (web_fd < 0 || fsync(web_fd) != 0) die("fsync", web);
      close(web_fd);
    }
  }
  return 0;
}
