#!/usr/bin/env python3
"""The web pages of a board as a real browser draws them.

Plays the demo board with WEBPATH set, then renders each bulletin page in
headless Chromium, with every request sent to a local proxy that only
notes them, and checks:
  - the colour at the centre of known cells of the screenshot: a bar cell
    has the bar colour, a goal cell the goal colour, the background is
    black, a list row's name has the name colour;
  - that the text of the rendered page (from --dump-dom) is the plain
    bulletin translated to Unicode, line for line;
  - that nothing was fetched.
Exit 0 when all holds, 1 on a failure, 77 (skipped) when there is no
Chromium, except under CI, where a missing Chromium is a failure.

  browser_test.py --kestrel K --sample S --source DIR [--save-screenshot calls.html=PATH]
"""
import argparse
import html.parser
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import zlib

# Where the page puts its cells: the first cell's corner 20 pixels in from
# the top and the left, cells 10 pixels wide and 20 high.
ORIGIN = 20
CELL_W = 10
CELL_H = 20

# The PC text colours.
PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]
BLACK = PALETTE[0]

# The pictures a PC screen shows for the bytes 0-31 (0 is a blank) and 127.
CONTROL_PICTURES = (
    " \u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640"
    "\u266A\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191"
    "\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC")

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)


def unicode_of(cp437_line):
    out = []
    for b in cp437_line:
        if b < 32:
            out.append(CONTROL_PICTURES[b])
        elif b == 127:
            out.append("\u2302")
        else:
            out.append(bytes([b]).decode("cp437"))
    return "".join(out)


def plain_lines(path):
    with open(path, "rb") as f:
        data = f.read()
    return [unicode_of(line) for line in data.split(b"\r\n")]


# --- PNG -------------------------------------------------------------------

def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB/RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos = 8
    idat = b""
    width = height = colour_type = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour_type in (2, 6) and interlace == 0, "unusual PNG"
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    channels = 3 if colour_type == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    i = 0
    for _ in range(height):
        kind = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + predictor) & 0xFF
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        previous = line
    return width, height, rows


def distance(p, q):
    return max(abs(a - b) for a, b in zip(p, q))


def centre(image, row, column):
    x = ORIGIN + column * CELL_W + CELL_W // 2
    y = ORIGIN + row * CELL_H + CELL_H // 2
    return image[2][y][x]


def ink(image, row, column, background):
    """The pixel of the cell farthest from its background colour."""
    best, best_d = background, -1
    for y in range(ORIGIN + row * CELL_H, ORIGIN + (row + 1) * CELL_H):
        for x in range(ORIGIN + column * CELL_W, ORIGIN + (column + 1) * CELL_W):
            p = image[2][y][x]
            d = distance(p, background)
            if d > best_d:
                best, best_d = p, d
    return best


# --- the page's text -------------------------------------------------------

class MainText(html.parser.HTMLParser):
    """The text content of <main>, as the DOM holds it."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.depth = 0
        self.text = []
        self.title = ""
        self.in_title = False
        self.lang = None
        self.fetching = []
        self.in_style = False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "html":
            self.lang = attrs.get("lang")
        if tag == "title":
            self.in_title = True
        if tag == "style":
            self.in_style = True
        if tag in ("script", "img", "link", "iframe", "object", "embed", "video",
                   "audio", "source", "track", "picture", "base"):
            self.fetching.append(tag)
        for name in ("src", "href", "srcset", "data", "poster", "background"):
            if name in attrs and tag != "a":
                self.fetching.append(tag + " " + name)
        if tag == "meta" and (attrs.get("http-equiv") or "").lower() == "refresh":
            self.fetching.append("meta refresh")
        self.check_css(tag + " style", attrs.get("style") or "")
        if tag == "main" or self.depth:
            self.depth += 1

    def handle_endtag(self, tag):
        if tag == "title":
            self.in_title = False
        if tag == "style":
            self.in_style = False
        if self.depth:
            self.depth -= 1

    def handle_data(self, data):
        if self.in_title:
            self.title += data
        if self.in_style:
            self.check_css("style", data)
        if self.depth:
            self.text.append(data)

    def check_css(self, where, css):
        # What in a style sheet can fetch: url(), image-set() and @import.
        for word in ("url(", "image-set(", "@import"):
            if word in css.lower():
                self.fetching.append(where + " " + word)


# --- the browser -----------------------------------------------------------

class CountingProxy:
    """Accepts connections on a local port and notes the request of each,
    labelled with the page being drawn; answers none.

    A connection that the browser closes without sending a byte asked for
    nothing: Chromium opens such spare connections to its proxy ahead of
    any need (more of them on a busy machine) and closes them unused. They
    are kept apart from the requests."""

    def __init__(self):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        self.page = ""
        self.requests = []
        self.unused = 0
        self.lock = threading.Lock()
        self.readers = []
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            reader = threading.Thread(target=self.read, args=(conn, self.page), daemon=True)
            with self.lock:
                self.readers.append(reader)
            reader.start()

    def read(self, conn, page):
        # Up to the end of the request's head, however slowly it comes; the
        # browser's exit closes the connection at the latest.
        conn.settimeout(300)
        head = b""
        try:
            while b"\r\n\r\n" not in head and len(head) < 65536:
                piece = conn.recv(4096)
                if not piece:
                    break
                head += piece
        except OSError:
            pass
        conn.close()
        with self.lock:
            if head:
                self.requests.append((page, head.decode("latin-1")))
            else:
                self.unused += 1

    def settle(self):
        """Waits until every connection so far is read."""
        with self.lock:
            readers = list(self.readers)
        for reader in readers:
            reader.join(timeout=300)


# Chromium's own services, which it calls whatever page it shows (the
# component updater, the account service, the network clock). A request to
# one of them can only be the browser's own while the page has nothing
# that fetches (no such element or attribute, no url() or @import in its
# styles), which check_page makes sure of.
BROWSER_SERVICES = ("update.googleapis.com", "accounts.google.com",
                    "clients2.google.com/time/")


def page_requests(requests):
    """The request lines that are not the browser's own, with their page."""
    lines = [(page, head.split("\r\n", 1)[0]) for page, head in requests]
    return [(page, line) for page, line in lines
            if not any(s in line for s in BROWSER_SERVICES)]


