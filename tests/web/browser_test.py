#!/usr/bin/env python3
"""The web pages of a board as a real browser lays them out and draws them.

Plays the demo board with WEBPATH set, serves its web directory on a local
port and shows each page in headless Chromium, driven over its DevTools
pipe, every other request sent to a local proxy that only notes them. The
boxes and the text come from the browser's own layout (getBoundingClientRect
of the text, innerText), the colours from its screenshots. Checks:
  - at 375, 768 and 1920 pixels wide, at device scale 1 and 2, the whole
    80-column screen is inside the window and the page does not scroll
    sideways; on a wide window the screen is centred, its cells at most 10
    pixels wide;
  - the page's text is the screen's characters row by row, as the ANSI
    bulletin lays them out, and the text of each caller's name and of the
    title lies over the cells that show it;
  - every page links the index and every page written, the index every
    page;
  - the colour at known cells: a bar cell has the bar colour, a goal cell
    the goal colour, the background is black, a list row's name has the
    name colour;
  - at device scale 2 (and 3 for the list) the vertical lines of the
    callers list's box and of a graph's axis run unbroken from row to row;
  - each day's column of a graph tells its day;
  - nothing was fetched but the pages themselves (no /favicon.ico).
Exit 0 when all holds, 1 on a failure, 77 (skipped) when there is no
Chromium, except under CI, where a missing Chromium is a failure.

  browser_test.py --kestrel K --sample S --source DIR [--save-screenshot PAGE=PATH]
"""
import argparse
import base64
import fcntl
import html.parser
import http.server
import json
import os
import select
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import zlib

# The PC text colours.
PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]
BLACK = PALETTE[0]
WHITE = PALETTE[15]

# The pictures a PC screen shows for the bytes 0-31 (0 is a blank) and 127.
CONTROL_PICTURES = (
    " \u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640"
    "\u266A\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191"
    "\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC")

WIDTHS = (375, 768, 1920)
SCALES = (1, 2)
PAGES = ("calls", "mess", "today", "yest")

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)


def glyph(b):
    if b < 32:
        return CONTROL_PICTURES[b]
    if b == 127:
        return "\u2302"
    return bytes([b]).decode("cp437")


def plain_lines(path):
    with open(path, "rb") as f:
        data = f.read()
    return ["".join(glyph(b) for b in line) for line in data.split(b"\r\n")]


def screen_lines(path):
    """The rows of an 80-column screen that shows the ANSI bulletin: colour
    codes left out, ESC [ n C moving right, ESC [ 2 J clearing, a character
    past column 80 going on in the next row."""
    with open(path, "rb") as f:
        data = f.read()
    rows = {}
    row = col = 0
    i = 0
    while i < len(data):
        b = data[i]
        if b == 27 and i + 1 < len(data) and data[i + 1] == ord("["):
            j = i + 2
            while j < len(data) and not (0x40 <= data[j] <= 0x7E):
                j += 1
            params, final = data[i + 2:j].decode("latin-1"), chr(data[j])
            if final == "C":
                col = min(79, col + int(params or "1"))
            elif final == "J" and params == "2":
                rows, row, col = {}, 0, 0
            i = j + 1
            continue
        if b == 13:
            col = 0
        elif b == 10:
            row += 1
        else:
            if col >= 80:
                row, col = row + 1, 0
            line = rows.setdefault(row, [" "] * 80)
            line[col] = glyph(b)
            col += 1
        i += 1
    count = max(rows) + 1 if rows else 0
    return ["".join(rows.get(r, [])).rstrip(" ") for r in range(count)]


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


def distance(p, q):
    return max(abs(a - b) for a, b in zip(p, q))


