"""ORDALIS in a real browser: Debian's chromium, headless, driven by chromium-driver.

A server of the test's own on a free port of the loopback, a fresh browser profile, and
every step waits for the screen it expects. The canvas is read back and compared pixel
for pixel with the headless machine's VGA frame of the same screen (browser_reference_run.cpp);
a contract with umlauts is typed, printed with F4, and the downloaded PDF's text is the
page the same keys print on the headless machine; ALT-X ends the run and its process.
Two tabs get two runs of their own, and closing a tab ends its run.

    browser_test.py ORDALIS REFERENCE_RUN STEPS

Exit 77 (skipped, with the reason) where chromium, chromium-driver or selenium is missing.
"""
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '../../platform/testing'))
import server_driver  # noqa: E402  (platform/testing)

CHROMIUM = '/usr/bin/chromium'
DRIVER = '/usr/bin/chromedriver'
W, H = 720, 400

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
except ImportError:
    webdriver = None

# Keys as the browser reports them: key, code, Windows key code, text.
NAMED_KEYS = {
    'Tab': ('Tab', 'Tab', 9, ''), 'Enter': ('Enter', 'Enter', 13, '\r'), 'Escape': ('Escape', 'Escape', 27, ''),
    'Home': ('Home', 'Home', 36, ''), 'F4': ('F4', 'F4', 115, ''), 'x': ('x', 'KeyX', 88, 'x'),
}
GERMAN_CODES = {'ü': 'BracketLeft', 'ö': 'Semicolon', 'ä': 'Quote', 'ß': 'Minus', ',': 'Comma', ' ': 'Space',
                '.': 'Period'}
CDP_ALT, CDP_CTRL, CDP_SHIFT = 1, 2, 8


def read_ppm(path):
    with open(path, 'rb') as f:
        data = f.read()
    parts = data.split(b'\n', 3)
    assert parts[0] == b'P6' and parts[1] == b'720 400' and parts[2] == b'255', path
    return parts[3]


class Browser:
    """One headless chromium with a profile and a download folder of its own."""

    def __init__(self, work):
        self.profile = tempfile.mkdtemp(prefix='profile-', dir=work)
        self.downloads = tempfile.mkdtemp(prefix='downloads-', dir=work)
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for a in ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', '--user-data-dir=' + self.profile,
                  '--window-size=1600,1000', '--force-device-scale-factor=1']:
            options.add_argument(a)
        if os.geteuid() == 0:
            options.add_argument('--no-sandbox')
        options.add_experimental_option('prefs', {'download.default_directory': self.downloads,
                                                  'download.prompt_for_download': False})
        self.driver = webdriver.Chrome(service=Service(DRIVER), options=options)
        self.driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                                    {'behavior': 'allow', 'downloadPath': self.downloads})

    def quit(self):
        self.driver.quit()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def screen_text(self):
        cells = self.js('return Array.from(window.ordalis.cells)')
        return bytes(cells[0::2]).decode('cp437')

    def wait_for(self, text, seconds=15):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.js('return window.ordalis.started') and text in self.screen_text():
                return
            time.sleep(0.05)
        raise AssertionError('the page never showed %r; it shows:\n%s' % (text, self.screen_rows()))

    def screen_rows(self):
        t = self.screen_text()
        return '\n'.join(t[i:i + 80].rstrip() for i in range(0, len(t), 80))

    def canvas(self):
        data = self.js("""
            const c = document.getElementById('screen');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            return btoa(s);""")
        return base64.b64decode(data)

    def key(self, key, code, vk, text='', modifiers=0):
        down = {'type': 'keyDown' if text else 'rawKeyDown', 'key': key, 'code': code,
                'windowsVirtualKeyCode': vk, 'modifiers': modifiers}
        if text:
            down['text'] = text
        self.driver.execute_cdp_cmd('Input.dispatchKeyEvent', down)
        self.driver.execute_cdp_cmd('Input.dispatchKeyEvent', {'type': 'keyUp', 'key': key, 'code': code,
                                                               'windowsVirtualKeyCode': vk, 'modifiers': modifiers})

    def click(self, row, col):
        """The left button on a cell, at its top left pixel (where the mouse driver has the cell)."""
        left, top, scale = self.js("""
            const r = document.getElementById('screen').getBoundingClientRect();
            return [r.left, r.top, r.width / 720];""")
        x, y = left + ((col - 1) * 9 + 0.5) * scale, top + ((row - 1) * 16 + 0.5) * scale
        for kind, buttons in (('mouseMoved', 0), ('mousePressed', 1), ('mouseReleased', 0)):
            event = {'type': kind, 'x': x, 'y': y, 'button': 'left' if kind != 'mouseMoved' else 'none',
                     'buttons': buttons, 'clickCount': 1 if kind != 'mouseMoved' else 0}
            self.driver.execute_cdp_cmd('Input.dispatchMouseEvent', event)
            time.sleep(0.05)

    def named(self, name):
        if name == 'C-Home':
            self.key(*NAMED_KEYS['Home'], modifiers=CDP_CTRL)
        elif name == 'M-x':
            self.key('x', 'KeyX', 88, '', CDP_ALT)
        else:
            self.key(*NAMED_KEYS[name])

    def type(self, text):
        for ch in text:
            if ch.isalpha() and ch.isascii():
                self.key(ch, 'Key' + ch.upper(), ord(ch.upper()), ch, CDP_SHIFT if ch.isupper() else 0)
            elif ch.isdigit():
                self.key(ch, 'Digit' + ch, ord(ch), ch)
            else:
                self.key(ch, GERMAN_CODES.get(ch, ''), 0, ch)


