#!/usr/bin/env python3
"""A day of a two-node board whose nodes run in DOSBox, served by
kestrel --serve, against the same day played by native runs.

The sample board is laid and the day played twice in the same directory
with the clock fixed (libfaketime on the dynamically linked test build and
its children): once by native runs in the node directories, once by one
headless DOSBox per node, both at the same time, whose node batch files call
examples/dos/KESTREL.BAT as README tells a sysop. The host plays the BBS's
part between the steps (the caller's EXITINFO.BBS, which the DOS side copies
into its node directory at logon; USERS.BBS and LASTCALL.BBS at logoff) and
tells each DOSBox when its next step is due, so that both plays do their
steps in the same order. Afterwards every file of the board must hold the
same bytes, and what each node's DOS side showed must be the native console
with CR LF line ends. A third DOSBox meanwhile calls KESTREL.BAT (its wait
cut to 10 s) in a node directory no server serves: it must give up, take
its request back and leave its KESTREL.ERR.

Exit code 77 (skipped) when DOSBox or libfaketime is missing, unless CI is
set: then that is a failure.
"""
import argparse
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77

# The day: groups of steps that start together (the two nodes' snapshot
# runs), one group after the other. ("on", node, user): the caller logs on
# and the node takes the snapshot; ("off", node, user, posted, logon,
# logoff, baud): the caller logs off and the node counts the call;
# ("lost", node): a caller dropped carrier before the snapshot; ("end",
# node): the last caller to FrontDoor and both callers lists.
DAY = [
    [("on", 1, 3), ("on", 2, 2)],
    [("off", 1, 3, 2, "07:42", "08:05", 28800)],
    [("off", 2, 2, 4, "07:55", "08:31", 14400)],
    [("on", 1, 0)],
    [("off", 1, 0, 6, "09:10", "09:22", 0)],
    [("lost", 2)],
    [("on", 1, 4), ("on", 2, 5)],
    [("off", 1, 4, 1, "12:30", "13:02", 33600)],
    [("off", 2, 5, 9, "18:45", "19:40", 57600)],
    [("on", 1, 1)],
    [("off", 1, 1, 3, "21:15", "21:48", 19200)],
    [("end", 1)],
]

SWITCHES = {
    "on": lambda node: ["/T", "/N%d" % node],
    "off": lambda node: ["/N%d" % node, "/L"],
    "lost": lambda node: ["/N%d" % node, "/L"],
    "end": lambda node: ["/B", "/F", "/CT", "/CY"],
}

# The moment both plays run at: the evening of the day of the calls.
FAKETIME = "2026-12-22 22:10:00"


def fail(message):
    print("dosbox_test: " + message, file=sys.stderr)
    sys.exit(1)


def skip_or_fail(message):
    if os.environ.get("CI"):
        fail(message + " (CI is set: install it, as .ci/run does)")
    print("dosbox_test: skipped: " + message)
    sys.exit(SKIP)


def tree(root, leave_out):
    """Every file under root: relative path -> bytes."""
    files = {}
    for base, dirs, names in os.walk(root):
        for name in names:
            path = os.path.join(base, name)
            rel = os.path.relpath(path, root)
            if not any(rel == p or rel.startswith(p + "/") for p in leave_out):
                with open(path, "rb") as f:
                    files[rel] = f.read()
    return files


class Board:
    def __init__(self, args, root, env):
        self.args = args
        self.root = root
        self.env = env

    def sample(self, *words):
        subprocess.run([self.args.sample] + [str(w) for w in words],
                       env=self.env, check=True, stdout=subprocess.DEVNULL)

    def lay(self):
        if os.path.exists(self.root):
            shutil.rmtree(self.root)
        self.sample("lay", self.root + "/")
        shutil.copy(self.args.kestrel, os.path.join(self.root, "kestrel"))
        shutil.copy(os.path.join(self.args.source, "examples", "dos",
                                 "KESTREL.BAT"),
                    os.path.join(self.root, "kestrel"))

    # The BBS's part of a step, before Kestrel runs.
    def bbs(self, step):
        kind, node = step[0], step[1]
        if kind == "on":
            self.sample("logon", self.root + "/", node, step[2])
        elif kind == "off":
            self.sample("logoff", self.root + "/", node, *step[2:])


