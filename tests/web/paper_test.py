"""The page on paper, at any width and zoom, and in a teacher's hands, in a
real Chromium.

- print: the page printed to PDF (Page.printToPDF, A4) after a run holds,
  on its one page, the run's lines as the Linux program prints them, the
  graph's labels and what stands beside the graph (a stand-in for the
  solution, put in by this test), and none of the help, buttons or
  licences; before a run it holds the help. pdftotext reads the PDF;
  pdftoppm renders it, and the render must be mostly white.
- reflow: a table of widths (320 to 430 CSS px in steps of 5, a phone) and
  zooms (a 1280 x 800 window at 100, 200 and 400%): no line of the
  program breaks, nothing but the terminal's history scrolls in a box of
  its own, nothing reaches past the window's width, the graph takes its
  column's width and its labels are at least 12 CSS px and grow with the
  zoom.
- worksheet: the page opened with a worksheet's hash makes the sheets;
  printed, the QR codes on the first sheet decode (zbarimg, Debian's ZBar,
  used here only) to the links expected, the answer key on the second
  gives for each function the lines the Linux program prints, and each
  link opened in the page shows those lines in its terminal.
- links: a table of links, each opened in the page: what it types (the
  screen the Linux program shows for the same keys), what the note beside
  the terminal says, and the link the page then offers.

    /usr/bin/python3 paper_test.py PAGE ADDRESSED_PAGE ADDRESS NATIVE_PROGRAM [CHECK...]

ADDRESSED_PAGE is the same page built with --address=ADDRESS. With names,
only those checks run. KWADRATOWA_SCREENSHOTS names a folder for the
renders and screenshots.
"""

import base64
import os
import re
import subprocess
import sys
import tempfile
import time

import browser_test
import dialogue
from browser_test import Chromium, check, page_screen, show, wait_for_state
import native_screens as native_terminal

PAUSE_PROMPT = dialogue.screen_line("pause_prompt")
LONGEST_PROGRAM_LINE = 48  # web/terminal.js says so; held against the texts below
# A4, with the backgrounds as a user who ticks "Background graphics" prints them.
A4 = {"paperWidth": 8.27, "paperHeight": 11.69, "printBackground": True}
SHOTS = os.environ.get("KWADRATOWA_SCREENSHOTS")


def report(**values):
    """The report's lines for the values given, as the program prints them
    (the texts of tests/data/dialogue.txt)."""
    text = dialogue.text("report")
    for name, value in values.items():
        text = text.replace("{" + name + "}", value)
    return text.strip("\n").split("\n")


NO_ZEROS = dialogue.text("no_zeros").strip("\n").split("\n")


def native_screens(program, steps):
    """The Linux terminal's screens for `steps`, as native_screens.py draws
    them (before the first step, after each), and what the program waited
    for at each. This table runs in one engine: it runs its own."""
    streams, waits, _ = native_terminal.on_terminal(program, steps, browser_test.KEYS)
    return native_terminal.drawn(streams), waits


def load(browser, url):
    browser.open("about:blank")
    browser.open(url)
    wait_for_state(browser, "running", url)


def until(condition, what, seconds=browser_test.PATIENCE_SECONDS):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"never: {what}")


def paused(browser):
    return until(lambda: PAUSE_PROMPT in page_screen(browser) and page_screen(browser),
                 "the pause's prompt on the page")


def solution_shown(browser):
    until(lambda: browser.evaluate("document.getElementById('solution').dataset.state")
          == "shown", "the solution shown")


def graph_drawn(browser):
    until(lambda: browser.evaluate("document.getElementById('graph').dataset.state") == "drawn",
          "the graph drawn")


def pdf_of(browser):
    printed = browser.driver.execute_cdp_cmd("Page.printToPDF", A4)
    return base64.b64decode(printed["data"])


def pdf_pages(pdf):
    """The PDF's text, page by page (pdftotext; a form feed ends each page)."""
    with tempfile.NamedTemporaryFile(suffix=".pdf") as file:
        file.write(pdf)
        file.flush()
        text = subprocess.run(["pdftotext", "-layout", file.name, "-"], check=True,
                              capture_output=True, text=True).stdout
    return text.split("\f")[:-1]