# --- the page's markup ---------------------------------------------------------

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
        # The page's icon is its own data, nothing fetched.
        inline = tag == "link" and (attrs.get("href") or "").startswith("data:")
        if tag in ("script", "img", "link", "iframe", "object", "embed", "video",
                   "audio", "source", "track", "picture", "base") and not inline:
            self.fetching.append(tag)
        for name in ("src", "href", "srcset", "data", "poster", "background"):
            if name in attrs and tag != "a" and not inline:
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

    A connection closed before it sent a byte asked for nothing. On a busy
    machine Chromium now and then exits while one of its own background
    connections has sent nothing yet; a page's requests, on the other hand,
    are all sent before its load ends, so before its screenshot or DOM.
    Such connections are counted apart from the requests."""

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
                    "clients2.google.com/time/", "optimizationguide-pa.googleapis.com",
                    "start.duckduckgo.com")


def page_requests(requests):
    """The request lines that are not the browser's own, with their page."""
    lines = [(page, head.split("\r\n", 1)[0]) for page, head in requests]
    return [(page, line) for page, line in lines
            if not any(s in line for s in BROWSER_SERVICES)]


class PageServer:
    """The web directory over HTTP on a local port, noting every path asked
    for."""

    def __init__(self, root):
        paths = self.paths = []

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=root, **kwargs)

            def do_GET(self):
                paths.append(self.path)
                super().do_GET()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, name):
        return "http://127.0.0.1:%d/%s" % (self.port, name)