def play_native(board):
    board.lay()
    consoles = {1: b"", 2: b""}
    for group in DAY:
        for step in group:
            board.bbs(step)
        for step in group:
            node = step[1]
            run = subprocess.run(
                [os.path.join(board.root, "kestrel", "kestrel")] +
                SWITCHES[step[0]](node),
                cwd=os.path.join(board.root, "node%d" % node), env=board.env,
                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            if run.returncode != 0:
                fail("native run %s ended with %d: %s" %
                     (step, run.returncode, run.stderr.decode("latin-1")))
            consoles[node] += run.stdout
    return consoles


def dos_lines(lines):
    return ("".join(line + "\r\n" for line in lines)).encode("latin-1")


# The node's batch file for the whole day: for each of its steps it waits
# for the host's GO<n> file, plays the step as README's node batch lines do,
# appends what KESTREL.BAT showed (KESTREL.OUT, as TYPE shows it) to
# SHOWN.TXT and leaves DONE<n>. DOSBox's batch output cannot be redirected
# as a whole, so the showing is repeated into the file.
def day_batch(node, steps):
    play = "C:\\PLAY\\N%d" % node
    lines = ["@ECHO OFF",
             # HLT and RET: one timer tick's wait, as in KESTREL.BAT.
             "ECHO \xf4\xc3>%s\\TICK.COM" % play]
    for number, step in steps:
        lines += [":W%d" % number,
                  "Z:\\RESCAN.COM >NUL",
                  "IF EXIST %s\\GO%d GOTO S%d" % (play, number, number),
                  "%s\\TICK.COM" % play,
                  "GOTO W%d" % number,
                  ":S%d" % number]
        if step[0] == "on":
            # The logon: the BBS writes the caller's EXITINFO.BBS.
            lines.append("COPY %s\\E%d.BBS C:\\NODE%d\\EXITINFO.BBS >NUL" %
                         (play, number, node))
        lines.append("CALL C:\\KESTREL\\KESTREL.BAT " +
                     " ".join(SWITCHES[step[0]](node)))
        lines += ["IF EXIST KESTREL.ERR COPY KESTREL.ERR %s\\FAILED%d >NUL" %
                  (play, number),
                  "TYPE KESTREL.OUT >>%s\\SHOWN.TXT" % play,
                  "ECHO done>%s\\DONE%d" % (play, number)]
    return dos_lines(lines)


def wait_for(path, seconds, box):
    deadline = time.time() + seconds
    while not os.path.exists(path):
        if box.poll() is not None and not os.path.exists(path):
            fail("dosbox ended with %d before %s" % (box.returncode, path))
        if time.time() > deadline:
            fail("no " + path + " after %d s" % seconds)
        time.sleep(0.005)


def args_source(board):
    return board.args.source


def play_dos(board, scratch):
    board.lay()
    root = board.root
    for node in (1, 2):
        os.makedirs(os.path.join(root, "play", "N%d" % node))
    numbered = []  # (number, group index, step)
    for index, group in enumerate(DAY):
        for step in group:
            numbered.append((len(numbered) + 1, index, step))
    for node in (1, 2):
        steps = [(n, s) for n, _, s in numbered if s[1] == node]
        with open(os.path.join(root, "play", "N%d" % node, "DAY.BAT"),
                  "wb") as f:
            f.write(day_batch(node, steps))
    log = open(os.path.join(scratch, "serve.log"), "wb")
    errors = open(os.path.join(scratch, "serve.err"), "wb")
    server = subprocess.Popen(
        [os.path.join(root, "kestrel", "kestrel"), "--serve",
         os.path.join(root, "node1"), os.path.join(root, "node2")],
        cwd=os.path.join(root, "kestrel"), env=board.env, stdout=log,
        stderr=errors)
    config = os.path.join(scratch, "dosbox.conf")
    with open(config, "w") as f:
        f.write("[sdl]\nfullscreen=false\n[dosbox]\nmemsize=4\n"
                "[autoexec]\n")
    dos_env = {k: v for k, v in os.environ.items()
               if k not in ("LD_PRELOAD", "FAKETIME")}
    dos_env.update(HOME=scratch, SDL_VIDEODRIVER="dummy",
                   SDL_AUDIODRIVER="dummy")
    # A third node whose directory no server serves: KESTREL.BAT, with its
    # wait limit cut to 10 s, gives up, takes its request back and leaves
    # its own KESTREL.ERR.
    os.makedirs(os.path.join(root, "node3"))
    os.makedirs(os.path.join(root, "play", "N3"))
    with open(os.path.join(args_source(board), "examples", "dos",
                           "KESTREL.BAT"), "rb") as f:
        bat = f.read()
    short = bat.replace(b"SET KSTLIMIT=......\r\n", b"SET KSTLIMIT=.\r\n")
    if short == bat:
        fail("KESTREL.BAT has no line SET KSTLIMIT=......")
    with open(os.path.join(root, "play", "N3", "KESTREL.BAT"), "wb") as f:
        f.write(short)
    with open(os.path.join(root, "play", "N3", "DAY.BAT"), "wb") as f:
        f.write(dos_lines([
            "@ECHO OFF",
            "CALL C:\\PLAY\\N3\\KESTREL.BAT /T /N3",
            "IF EXIST KESTREL.ERR COPY KESTREL.ERR C:\\PLAY\\N3\\GAVEUP.TXT >NUL"]))
    boxes = []
    for node in (1, 2, 3):
        boxes.append(subprocess.Popen(
            ["dosbox", "-conf", config, "-c", "MOUNT C " + root, "-c", "C:",
             "-c", "CD \\NODE%d" % node,
             "-c", "CALL C:\\PLAY\\N%d\\DAY.BAT" % node, "-c", "EXIT"],
            env=dos_env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL))
    started = time.time()
    try:
        for index, group in enumerate(DAY):
            steps = [(n, s) for n, i, s in numbered if i == index]
            for number, step in steps:
                board.bbs(step)
                if step[0] == "on":
                    node_dir = os.path.join(root, "node%d" % step[1])
                    os.rename(os.path.join(node_dir, "EXITINFO.BBS"),
                              os.path.join(root, "play", "N%d" % step[1],
                                           "E%d.BBS" % number))
            for number, step in steps:
                open(os.path.join(root, "play", "N%d" % step[1],
                                  "GO%d" % number), "w").close()
            for number, step in steps:
                wait_for(os.path.join(root, "play", "N%d" % step[1],
                                      "DONE%d" % number), 60,
                         boxes[step[1] - 1])
                failed = os.path.join(root, "play", "N%d" % step[1],
                                      "FAILED%d" % number)
                if os.path.exists(failed):
                    fail("step %s failed: %s" %
                         (step, open(failed, "rb").read()))
        took = time.time() - started
        for box in boxes:
            if box.wait(timeout=60) != 0:
                fail("dosbox ended with %d" % box.returncode)
        gave_up = os.path.join(root, "play", "N3", "GAVEUP.TXT")
        if not os.path.exists(gave_up):
            fail("KESTREL.BAT without a server left no KESTREL.ERR")
        with open(gave_up, "rb") as f:
            if f.read() != (b"Kestrel: no answer from kestrel --serve in "
                            b"time; is it running on the host?\r\n"):
                fail("KESTREL.BAT without a server left another KESTREL.ERR")
        if os.path.exists(os.path.join(root, "node3", "KESTREL.REQ")):
            fail("KESTREL.BAT gave up without taking its request back")
    finally:
        for box in boxes:
            if box.poll() is None:
                box.kill()
        server.send_signal(signal.SIGTERM)
        code = server.wait(timeout=60)
    if code != 0:
        fail("kestrel --serve ended with %d" % code)
    with open(os.path.join(scratch, "serve.err"), "rb") as f:
        if f.read():
            fail("kestrel --serve wrote errors")
    with open(os.path.join(scratch, "serve.log"), "rb") as f:
        served = f.read().decode("latin-1").splitlines()
    if len(served) != len(numbered):
        fail("the server served %d requests, not %d" %
             (len(served), len(numbered)))
    shown = {}
    for node in (1, 2):
        with open(os.path.join(root, "play", "N%d" % node, "SHOWN.TXT"),
                  "rb") as f:
            shown[node] = f.read()
    print("dosbox_test: %d requests of two DOSBoxes served in %.1f s" %
          (len(numbered), took))
    return shown


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kestrel", required=True)
    parser.add_argument("--sample", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    if shutil.which("dosbox") is None:
        skip_or_fail("dosbox is not installed")
    preload = sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1"))
    if not preload:
        skip_or_fail("libfaketime (package faketime) is not installed")
    env = dict(os.environ)
    env.update(LD_PRELOAD=preload[0], FAKETIME=FAKETIME,
               ASAN_OPTIONS="verify_asan_link_order=0:" +
               env.get("ASAN_OPTIONS", ""))
    scratch = tempfile.mkdtemp(prefix="kestrel-dosbox-")
    try:
        board = Board(args, os.path.join(scratch, "bbs"), env)
        native_console = play_native(board)
        native = tree(board.root, [])
        shown = play_dos(board, scratch)
        # The DOS side's own files: the play, KESTREL.BAT's tick program
        # and the answers of the last requests.
        dos_only = ["play", "kestrel/KESTREL.BAT", "node3"]
        for node in (1, 2):
            dos_only += ["node%d/KESTREL.OUT" % node,
                         "node%d/KSTWAIT.COM" % node]
        served = tree(board.root, dos_only)
        native.pop("kestrel/KESTREL.BAT", None)
        if sorted(native) != sorted(served):
            fail("the files differ: native %s, served %s" %
                 (sorted(set(native) - set(served)),
                  sorted(set(served) - set(native))))
        for name in sorted(native):
            if native[name] != served[name]:
                fail(name + " differs between the native and the DOSBox day")
        for node in (1, 2):
            expected = native_console[node].replace(b"\n", b"\r\n")
            if shown[node] != expected:
                fail("node %d's DOS side showed %r, not %r" %
                     (node, shown[node][:400], expected[:400]))
        print("dosbox_test: %d files equal byte for byte" % len(native))
    finally:
        if not os.environ.get("KESTREL_KEEP"):
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
