"""The browser front end in Debian's headless chromium, for the benchmark (web_bench.cpp):
the time from a keydown in the page to the canvas drawn anew, for 20 characters typed
into the address screen, and the CPU of the server and of its runs while two tabs are
open and idle for five seconds. Prints "name value" lines, or "skipped REASON".

    browser_bench.py ORDALIS TESTS_DIR
"""
import os
import shutil
import statistics
import sys
import tempfile
import time

HZ = os.sysconf('SC_CLK_TCK')


def cpu_ms(pid):
    with open('/proc/%d/stat' % pid) as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) * 1000.0 / HZ


def main():
    ordalis, tests = sys.argv[1:3]
    sys.path.insert(0, tests)
    import browser_test
    import server_driver
    if browser_test.webdriver is None or not all(os.path.exists(p) for p in (browser_test.CHROMIUM, browser_test.DRIVER)):
        print('skipped chromium, chromium-driver or python3-selenium is missing')
        return 0
    work = tempfile.mkdtemp(prefix='ordalis-bench-web-')
    shop = os.path.join(work, 'shop')
    os.mkdir(shop)
    server = server_driver.Server(ordalis, shop)
    b = None
    try:
        b = browser_test.Browser(work)
        d = b.driver
        d.get(server.url)
        first = d.current_window_handle
        b.wait_for('Weiter mit der TAB-Taste')
        b.named('Tab')
        b.wait_for('Anschrift')
        latencies = []
        for ch in 'Müller Büromaschinen':
            before = b.js('return [window.ordalis.stats.draws, window.ordalis.stats.bytes]')
            b.type(ch)
            deadline = time.monotonic() + 5
            while b.js('return window.ordalis.stats.draws') == before[0] and time.monotonic() < deadline:
                pass
            stats = b.js('return window.ordalis.stats')
            latencies.append(stats['lastDraw'] - stats['lastKey'])
        latencies.sort()
        print('key_to_canvas_ms', statistics.median(latencies))
        print('key_to_canvas_p95_ms', latencies[int(len(latencies) * 0.95) - 1])
        d.switch_to.new_window('tab')
        d.get(server.url)
        b.wait_for('Weiter mit der TAB-Taste')
        d.switch_to.window(first)
        time.sleep(1)
        runs = server.runs()
        before = (cpu_ms(server.process.pid), sum(cpu_ms(p) for p in runs))
        time.sleep(5)
        after = (cpu_ms(server.process.pid), sum(cpu_ms(p) for p in runs))
        print('server_idle_cpu_ms', after[0] - before[0])
        print('runs_idle_cpu_ms', after[1] - before[1])
        print('idle_runs', len(runs))
    finally:
        if b:
            b.quit()
        server.stop()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == '__main__':
    sys.exit(main())