def render(pdf, name, resolution=60):
    """The PDF's first page as a grey image (pdftoppm): (width, height,
    pixels); saved as PNG where KWADRATOWA_SCREENSHOTS asks."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "page.pdf")
        with open(path, "wb") as file:
            file.write(pdf)
        if SHOTS:
            subprocess.run(["pdftoppm", "-png", "-r", "100", path, os.path.join(SHOTS, name)],
                           check=True)
        subprocess.run(["pdftoppm", "-gray", "-r", str(resolution), "-f", "1", "-l", "1",
                        path, os.path.join(folder, "grey")], check=True)
        grey = [f for f in os.listdir(folder) if f.startswith("grey")][0]
        with open(os.path.join(folder, grey), "rb") as file:
            data = file.read()
    magic, width, height, _ = re.match(rb"(P5)\s+(\d+)\s+(\d+)\s+(\d+)\s", data).groups()
    header = len(re.match(rb"P5\s+\d+\s+\d+\s+\d+\s", data).group(0))
    return int(width), int(height), data[header:]


def lines_in_order(wanted, text, leftmost=False):
    """The first of `wanted`'s non-empty lines that `text` lacks, in order;
    None when it holds them all. A line of `text` (stripped of the layout's
    blanks) is the line itself, or, `leftmost`, starts with it (what is
    printed beside it follows it on the same line of pdftotext's layout)."""
    shown = [line.strip() for line in text.split("\n")]
    holds = (lambda have, line: have.startswith(line)) if leftmost else (
        lambda have, line: have == line)
    at = 0
    for line in wanted:
        if not line.strip():
            continue
        while at < len(shown) and not holds(shown[at], line.strip()):
            at += 1
        if at == len(shown):
            return line
        at += 1
    return None


# ---- Printed ---------------------------------------------------------------------

# What a printed run must not hold: the help, the buttons, the status, the
# licences, the worksheet's form.
NOT_PRINTED = ["Wpisz kolejno współczynniki", "Uruchom ponownie", "Kopiuj link",
               "Program zakończył", "Program działa", "Permission is hereby granted",
               "Przygotuj zestaw", "Link do tego przykładu"]
# The worked solution's lines a printed run of 1 -5 6 holds (its text is
# solution_test.py's to check: here, that it is on the page, as text).
# Plain text only: pdftotext spells a formula's letters in mathematical
# italics (U+1D44E for a) and spaces its brackets.
SOLUTION_PRINTED = ["Rozwiązanie", "Obliczamy wyróżnik, czyli deltę:", "Wierzchołek paraboli",
                    "Postać kanoniczna i iloczynowa",
                    "Zbiorem wartości funkcji jest przedział ⟨−0.25; +∞)"]

PRINTED_COLOURS = """(() => {
  const style = (selector) => getComputedStyle(document.querySelector(selector));
  return {page: style('html').backgroundColor, 'run\\'s text': style('#print-run').color,
          title: style('#print-title').color, "graph's labels": style('#graph text').fill};
})()"""


def check_print(browser, page, program, failures):
    size = os.path.getsize(page)
    check(size < 1_000_000, f"{os.path.basename(page)} is {size} bytes, not under 1 MB", failures)
    print(f"print: the page is {size} bytes")
    # Before a run's outcome: the help.
    load(browser, "file://" + page)
    until(lambda: page_screen(browser), "the first prompt")
    pages = pdf_pages(pdf_of(browser))
    check(len(pages) == 1 and "Wpisz kolejno współczynniki" in pages[0],
          f"print before a run: {len(pages)} pages, the help missing from {pages[:1]!r}", failures)

    typed = "1 -5 6"
    load(browser, "file://" + page)
    browser.type(typed + "\n")
    paused(browser)
    graph_drawn(browser)
    solution_shown(browser)
    pdf = pdf_of(browser)
    pages = pdf_pages(pdf)
    said = f"print after {typed!r}"
    check(len(pages) == 1, f"{said}: {len(pages)} pages, not one", failures)
    first = pages[0] if pages else ""
    # The run as the Linux terminal shows it, from the banner to the pause.
    screen = native_screens(program, [("type", typed + "\n")])[0][-1]
    missing = lines_in_order(screen, first, leftmost=True)
    check(missing is None, f"{said}: page 1 lacks the run's line {missing!r} (in its order); "
          f"it reads\n{first}", failures)
    for label in ("x₁ = 2", "x₂ = 3", "W(2.5; −0.25)", "(0; 6)", "Funkcja y = x² − 5x + 6",
                  *SOLUTION_PRINTED):
        check(label in first, f"{said}: page 1 lacks {label!r}", failures)
    for text in NOT_PRINTED:
        check(text not in first, f"{said}: page 1 holds {text!r}", failures)
    # The colours on paper: black on white.
    browser.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
    colours = browser.evaluate(PRINTED_COLOURS)
    browser.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
    for part, colour in colours.items():
        wanted = "rgb(255, 255, 255)" if part == "page" else "rgb(0, 0, 0)"
        check(colour == wanted, f"{said}: on paper the {part} is {colour}, not {wanted}", failures)
    width, height, pixels = render(pdf, "print-1-5-6")
    light = sum(1 for value in pixels if value > 200) / len(pixels)
    check(light > 0.85, f"{said}: only {light:.0%} of the printed page is light: not black on "
          "white", failures)
    print(f"print: {len(pages)} page, {light:.0%} light, {width}x{height} at 60 dpi")


# ---- Reflow --------------------------------------------------------------------

# (name, CSS width, CSS height, zoom, a phone): the zoom is the browser's,
# made as the device's pixel ratio over a window of 1280 x 800 pixels.
REFLOW = ([(f"{width} px", width, 800, 1, True) for width in range(320, 431, 5)]
          + [(f"{zoom * 100}%", 1280 // zoom, 800 // zoom, zoom, False) for zoom in (1, 2, 4)])

LAYOUT = """(() => {
  const rows = [...document.querySelectorAll('#terminal .xterm-rows > div')]
    .map((row) => row.textContent.replace(/\\u00a0/g, ' ').trimEnd());
  const terminal = document.getElementById('terminal');
  const boxes = [...document.querySelectorAll('body *')].filter((node) => {
    const style = getComputedStyle(node);
    const scrolls = (o) => o === 'auto' || o === 'scroll';
    return ((scrolls(style.overflowY) && node.scrollHeight > node.clientHeight + 1) ||
            (scrolls(style.overflowX) && node.scrollWidth > node.clientWidth + 1)) &&
           !terminal.contains(node);
  }).map((node) => node.tagName.toLowerCase() + (node.id ? '#' + node.id : '') +
                   (node.className && typeof node.className === 'string' ? '.' + node.className : ''));
  const panel = document.getElementById('graph');
  const svg = panel.querySelector('svg');
  const style = getComputedStyle(panel);
  const column = panel.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const labels = svg ? [...svg.querySelectorAll('text')].map((text) =>
    svg.getScreenCTM().a * parseFloat(getComputedStyle(text).fontSize)) : [];
  return {
    rows, boxes,
    pageWidth: document.documentElement.scrollWidth, windowWidth: innerWidth,
    column, graphWidth: svg ? svg.getBoundingClientRect().width : 0,
    smallestLabel: labels.length ? Math.min(...labels) : 0,
    font: parseFloat(getComputedStyle(document.querySelector('#terminal .xterm-rows')).fontSize),
  };
})()"""


def set_size(browser, width, height, zoom, phone):
    browser.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": zoom, "mobile": phone})
    browser.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": phone})


def check_reflow(browser, page, program, failures):
    check(max(len(line) for line in native_screens(program, [("type", "1 -5 6\n")])[0][-1])
          <= LONGEST_PROGRAM_LINE, "the program prints a line longer than the "
          f"{LONGEST_PROGRAM_LINE} columns web/terminal.js keeps", failures)
    check(len(PAUSE_PROMPT.rstrip()) + 1 == LONGEST_PROGRAM_LINE,
          f"the pause's prompt of {dialogue.SHOWN_FILE} is not the {LONGEST_PROGRAM_LINE} "
          "columns web/terminal.js keeps", failures)
    typed = "1 -5 6"
    program_lines = set(native_screens(program, [("type", typed + "\n")])[0][-1])
    label_by_zoom = {}
    for name, width, height, zoom, phone in REFLOW:
        set_size(browser, width, height, zoom, phone)
        load(browser, "file://" + page)
        browser.type(typed + "\n")
        # The graph comes at the pause; a broken prompt is this test's to name.
        graph_drawn(browser)
        browser_test.settled(browser, waits="key")  # and a redraw at the column's width
        layout = browser.evaluate(LAYOUT)
        said = f"{name} ({width} x {height} CSS px, zoom {zoom * 100}%)"
        broken = [row for row in layout["rows"] if row and row not in program_lines]
        check(not broken, f"{said}: rows the Linux terminal does not show (a line broken?): "
              f"{broken}; the terminal's font {layout['font']} px", failures)
        check(PAUSE_PROMPT in layout["rows"], f"{said}: the pause's prompt is not one row",
              failures)
        check(not layout["boxes"], f"{said}: these scroll in a box of their own: "
              f"{layout['boxes']}", failures)
        check(layout["pageWidth"] <= layout["windowWidth"],
              f"{said}: the page is {layout['pageWidth']} px wide in a window of "
              f"{layout['windowWidth']}", failures)
        check(abs(layout["graphWidth"] - layout["column"]) <= 1,
              f"{said}: the graph is {layout['graphWidth']:.1f} px wide in a column of "
              f"{layout['column']:.1f}", failures)
        check(layout["smallestLabel"] >= 12,
              f"{said}: a label of the graph is {layout['smallestLabel']:.1f} CSS px", failures)
        if not phone:
            label_by_zoom[zoom] = layout["smallestLabel"] * zoom
        if SHOTS and (width in (320, 360, 390) or not phone):
            browser.screenshot(os.path.join(SHOTS, f"reflow-{name.replace(' ', '')}.png"))
    # On the screen's own pixels, a zoom makes the labels larger.
    zooms = sorted(label_by_zoom)
    check(all(label_by_zoom[a] < label_by_zoom[b] for a, b in zip(zooms, zooms[1:])),
          f"the graph's labels in screen pixels by zoom: {label_by_zoom}: not growing", failures)
    set_size(browser, 1000, 1000, 1, False)
    print(f"reflow: {len(REFLOW)} sizes")


# ---- The worksheet ----------------------------------------------------------------

# (the answers, the hash of its link): a worksheet of these functions.
WORKSHEET = [
    (["1", "-5", "6"], "#a=1&b=-5&c=6"),
    (["1", "2", "1"], "#a=1&b=2&c=1"),
    (["1", "0", "1"], "#a=1&b=0&c=1"),
    (["-2", "4", "-2"], "#a=-2&b=4&c=-2"),
    (["0", "2", "1"], "#a=0&b=2&c=1"),
    (["+1.5e-3", "-.25", "1E2"], "#a=%2B1.5e-3&b=-.25&c=1E2"),
    (["1,5", "-3", "2"], "#a=1,5&b=-3&c=2"),
]
WORKSHEET_HASH = "#zestaw=" + ";".join("_".join(a).replace("+", "%2B") for a, _ in WORKSHEET)


def native_outcome(program, answers):
    """The lines the Linux program prints after its last prompt for
    `answers` given through a pipe, each on its line (no pause there): the
    key's oracle."""
    output = subprocess.run([program], input="".join(a + "\n" for a in answers), text=True,
                            capture_output=True, check=True).stdout
    after = output[output.rindex(dialogue.text("prompt_c")) + len(dialogue.text("prompt_c")):]
    return after.strip("\n").split("\n")


def zbar(image):
    """What zbarimg reads from the QR codes of a PNG image, one a line."""
    found = subprocess.run(["zbarimg", "--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", image],
                           capture_output=True, text=True)
    return found.stdout.split("\n")[:-1]


def decoded_links(pdf, pages):
    """What zbarimg reads from the QR codes of the PDF's first `pages` pages."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "sheet.pdf")
        with open(path, "wb") as file:
            file.write(pdf)
        subprocess.run(["pdftoppm", "-png", "-r", "150", "-f", "1", "-l", str(pages), path,
                        os.path.join(folder, "sheet")], check=True)
        return [link for image in sorted(os.listdir(folder)) if image.endswith(".png")
                for link in zbar(os.path.join(folder, image))]


# Each QR code of the pupils' sheet on the screen, with the link printed
# beside it: where it is in the document.
SHEET_ITEMS = """[...document.querySelectorAll('#worksheet-sheets .pupils li')].map((item) => {
  const box = item.querySelector('svg.qr').getBoundingClientRect();
  return {link: item.querySelector('a').textContent, x: box.left + scrollX, y: box.top + scrollY,
          width: box.width, height: box.height};
})"""


def codes_beside_links(browser):
    """For each function of the pupils' sheet on the screen: the link printed
    beside its QR code, and what zbarimg reads from that code alone."""
    pairs = []
    with tempfile.TemporaryDirectory() as folder:
        for number, item in enumerate(browser.evaluate(SHEET_ITEMS)):
            shot = browser.driver.execute_cdp_cmd("Page.captureScreenshot", {
                "format": "png", "captureBeyondViewport": True,
                "clip": {"x": item["x"], "y": item["y"], "width": item["width"],
                         "height": item["height"], "scale": 3}})
            image = os.path.join(folder, f"code-{number}.png")
            with open(image, "wb") as file:
                file.write(base64.b64decode(shot["data"]))
            pairs.append((item["link"], zbar(image)))
    return pairs


def check_worksheet(browser, page, base, local, program, failures):
    said = f"the worksheet of {os.path.basename(page)}"
    load(browser, "file://" + page + WORKSHEET_HASH)
    until(lambda: browser.evaluate("document.querySelectorAll('#worksheet-sheets .sheet').length")
          == 2, f"{said}: its two sheets")
    note = browser.evaluate("document.getElementById('worksheet-note').textContent")
    check(("tylko na nim" in note) == local, f"{said}: the form says {note!r}", failures)
    check("w funkcji 7 program nie przeczyta" in note and "funkcji 6" not in note,
          f"{said}: the form does not name function 7 alone as read in part: {note!r}", failures)
    pdf = pdf_of(browser)
    pages = pdf_pages(pdf)
    check(len(pages) >= 2, f"{said}: printed on {len(pages)} pages", failures)
    if SHOTS:
        render(pdf, f"worksheet-{'local' if local else 'addressed'}")
    # The pupils' sheet, then the key, each from a new page.
    key_from = next((i for i, text in enumerate(pages) if "odpowiedzi (wyniki programu)" in text),
                    len(pages))
    sheet, key = "\f".join(pages[:key_from]), "\f".join(pages[key_from:])
    check(("komputerze nauczyciela" in sheet) == local,
          f"{said}: the sheet's word on links that open only here: {local} wanted", failures)
    check("Rozwiązanie" not in sheet and PAUSE_PROMPT.strip() not in sheet,
          f"{said}: the sheet prints the page's run too", failures)
    wanted_links = [base + hash_ for _, hash_ in WORKSHEET]
    links = decoded_links(pdf, key_from)
    check(sorted(links) == sorted(wanted_links), f"{said}: the printed QR codes decode to\n"
          f"{show(links)}\n  not to\n{show(wanted_links)}", failures)
    pairs = codes_beside_links(browser)
    check(pairs == [(link, [link]) for link in wanted_links],
          f"{said}: the links beside the QR codes, and what each code decodes to, are "
          f"{pairs}, not each of {wanted_links} beside its own code", failures)
    printed = re.sub(r"\s", "", sheet)
    for link in wanted_links:
        check(link in printed, f"{said}: the sheet does not print {link}", failures)
    outcomes = [native_outcome(program, answers) for answers, _ in WORKSHEET]
    missing = lines_in_order([line for outcome in outcomes for line in outcome], key)
    check(all(outcomes), f"{said}: the Linux program printed no outcome for one", failures)
    check(missing is None, f"{said}: the key lacks the Linux program's line {missing!r} "
          f"(in its order); it reads\n{key}", failures)
    if local:  # the links open this very page: type each, as a pupil opens it
        for (answers, hash_), outcome in zip(WORKSHEET, outcomes):
            load(browser, "file://" + page + hash_)
            rows = paused(browser)
            at = next((i for i in range(len(rows)) if rows[i:i + len(outcome)] == outcome), None)
            check(at is not None, f"{said}: the link {hash_} shows\n{show(rows)}\n  without the "
                  f"key's lines\n{show(outcome)}", failures)
    print(f"worksheet: {len(links)} QR codes decoded")


# ---- Links ------------------------------------------------------------------------

# (hash, the keys it types, as the Linux terminal gets them, a line or a
# key at a time; the answers the pupil then types, the program asking for
# more; fragments the note must hold, in order, "" for none; the hash of
# the link offered after the run, None for none).
def lines(*typed):
    return [("type", line + "\n") for line in typed]


END = [("key", "ctrl-d")]
LINKS = [
    ("#a=1&b=-3&c=2", lines("1", "-3", "2"), [], [""], "#a=1&b=-3&c=2"),
    ("#a=1,5&b=-3&c=2", lines("1,5"), [], ["z kropką", "Strona nie wpisała z linku b=-3 i c=2",
                                           "program przestał czytać odpowiedzi po a=1,5"],
     "#a=1,5"),
    ("#a=1&b=1e999&c=2", lines("1", "1e999"), [],
     ["Strona nie wpisała z linku c=2: program przestał czytać odpowiedzi po b=1e999"],
     "#a=1&b=1e999"),
    ("#b=1e999", [], lines("7", "7", "7"),
     ["nie wpisała z linku b=1e999", "link nie podaje a"], "#a=7&b=7&c=7"),
    ("#a=1&b&c=2", lines("1"), lines("7", "7"),
     ["W linku b nie ma wartości", "nie wpisała z linku c=2"], "#a=1&b=7&c=7"),
    ("#a=1&a=2&b=-3&c=2", lines("1", "-3", "2"), [], ["pominęła a=2"], "#a=1&b=-3&c=2"),
    ("#a=5&koniec", lines("5") + END, [], [""], "#a=5&koniec"),
    ("#koniec", END, [], [""], "#koniec"),
]


def link_case(browser, program, page, hash_, steps, then, failures, said):
    """Opens the page with `hash_`; checks its screen against the Linux
    terminal's after `steps`, then types `then` and checks the screen at the
    pause; returns the note, the link offered and the sentence beside it."""
    screens, waits = native_screens(program, steps + then)
    load(browser, "file://" + page + hash_)
    for number in range(len(steps), len(steps + then) + 1):
        rows = browser_test.settled(browser, screen=screens[number], waits=waits[number])["screen"]
        check(rows == screens[number],
              f"{said}: the page shows\n{show(rows)}\n  the Linux terminal after "
              f"{(steps + then)[:number]!r}\n{show(screens[number])}", failures)
        if number < len(steps + then):
            browser.type((steps + then)[number][1])
    # The notes come a frame and a task after the terminal's text (the run
    # record), settled() a frame and a task after that text is drawn.
    browser_test.settled(browser, waits="key")
    note = browser.evaluate("document.getElementById('note').textContent")
    link = browser.evaluate("document.getElementById('share').hidden ? null : "
                            "document.getElementById('share-link').href")
    local = browser.evaluate("document.getElementById('share-local').textContent")
    browser.type("x")
    wait_for_state(browser, "ended", said)
    return note, link, local


def check_links(browser, page, addressed, address, program, failures):
    base = "file://" + page
    for hash_, keys, then, fragments, offered in LINKS:
        said = f"the link {hash_!r}"
        note, link, local = link_case(browser, program, page, hash_, keys, then, failures, said)
        at = 0
        for fragment in fragments:
            found = note.find(fragment, at)
            check(found >= 0 if fragment else note == "",
                  f"{said}: the note {note!r} lacks {fragment!r} (in its order)", failures)
            at = max(found, 0) + len(fragment)
        wanted = None if offered is None else base + offered
        check(link == wanted, f"{said}: the page offers {link!r}, not {wanted!r}", failures)
        check(link is None or "tylko na nim" in local,
              f"{said}: beside a link to the file, {local!r}", failures)
    # A run ended by Ctrl-D, typed: its link ends the input too.
    said = "a run ended by Ctrl-D"
    load(browser, base)
    browser.type("5")
    browser.press("ctrl-d")
    browser.press("ctrl-d")
    paused(browser)
    browser_test.settled(browser, waits="key")
    link = browser.evaluate("document.getElementById('share-link').href")
    check(link == base + "#a=5&koniec", f"{said}: the page offers {link!r}", failures)
    browser.type("x")
    # The page that knows its address points its link there, with no word
    # on a file.
    said = "the link of a page that knows its address"
    _, link, local = link_case(browser, program, addressed, "#a=1&b=-3&c=2",
                               lines("1", "-3", "2"), [], failures, said)
    check(link == address + "#a=1&b=-3&c=2" and local == "",
          f"{said}: it offers {link!r}, saying {local!r}", failures)


CHECKS = ("print", "reflow", "worksheet", "links")


def main():
    page, addressed, address, program = (os.path.abspath(sys.argv[1]),
                                         os.path.abspath(sys.argv[2]), sys.argv[3], sys.argv[4])
    checks = [name for name in CHECKS if name in sys.argv[5:]] or list(CHECKS)
    browser = Chromium()
    failures = []
    try:
        if "print" in checks:
            check_print(browser, page, program, failures)
        if "reflow" in checks:
            check_reflow(browser, page, program, failures)
        if "worksheet" in checks:
            check_worksheet(browser, page, "file://" + page, True, program, failures)
            check_worksheet(browser, addressed, address, False, program, failures)
        if "links" in checks:
            check_links(browser, page, addressed, address, program, failures)
    finally:
        browser.quit()
    if failures:
        print(f"{len(failures)} failed")
        sys.exit(1)
    print(f"the page on paper, at every size and in a teacher's hands: {', '.join(checks)} passed")


if __name__ == "__main__":
    main()