def chromium_binary():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def browser(chromium, work, proxy, extra, url, done):
    """Chromium run headless on `url` with a fresh profile; `done(result)`
    tells whether it did its work. A browser that crashed, hung or left
    nothing (as a busy machine makes it now and then) is started anew, up
    to three times in all; the last run is returned."""
    for attempt in range(1, 4):
        args = [chromium, "--headless", "--disable-gpu", "--disable-quic",
                "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync",
                "--disable-extensions", "--disable-default-apps", "--no-pings",
                "--disable-features=NetworkTimeServiceQuerying",
                "--user-data-dir=" + tempfile.mkdtemp(dir=work), "--hide-scrollbars",
                "--force-device-scale-factor=1",
                "--proxy-server=http://127.0.0.1:%d" % proxy.port,
                "--proxy-bypass-list=<-loopback>"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # the sandbox refuses to run as root
        proxy.page = os.path.basename(url)
        try:
            result = subprocess.run(args + extra + [url], capture_output=True, timeout=180)
        except subprocess.TimeoutExpired as e:
            result = subprocess.CompletedProcess(e.cmd, -1, e.stdout or b"", e.stderr or b"")
        if done(result):
            break
        print("note: Chromium run %d of %s %s failed (exit %d), started anew"
              % (attempt, os.path.basename(url), " ".join(extra), result.returncode))
    return result


def dumped(result):
    return result.returncode == 0 and b"</html>" in result.stdout


# --- the checks ------------------------------------------------------------

def check_page(chromium, work, proxy, web, bulletins, base, save):
    page = os.path.join(web, base + ".html")
    url = "file://" + page
    shot = os.path.join(work, base + ".png")
    # The window holds the whole screen: the ANSI bulletin's rows and the
    # margins around them.
    with open(os.path.join(bulletins, base + ".ans"), "rb") as f:
        rows = f.read().count(b"\r\n") + 1
    height = max(2 * ORIGIN + CELL_H * rows, 2 * ORIGIN + CELL_H * 16)
    if os.path.exists(shot):
        os.remove(shot)
    result = browser(chromium, work, proxy,
                     ["--screenshot=" + shot, "--window-size=840,%d" % height], url,
                     lambda r: r.returncode == 0 and os.path.exists(shot))
    check(result.returncode == 0 and os.path.exists(shot),
          "%s: no screenshot (%s)" % (base, result.stderr.decode(errors="replace")[-300:]))
    dom = browser(chromium, work, proxy, ["--dump-dom"], url, dumped)
    check(dumped(dom), base + ": --dump-dom failed")
    parser = MainText()
    parser.feed(dom.stdout.decode("utf-8"))
    check(parser.lang == "en", base + ": no lang=\"en\"")
    check("The Kestrel's Nest" in parser.title, base + ": title " + repr(parser.title))
    check(not parser.fetching, base + ": fetching elements " + repr(parser.fetching))

    plain_name = {"calls": "calls.asc", "mess": "mess.asc",
                  "today": "today.asc", "yest": "yest.asc"}[base]
    expected = plain_lines(os.path.join(bulletins, plain_name))
    text = "".join(parser.text).split("\n")
    check(len(text) == len(expected),
          "%s: %d lines of text, the plain bulletin has %d" % (base, len(text), len(expected)))
    for n, (got, want) in enumerate(zip(text, expected)):
        check(got == want, "%s line %d: %r, plain bulletin %r" % (base, n + 1, got, want))

    if not os.path.exists(shot):
        return
    image = read_png(shot)
    if save:
        shutil.copyfile(shot, save)
    # Beyond the end of every row: black.
    for row in (0, 5, 15):
        check(centre(image, row, 79) == BLACK,
              "%s: cell %d,80 is %r, not black" % (base, row + 1, centre(image, row, 79)))
    if base in ("calls", "mess"):
        check_graph(base, image, expected)
    else:
        check_list(base, image, expected)


# The demo board's colours (tools/sample_bbs.cpp): GRAPH 14,0 and GOAL 12,0.
BAR = PALETTE[14]
GOAL = PALETTE[12]


def check_graph(base, image, lines):
    # The body rows of a graph stand on the same rows and columns as in
    # the plain graph: the label in columns 1-3, "│" in 4, cells from 5.
    bars = goal_cells = blanks = 0
    for row in range(1, 21):
        line = lines[row]
        goal_row = "{Goal:" in line
        for column in range(4, len(line)):
            ch = line[column]
            if ch == "\u2588":
                want = GOAL if goal_row else BAR
                got = centre(image, row, column)
                check(got == want, "%s: bar cell %d,%d is %r, not %r"
                      % (base, row + 1, column + 1, got, want))
                bars += 1
            elif ch == "-" and goal_row:
                got = ink(image, row, column, BLACK)
                check(distance(got, GOAL) <= 24, "%s: goal cell %d,%d inks %r, not %r"
                      % (base, row + 1, column + 1, got, GOAL))
                goal_cells += 1
            elif ch == " " and not goal_row:
                got = centre(image, row, column)
                check(got == BLACK, "%s: empty cell %d,%d is %r, not black"
                      % (base, row + 1, column + 1, got))
                blanks += 1
    check(bars > 0 and goal_cells > 0 and blanks > 0,
          "%s: the board shows no bar, goal or empty cell (%d, %d, %d)"
          % (base, bars, goal_cells, blanks))


# A callers list: the plain list's row k stands on row k + 1 of the ANSI
# list (which has a top edge the plain list lacks), two columns further
# right (the panel's edge and a blank). Names: plain columns 13-35, yellow
# on light grey in ordinary rows.
NAME = PALETTE[14]
PANEL = PALETTE[7]


def check_list(base, image, lines):
    rows = [n for n, line in enumerate(lines) if line.startswith("     \u2502")]
    check(rows, base + ": no rows in the plain list")
    for n in rows:
        number = lines[n][6:9].strip()
        if number == "10":
            continue  # a tenth row has a white name
        name = lines[n][12:35]
        for column in range(12, 12 + len(name.rstrip())):
            if name[column - 12] == " ":
                continue
            got = ink(image, n + 1, column + 2, PANEL)
            check(distance(got, NAME) <= 24, "%s: row %s name cell %d inks %r, not %r"
                  % (base, number, column + 3, got, NAME))
        got = centre(image, n + 1, 37)  # the blank after the name field
        check(got == PANEL, "%s: row %s panel is %r" % (base, number, got))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kestrel", required=True)
    ap.add_argument("--sample", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--save-screenshot", action="append", default=[],
                    help="PAGE=PATH: keep the screenshot of a page (calls, mess, today, yest)")
    args = ap.parse_args()
    saves = dict(s.split("=", 1) for s in args.save_screenshot)

    chromium = chromium_binary()
    if chromium is None:
        if os.environ.get("CI"):
            print("FAIL: no Chromium (apt-get install chromium)")
            return 1
        print("SKIP: no Chromium (apt-get install chromium)")
        return 77

    work = tempfile.mkdtemp(prefix="kestrel-browser-")
    try:
        board = os.path.join(work, "board")
        demo = subprocess.run(["sh", os.path.join(args.source, "examples/demo.sh"),
                               args.kestrel, args.sample, board],
                              capture_output=True)
        if demo.returncode != 0:
            print("FAIL: the demo board: " + demo.stderr.decode(errors="replace"))
            return 1
        web = os.path.join(board, "web")
        bulletins = os.path.join(board, "bulletins")
        proxy = CountingProxy()
        for base in ("calls", "mess", "today", "yest"):
            check_page(chromium, work, proxy, web, bulletins, base,
                       saves.get(base))
        # The index: every page reached through it.
        index = browser(chromium, work, proxy, ["--dump-dom"],
                        "file://" + os.path.join(web, "index.html"), dumped)
        for page in ("calls.html", "mess.html", "today.html", "yest.html"):
            check(('href="%s"' % page) in index.stdout.decode("utf-8"),
                  "index.html does not link " + page)
        parser = MainText()
        parser.feed(index.stdout.decode("utf-8"))
        check(not parser.fetching, "index: fetching elements " + repr(parser.fetching))
        proxy.settle()
        check(not page_requests(proxy.requests),
              "fetched (page, request): " + repr(page_requests(proxy.requests)))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d checks failed" % len(failures))
        return 1
    print("all pages drawn and read as their bulletins")
    return 0


if __name__ == "__main__":
    sys.exit(main())
