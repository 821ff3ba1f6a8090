#!/usr/bin/python3
"""The live screen in a real headless Chromium (Debian's chromium, driven by python3-selenium
through chromium-driver): the page of a sample device shows the item, an appointment line gives
its tap feedback, the down key scrolls the item area, a Today item's options dialog opens over it
and takes typed text in its edit.

usage: serve_page_test.py BIN_DIR WORK_DIR TEST_ITEM.so [PICTURE.png]
TEST_ITEM.so is the shell's test item; its options dialog has an edit at (8, 70) of the dialog
at (0, 26), and it logs "options text TEXT" to the channel testitem when OK (8, 40) ends it.
Chromium and its driver are found on PATH or through NOONLIT_CHROMIUM and NOONLIT_CHROMEDRIVER.
"""
import base64, os, re, shutil, subprocess, sys, tempfile, time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

WAIT_S = 20


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(*args, check=True):
    result = subprocess.run(args, capture_output=True, text=True, timeout=120)
    if check and result.returncode != 0:
        fail(" ".join(args) + " exited " + str(result.returncode) + ": " + result.stderr.strip())
    return result.stdout


def start_browser(profile):
    chromium = os.environ.get("NOONLIT_CHROMIUM") or shutil.which("chromium")
    driver = os.environ.get("NOONLIT_CHROMEDRIVER") or shutil.which("chromedriver")
    if not chromium or not driver:
        fail("chromium and chromedriver are needed (Debian packages chromium and chromium-driver)")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, "--window-size=900,1150"]:
        options.add_argument(flag)
    if os.getuid() == 0:
        options.add_argument("--no-sandbox")     # Chromium's sandbox refuses to run as root
    return webdriver.Chrome(service=Service(executable_path=driver), options=options)


# The shown picture's pixels at 1x, read back from the <img> through a canvas: a list of rows of
# (r, g, b).
PIXELS_JS = """
const img = document.getElementById('screen');
const c = document.createElement('canvas'); c.width = 240; c.height = 320;
const g = c.getContext('2d'); g.drawImage(img, 0, 0, 240, 320);
const d = g.getImageData(0, 0, 240, 320).data;
let s = ''; for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i+1], d[i+2]);
return btoa(s);
"""


def pixels(browser):
    raw = base64.b64decode(browser.execute_script(PIXELS_JS))
    return [[tuple(raw[(y * 240 + x) * 3:(y * 240 + x) * 3 + 3]) for x in range(240)] for y in range(320)]


def frame(browser):
    return int(browser.execute_script("return Number(document.body.dataset.frame || 0)"))


def wait_frame_after(browser, shown, seconds=WAIT_S):
    until = time.time() + seconds
    while time.time() < until:
        if frame(browser) > shown:
            return frame(browser)
        time.sleep(0.02)
    return None


def dark(p):
    return sum(p) < 3 * 0x60


def wait_screen(browser, condition, seconds=WAIT_S):
    """Waits until the shown picture's pixels satisfy CONDITION."""
    until = time.time() + seconds
    while time.time() < until:
        if condition(pixels(browser)):
            return True
        time.sleep(0.02)
    return False