@unittest.skipIf(webdriver is None, 'python3-selenium is missing')
class BrowserTest(unittest.TestCase):
    ordalis = reference_run = steps = None

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix='ordalis-browser-')
        self.shop = os.path.join(self.work, 'shop')
        os.mkdir(self.shop)
        self.server = server_driver.Server(self.ordalis, self.shop)
        self.browsers = []

    def tearDown(self):
        for b in self.browsers:
            try:
                b.quit()
            except Exception:  # noqa: BLE001 - a browser already gone
                pass
        self.server.stop()
        shutil.rmtree(self.work, ignore_errors=True)

    def browser(self):
        b = Browser(self.work)
        self.browsers.append(b)
        return b

    def wait_runs(self, count, seconds=3):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if len(self.server.runs()) == count:
                return
            time.sleep(0.05)
        self.fail('%d runs instead of %d' % (len(self.server.runs()), count))

    def reference(self):
        out = os.path.join(self.work, 'reference')
        os.mkdir(out)
        bin_dir = os.path.dirname(self.ordalis)
        subprocess.run([self.reference_run, self.steps, bin_dir, out], check=True, timeout=120)
        return out

    def assert_canvas_is(self, browser, reference, shot):
        frames = {}
        for phases in ('1-1', '1-0', '0-1', '0-0'):
            frames[phases] = read_ppm(os.path.join(reference, '%s-%s.ppm' % (shot, phases)))
        deadline = time.monotonic() + 10
        while True:
            canvas = browser.canvas()
            if any(canvas == f for f in frames.values()):
                return
            if time.monotonic() > deadline:
                best = min(frames.values(), key=lambda f: sum(1 for i in range(0, len(f), 3) if f[i:i + 3] != canvas[i:i + 3]))
                first = next(i for i in range(0, len(best), 3) if best[i:i + 3] != canvas[i:i + 3]) // 3
                path = os.path.join(tempfile.gettempdir(), 'ordalis-canvas-%s-%d.ppm' % (shot, os.getpid()))
                with open(path, 'wb') as f:
                    f.write(b'P6\n720 400\n255\n' + canvas)
                self.fail('the canvas of %s differs from the VGA frame first at x %d y %d (written to %s)'
                          % (shot, first % W, first // W, path))
            time.sleep(0.1)

    def test_a_contract_typed_printed_and_ended_in_the_browser(self):
        reference = self.reference()
        b = self.browser()
        b.driver.get(self.server.url)
        self.wait_runs(1)
        run = self.server.runs()[0]
        with open(self.steps, encoding='utf-8') as f:
            steps = [line.rstrip('\n').split(' ', 1) for line in f if line.strip() and not line.startswith('#')]
        for verb, *rest in steps:
            arg = rest[0] if rest else ''
            if verb == 'wait':
                b.wait_for(arg)
            elif verb == 'key':
                b.named(arg)
            elif verb == 'type':
                b.type(arg)
            elif verb == 'click':
                b.click(*map(int, arg.split()))
            elif verb == 'shot':
                self.assert_canvas_is(b, reference, arg)
            elif verb == 'print':
                b.named('F4')
                pdf = self.wait_download(b)
                self.assertRegex(os.path.basename(pdf), r'^Vertrag-\d{4}-\d{2}-\d{2}\.pdf$')
                with open(os.path.join(reference, 'page.txt'), encoding='utf-8') as f:
                    expected = f.read().splitlines()
                text = subprocess.run(['pdftotext', '-layout', '-fixed', '6', pdf, '-'], check=True,
                                      capture_output=True, text=True).stdout
                rows = [r.rstrip('\f') for r in text.splitlines() if r.strip(' \f')]
                self.assertEqual(rows, expected)
                self.assertIn('Schrank Eiche, geölt', text)
        # ALT-X, and the maker window's keys: the run ends, its page says so.
        b.named('M-x')
        b.wait_for('Diese Software ist ein')
        b.named('Tab')
        deadline = time.monotonic() + 10
        while not b.js('return window.ordalis.ended') and time.monotonic() < deadline:
            if run not in self.server.runs():
                break
            b.named('Escape')
            time.sleep(0.5)
        self.wait_runs(0)
        self.assertFalse(os.path.exists('/proc/%d' % run), 'the run is still there')
        deadline = time.monotonic() + 5
        while not b.js('return window.ordalis.ended') and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertIn('ORDALIS ist beendet', b.js('return document.getElementById("notice-text").textContent'))

    def wait_download(self, b):
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            done = [n for n in os.listdir(b.downloads) if n.endswith('.pdf')]
            if done:
                path = os.path.join(b.downloads, done[0])
                with open(path, 'rb') as f:
                    if f.read(5) == b'%PDF-':
                        return path
            time.sleep(0.1)
        self.fail('no PDF downloaded; page says: %s' % b.js('return JSON.stringify(window.ordalis.stats)'))

    def test_two_tabs_two_runs_and_a_closed_tab_ends_its_run(self):
        b = self.browser()
        d = b.driver
        d.get(self.server.url)
        first = d.current_window_handle
        self.wait_runs(1)
        d.switch_to.new_window('tab')
        d.get(self.server.url)
        second = d.current_window_handle
        self.wait_runs(2)
        self.assertEqual(len(set(self.server.runs())), 2)
        b.wait_for('Weiter mit der TAB-Taste')
        d.switch_to.window(first)
        b.wait_for('Weiter mit der TAB-Taste')
        b.named('Tab')
        b.wait_for('Anschrift')
        b.type('Frau Schulz')
        b.wait_for('Frau Schulz')
        d.switch_to.window(second)
        self.assertIn('Weiter mit der TAB-Taste', b.screen_text(), 'the second tab is a run of its own')
        d.switch_to.window(first)
        d.close()
        started = time.monotonic()
        self.wait_runs(1, seconds=3)
        self.assertLess(time.monotonic() - started, 1.5, 'the closed tab\'s run lasted too long')
        d.switch_to.window(second)
        b.named('Tab')
        b.wait_for('Anschrift')


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    missing = [p for p in (CHROMIUM, DRIVER) if not os.path.exists(p)]
    if missing or webdriver is None:
        print('skipped: %s missing' % (', '.join(missing) or 'python3-selenium'))
        return 77
    BrowserTest.ordalis, BrowserTest.reference_run, BrowserTest.steps = sys.argv[1:4]
    result = unittest.main(argv=[sys.argv[0], '-v'], exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == '__main__':
    sys.exit(main())