class Chromium:
    """Headless Chromium driven over its DevTools pipe (fds 3 and 4)."""
    def __init__(self, binary, extra=()):
        to_r, to_w = os.pipe()     # we write, Chromium reads on fd 3
        from_r, from_w = os.pipe()  # Chromium writes on fd 4
        self.profile = tempfile.mkdtemp(prefix="kestrel-cdp-")
        args = [binary, "--headless", "--disable-gpu", "--no-first-run",
                "--remote-debugging-pipe", "--user-data-dir=" + self.profile,
                "--hide-scrollbars", "--disable-extensions",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--no-pings"] + list(extra)
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        def fds():
            # Out of the way first, so that neither lands on the other.
            high_r = fcntl.fcntl(to_r, fcntl.F_DUPFD, 10)
            high_w = fcntl.fcntl(from_w, fcntl.F_DUPFD, 10)
            os.dup2(high_r, 3)
            os.dup2(high_w, 4)
        # Python's own descriptors are not inherited; 3 and 4 are.
        self.proc = subprocess.Popen(args, close_fds=False, preexec_fn=fds,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_r); os.close(from_w)
        self.w, self.r = to_w, from_r
        self.buf = b""
        self.next_id = 0
        self.events = []
        self.session = None

    def _read_message(self, timeout):
        while b"\0" not in self.buf:
            ready, _, _ = select.select([self.r], [], [], timeout)
            if not ready:
                raise TimeoutError("no answer from Chromium")
            piece = os.read(self.r, 1 << 20)
            if not piece:
                raise EOFError("Chromium closed its pipe")
            self.buf += piece
        msg, self.buf = self.buf.split(b"\0", 1)
        return json.loads(msg)

    def send(self, method, params=None, session=True, timeout=60):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            msg["sessionId"] = self.session
        os.write(self.w, json.dumps(msg).encode() + b"\0")
        while True:
            answer = self._read_message(timeout)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})
            self.events.append(answer)

    def wait_event(self, method, timeout=60):
        for i, e in enumerate(self.events):
            if e.get("method") == method:
                return self.events.pop(i)
        while True:
            e = self._read_message(timeout)
            if e.get("method") == method:
                return e
            self.events.append(e)

    def open(self):
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)
        self.session = self.send("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True}, session=False)["sessionId"]
        self.send("Page.enable")

    def load(self, url, width, height, scale, mobile, proxy=None):
        self.send("Emulation.setDeviceMetricsOverride", {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        self.events = [e for e in self.events if e.get("method") != "Page.loadEventFired"]
        self.send("Page.navigate", {"url": url})
        self.wait_event("Page.loadEventFired")

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in result:
            raise RuntimeError(str(result["exceptionDetails"]))
        return result["result"].get("value")

    def screenshot(self):
        return base64.b64decode(self.send("Page.captureScreenshot", {"format": "png"})["data"])

    def close(self):
        try:
            self.send("Browser.close", session=False, timeout=10)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        os.close(self.w)
        os.close(self.r)
        shutil.rmtree(self.profile, ignore_errors=True)


def chromium_binary():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


# --- the checks ------------------------------------------------------------

# The screen's box and its cells, and the page's width, as the browser lays
# them out.
GEOMETRY = """JSON.stringify((() => {
  const s = document.querySelector('.s').getBoundingClientRect();
  const r = document.querySelector('.r').getBoundingClientRect();
  return {left: s.left, right: s.right, top: s.top, width: s.width,
          rowHeight: r.height, inner: innerWidth,
          scroll: document.documentElement.scrollWidth};
})())"""

# The box of the first text of the screen that reads `text`, which may run
# over several cells' elements (a title in two colours).
TEXT_BOX = """JSON.stringify((() => {
  const walker = document.createTreeWalker(document.querySelector('.c'),
                                           NodeFilter.SHOW_TEXT);
  const nodes = [];
  let all = '';
  for (let node; (node = walker.nextNode());) {
    nodes.push([node, all.length]);
    all += node.data;
  }
  const at = all.indexOf(%s);
  if (at < 0) return null;
  const place = offset => {
    let i = nodes.length - 1;
    while (nodes[i][1] > offset) --i;
    return [nodes[i][0], offset - nodes[i][1]];
  };
  const range = document.createRange();
  range.setStart(...place(at));
  range.setEnd(...place(at + %d - 1));
  range.setEnd(range.endContainer, range.endOffset + 1);
  const b = range.getBoundingClientRect();
  return {left: b.left, right: b.right, top: b.top, bottom: b.bottom};
})())"""

LINKS = """JSON.stringify([...document.querySelectorAll('nav a')].map(
    a => a.getAttribute('href')))"""


def overlap(box, cells):
    """The part of `box` that lies over `cells`, 0 to 1."""
    w = min(box["right"], cells["right"]) - max(box["left"], cells["left"])
    h = min(box["bottom"], cells["bottom"]) - max(box["top"], cells["top"])
    area = (box["right"] - box["left"]) * (box["bottom"] - box["top"])
    return max(0, w) * max(0, h) / area if area > 0 else 0


def check_text_boxes(browser, base, lines, texts, where):
    """Each text's box from the browser lies over the cells showing it: row
    and column of the screen as the ANSI bulletin lays it out."""
    g = json.loads(browser.evaluate(GEOMETRY))
    cell_w = g["width"] / 80
    cell_h = g["rowHeight"]
    for text in texts:
        spot = [(r, line.find(text)) for r, line in enumerate(lines) if text in line]
        check(spot, "%s: %r is on no row of the screen" % (base, text))
        if not spot:
            continue
        row, col = spot[0]
        box = json.loads(browser.evaluate(TEXT_BOX % (json.dumps(text), len(text))))
        check(box is not None, "%s %s: no text %r on the page" % (base, where, text))
        if box is None:
            continue
        cells = {"left": g["left"] + col * cell_w, "right": g["left"] + (col + len(text)) * cell_w,
                 "top": g["top"] + row * cell_h, "bottom": g["top"] + (row + 1) * cell_h}
        # The text's box is its font's, a little higher or lower than the
        # row; it must lie over the cells, its middle inside them.
        part = overlap(box, cells)
        middle_x = (box["left"] + box["right"]) / 2
        middle_y = (box["top"] + box["bottom"]) / 2
        inside = (cells["left"] < middle_x < cells["right"] and
                  cells["top"] < middle_y < cells["bottom"])
        check(part >= 0.75 and inside,
              "%s %s: the text %r lies %.0f%% over its cells (%r, cells %r)"
              % (base, where, text, 100 * part, box, cells))


def check_fit(browser, base, width, scale):
    g = json.loads(browser.evaluate(GEOMETRY))
    where = "%s at %d px, scale %d" % (base, width, scale)
    check(g["scroll"] <= g["inner"], "%s: the page is %d px wide, the window %d"
          % (where, g["scroll"], g["inner"]))
    check(g["left"] >= 0 and g["right"] <= g["inner"] + 0.01,
          "%s: the screen spans %.1f-%.1f px of %d" % (where, g["left"], g["right"], g["inner"]))
    check(g["width"] <= 800.01, "%s: the screen is %.1f px wide, over 10 px a cell" % (where, g["width"]))
    check(abs(g["rowHeight"] - 2 * g["width"] / 80) < 0.05,
          "%s: a row is %.2f px high, a cell %.2f px wide" % (where, g["rowHeight"], g["width"] / 80))
    if width >= 1000:
        check(abs(g["left"] - (g["inner"] - g["right"])) <= 1,
              "%s: the screen is not centred (%.1f-%.1f of %d)" % (where, g["left"], g["right"], g["inner"]))
        check(g["width"] == 800, "%s: the screen is %.1f px wide, not 800" % (where, g["width"]))


def screenshot(browser):
    path = tempfile.mktemp(suffix=".png")
    with open(path, "wb") as f:
        f.write(browser.screenshot())
    image = read_png(path)
    return path, image


def pixel(image, g, scale, row, column, dx=0.5, dy=0.5):
    cw = g["width"] / 80
    x = int((g["left"] + (column + dx) * cw) * scale)
    y = int((g["top"] + (row + dy) * g["rowHeight"]) * scale)
    return image[2][y][x]


def ink(image, g, scale, row, column, background):
    """The pixel of the cell farthest from its background colour."""
    cw = g["width"] / 80
    best, best_d = background, -1
    x0, x1 = int((g["left"] + column * cw) * scale), int((g["left"] + (column + 1) * cw) * scale)
    y0 = int((g["top"] + row * g["rowHeight"]) * scale)
    y1 = int((g["top"] + (row + 1) * g["rowHeight"]) * scale)
    for y in range(y0, y1):
        for x in range(x0, x1):
            p = image[2][y][x]
            d = distance(p, background)
            if d > best_d:
                best, best_d = p, d
    return best


# The demo board's colours (tools/sample_bbs.cpp): GRAPH 14,0, BORDER 9,0
# and GOAL 12,0.
BAR = PALETTE[14]
GOAL = PALETTE[12]
BORDER = PALETTE[9]


def check_graph(base, image, g, lines):
    # The body rows of a graph: the label in columns 1-3, "│" in 4, cells
    # from 5, on the rows and columns of the plain graph.
    bars = goal_cells = blanks = 0
    for row in range(1, 21):
        line = lines[row]
        goal_row = "{Goal:" in line
        for column in range(4, len(line)):
            ch = line[column]
            if ch == "\u2588":
                want = GOAL if goal_row else BAR
                got = pixel(image, g, 1, row, column)
                check(got == want, "%s: bar cell %d,%d is %r, not %r"
                      % (base, row + 1, column + 1, got, want))
                bars += 1
            elif ch == "-" and goal_row:
                got = ink(image, g, 1, row, column, BLACK)
                check(distance(got, GOAL) <= 24, "%s: goal cell %d,%d inks %r, not %r"
                      % (base, row + 1, column + 1, got, GOAL))
                goal_cells += 1
            elif ch == " " and not goal_row:
                got = pixel(image, g, 1, row, column)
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


def list_rows(plain):
    return [n for n, line in enumerate(plain) if line.startswith("     \u2502")]


def check_list(base, image, g, plain):
    rows = list_rows(plain)
    check(rows, base + ": no rows in the plain list")
    for n in rows:
        number = plain[n][6:9].strip()
        if number == "10":
            continue  # a tenth row has a white name
        name = plain[n][12:35]
        for column in range(12, 12 + len(name.rstrip())):
            if name[column - 12] == " ":
                continue
            got = ink(image, g, 1, n + 1, column + 2, PANEL)
            check(distance(got, NAME) <= 24, "%s: row %s name cell %d inks %r, not %r"
                  % (base, number, column + 3, got, NAME))
        got = pixel(image, g, 1, n + 1, 37)  # the blank after the name field
        check(got == PANEL, "%s: row %s panel is %r" % (base, number, got))


def check_vertical_line(base, image, g, scale, column, first_row, last_row, colour):
    """The line of `column` from the middle of `first_row` to the end of
    `last_row` is unbroken: one pixel column of the line's colour."""
    cw = g["width"] / 80
    y_mid = int((g["top"] + (first_row + 1.5) * g["rowHeight"]) * scale)
    x0 = int((g["left"] + column * cw) * scale)
    x1 = int((g["left"] + (column + 1) * cw) * scale)
    xs = [x for x in range(x0, x1) if distance(image[2][y_mid][x], colour) <= 48]
    check(xs, "%s at scale %d: no line of %r in cell column %d" % (base, scale, colour, column + 1))
    if not xs:
        return
    x = xs[len(xs) // 2]
    y0 = int((g["top"] + (first_row + 0.5) * g["rowHeight"]) * scale) + 1
    y1 = int((g["top"] + (last_row + 1) * g["rowHeight"]) * scale)
    gaps = [y for y in range(y0, y1) if distance(image[2][y][x], colour) > 48]
    check(not gaps, "%s at scale %d: the line of column %d breaks at %d of %d pixel rows (first at y=%d)"
          % (base, scale, column + 1, len(gaps), y1 - y0, gaps[0] if gaps else 0))


def check_page(browser, server, web, bulletins, base, saves):
    url = server.url(base + ".html")
    lines = screen_lines(os.path.join(bulletins, base + ".ans"))
    plain = plain_lines(os.path.join(bulletins, base + ".asc"))
    if base in ("calls", "mess"):
        texts = [lines[0].strip()[:40].strip()]  # the title
    else:
        texts = [lines[0].strip(" \u258C\u2590")]  # "Today's Callers to: ..."
        texts += [plain[n][12:35].rstrip() for n in list_rows(plain)]
    for width in WIDTHS:
        for scale in SCALES:
            height = 700 if width < 800 else 900
            browser.load(url, width, height, scale, width < 800)
            check_fit(browser, base, width, scale)
            check_text_boxes(browser, base, lines, texts, "at %d px, scale %d" % (width, scale))
            shot = None
            if (base, width, scale) in (("today", 1920, 2), ("calls", 1920, 2)):
                shot, image = screenshot(browser)
                g = json.loads(browser.evaluate(GEOMETRY))
                if base == "today":
                    box_top = next(n for n, line in enumerate(lines) if "\u250C" in line)
                    last = max(n for n, line in enumerate(lines) if "\u2502" in line)
                    check_vertical_line(base, image, g, 2, 7, box_top, last, WHITE)
                else:
                    check_vertical_line(base, image, g, 2, 3, 1, 20, BORDER)
            if width == 1920 and scale == 1:
                shot, image = screenshot(browser)
                g = json.loads(browser.evaluate(GEOMETRY))
                text = browser.evaluate("document.querySelector('.c').innerText").split("\n")
                text = [line.rstrip(" ") for line in text]
                check(text == lines, "%s: the page's text is not the screen's rows:\n%s\n%s"
                      % (base, "\n".join(text[:6]), "\n".join(lines[:6])))
                for row in (0, 5, 15):
                    got = pixel(image, g, 1, row, 79)
                    check(got == BLACK, "%s: cell %d,80 is %r, not black" % (base, row + 1, got))
                if base in ("calls", "mess"):
                    check_graph(base, image, g, plain)
                    titles = json.loads(browser.evaluate(
                        "JSON.stringify([...document.querySelectorAll('.d i')].map(i => i.title))"))
                    with open(os.path.join(web, base + ".json")) as f:
                        days = json.load(f)["days"]
                    check(len(titles) == 35, "%s: %d day columns" % (base, len(titles)))
                    newest = days[-1]
                    check(titles and titles[-1].startswith(newest["date"] + ": %d call" % newest["calls"]),
                          "%s: the newest column tells %r" % (base, titles[-1:] ))
                else:
                    check_list(base, image, g, plain)
                links = json.loads(browser.evaluate(LINKS))
                want = ["index.html"] + [p + ".html" for p in PAGES]
                check(links == want, "%s: links %r, not %r" % (base, links, want))
                markup = MainText()
                markup.feed(browser.evaluate("document.documentElement.outerHTML"))
                check(markup.lang == "en", base + ": no lang=\"en\"")
                check("The Kestrel's Nest" in markup.title, base + ": title " + repr(markup.title))
                check(not markup.fetching, base + ": fetching elements " + repr(markup.fetching))
            for name, (page, w, s) in saves.items():
                if (page, w, s) == (base, width, scale):
                    if shot is None:
                        shot, image = screenshot(browser)
                    shutil.copyfile(shot, name)
            if shot:
                os.remove(shot)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kestrel", required=True)
    ap.add_argument("--sample", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--save-screenshot", action="append", default=[],
                    help="PAGE[@WIDTHxSCALE]=PATH: keep the screenshot of a page "
                         "(calls, mess, today, yest; 1920x1 unless given)")
    args = ap.parse_args()
    saves = {}
    for s in args.save_screenshot:
        what, path = s.split("=", 1)
        page, _, size = what.partition("@")
        width, scale = (size or "1920x1").split("x")
        saves[path] = (page, int(width), int(scale))

    chromium = chromium_binary()
    if chromium is None:
        if os.environ.get("CI"):
            print("FAIL: no Chromium (apt-get install chromium)")
            return 1
        print("SKIP: no Chromium (apt-get install chromium)")
        return 77

    work = tempfile.mkdtemp(prefix="kestrel-browser-")
    browser = None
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
        server = PageServer(web)
        browser = Chromium(chromium, ["--proxy-server=http://127.0.0.1:%d" % proxy.port,
                                      "--disable-features=NetworkTimeServiceQuerying",
                                      "--disable-default-apps", "--disable-quic"])
        browser.open()
        for base in PAGES:
            check_page(browser, server, web, bulletins, base, saves)
        # The lines of the list's box at device scale 3 as well.
        browser.load(server.url("today.html"), 1920, 900, 3, False)
        shot, image = screenshot(browser)
        os.remove(shot)
        g = json.loads(browser.evaluate(GEOMETRY))
        lines = screen_lines(os.path.join(bulletins, "today.ans"))
        box_top = next(n for n, line in enumerate(lines) if "\u250C" in line)
        last = max(n for n, line in enumerate(lines) if "\u2502" in line)
        check_vertical_line("today", image, g, 3, 7, box_top, last, WHITE)
        # The index: every page reached through it, today's figures told.
        browser.load(server.url("index.html"), 768, 900, 1, True)
        index = browser.evaluate("document.documentElement.outerHTML")
        for page in PAGES:
            check(('href="%s.html"' % page) in index, "index.html does not link %s.html" % page)
        check("Today, " in index and "Newest caller in today" in index,
              "index.html tells no figures of today")
        markup = MainText()
        markup.feed(index)
        check(not markup.fetching, "index: fetching elements " + repr(markup.fetching))
        browser.close()
        browser = None
        proxy.settle()
        if proxy.unused:
            print("note: %d connections to the proxy sent no request" % proxy.unused)
        check(not page_requests(proxy.requests),
              "fetched (page, request): " + repr(page_requests(proxy.requests)))
        asked = sorted(set(server.paths))
        check(asked == sorted("/%s.html" % p for p in PAGES + ("index",)),
              "asked of the web server: %r" % asked)
    finally:
        if browser is not None:
            browser.close()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d checks failed" % len(failures))
        return 1
    print("all pages laid out, drawn and read as their bulletins")
    return 0


if __name__ == "__main__":
    sys.exit(main())