def main():
    bin_dir, work, test_item = sys.argv[1], sys.argv[2], sys.argv[3]
    picture = sys.argv[4] if len(sys.argv) > 4 else None
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    device = os.path.join(work, "device")
    emu = os.path.join(bin_dir, "noonlit-emu")
    run(os.path.join(bin_dir, "noonlit-sample"), "--device", device, "create")
    # The test item below Noonlit, with options.
    tool = os.path.join(bin_dir, "noonlit-device")
    run(tool, "--device", device, "put", "--link", test_item, "\\Windows\\testitem.dll")
    key = "HKLM\\Software\\Microsoft\\Today\\Items\\TestItem"
    run(tool, "--device", device, "reg", "set", key, "DLL", "REG_SZ", "\\Windows\\testitem.dll")
    for name, value in [("Type", "4"), ("Enabled", "1"), ("Order", "99"), ("Options", "1"), ("TestHeight", "20")]:
        run(tool, "--device", device, "reg", "set", key, name, "REG_DWORD", value)
    server = subprocess.Popen([emu, "--device", device, "serve", "--port", "0"],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    browser = None
    try:
        line = server.stdout.readline()
        while line and not line.startswith("serving "):
            line = server.stdout.readline()
        match = re.match(r"serving (http://127\.0\.0\.1:\d+/)", line)
        if not match:
            fail("serve printed no address: " + line + server.stderr.read())
        address = match.group(1)
        browser = start_browser(tempfile.mkdtemp(dir=work, prefix="profile-"))
        browser.get(address)
        if wait_frame_after(browser, 0) is None:
            fail("the page showed no frame")
        time.sleep(0.3)
        shown = frame(browser)
        screen = pixels(browser)

        # The picture is the device's: the blue title bar and the item's dark text lines.
        r, g, b = screen[10][120]
        if not (b > 0x50 and r < 0x40):
            fail("no title bar at the top of the picture: %r" % (screen[10][120],))
        text_rows = sum(1 for y in range(26, 294) if sum(dark(p) for p in screen[y][:220]) > 3)
        if text_rows < 60:
            fail("the item area shows too little text: %d rows" % text_rows)

        # A tap on an appointment line: the item outlines it and restores it 200 ms later.
        image = browser.find_element("id", "screen")
        line_y = next((y for y in range(200, 290) if sum(dark(p) for p in screen[y][20:200]) > 10), 240)
        ActionChains(browser).move_to_element_with_offset(image, 60 * 2 - 240, line_y * 2 - 320).click().perform()
        # The outline stands for 200 ms; the page shows each frame as it comes.
        around = lambda p: any(p[y][x] != screen[y][x] for y in range(line_y - 20, line_y + 20) for x in range(240))
        if not wait_screen(browser, around, 5):
            fail("no frame after the tap changed the tapped line")
        shown = frame(browser)
        # Let the feedback pass and any started program go.
        time.sleep(1.0)
        run(emu, "--device", device, "stop", check=False)
        run(emu, "--device", device, "boot")
        if wait_frame_after(browser, shown) is None:
            fail("the page showed no frame after the screen came back")
        time.sleep(0.5)
        shown = frame(browser)
        before = pixels(browser)

        # The down key scrolls the item area by one line (16 pixels) under the bar.
        browser.find_element("tag name", "body").send_keys(Keys.ARROW_DOWN)
        scrolled = wait_frame_after(browser, shown)
        if scrolled is None:
            fail("the down key made no new frame")
        time.sleep(0.3)
        after = pixels(browser)
        # The watermark stays with the screen; the text moves with the items.
        text = [(x, y) for y in range(60, 250) for x in range(200) if dark(after[y][x])]
        moved = sum(1 for x, y in text if dark(before[y + 16][x]))
        if not text or moved < 0.95 * len(text):
            fail("the item area did not move up by 16 pixels (%d of %d text pixels)" % (moved, len(text)))
        if after[30][233] == (255, 255, 255):
            fail("no scroll bar at the right edge")
        shown = frame(browser)

        # A Today item's options open over the Today screen; a click on the edit gives it the
        # focus, typed keys fill it, and OK hands its text to the item.
        run(emu, "--device", device, "options", "TestItem")
        # The dialog is up when its edit's border is drawn (WS_BORDER: the line at 26 + 70).
        edit_frame = lambda p: all(dark(p[26 + 70][x]) for x in range(20, 200, 10))
        if not wait_screen(browser, edit_frame):
            fail("the options dialog with its edit did not show")
        def click(x, y):
            ActionChains(browser).move_to_element_with_offset(image, x * 2 - 240 + 1, y * 2 - 320 + 1).click().perform()
        click(100, 26 + 80)
        time.sleep(0.2)
        browser.find_element("tag name", "body").send_keys("noon")
        typed = lambda p: sum(dark(p[y][x]) for y in range(26 + 73, 26 + 88) for x in range(12, 100)) >= 10
        if not wait_screen(browser, typed):
            fail("the edit shows no typed text")
        click(40, 26 + 50)
        until = time.time() + WAIT_S
        log = ""
        while time.time() < until and "options text noon" not in log:
            log = browser.execute_script("return document.getElementById('log').textContent")
            time.sleep(0.05)
        if "options text noon" not in log:
            fail("the item did not get the typed text; the page's log strip holds: " + log[-500:])
        if picture:
            time.sleep(0.5)                     # the dialog's frame goes, the log strip fills
            browser.save_screenshot(picture)
        print("PASS: page, item pixels, tap, scroll, options and typing")
    finally:
        if browser:
            browser.quit()
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
        subprocess.run([emu, "--device", device, "stop"], capture_output=True, timeout=60)


if __name__ == "__main__":
    main()
