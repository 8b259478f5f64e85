"""The server of `ordalis --serve` without a browser: who is refused and starts nothing,
the limit of runs, a run ended when its WebSocket goes, SIGTERM that ends everything,
the token from a file, HTTPS, and no plain HTTP off the loopback.

    server_test.py ORDALIS
"""
import http.client
import os
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '../../../testing'))
import server_driver  # noqa: E402  (platform/testing)

ORDALIS = None


def handshake(server, token, origin, host=None):
    """A WebSocket handshake for /run; the open socket and the answer's status."""
    host = host or server.authority
    s = socket.create_connection(tuple(server.authority.rsplit(':', 1)), timeout=10)
    lines = ['GET /run?token=%s HTTP/1.1' % token, 'Host: ' + host, 'Upgrade: websocket', 'Connection: Upgrade',
             'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==', 'Sec-WebSocket-Version: 13']
    if origin is not None:
        lines.append('Origin: ' + origin)
    s.sendall(('\r\n'.join(lines) + '\r\n\r\n').encode())
    answer = b''
    while b'\r\n\r\n' not in answer:
        chunk = s.recv(4096)
        if not chunk:
            break
        answer += chunk
    return s, int(answer.split(b' ', 2)[1]) if answer else 0


def get(server, target):
    host, port = server.authority.rsplit(':', 1)
    c = http.client.HTTPConnection(host, int(port), timeout=10)
    c.request('GET', target)
    r = c.getresponse()
    body = r.read().decode()
    c.close()
    return r.status, body


class ServerTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix='ordalis-serve-')
        self.servers = []

    def tearDown(self):
        for s in self.servers:
            s.stop()
        shutil.rmtree(self.work, ignore_errors=True)

    def serve(self, *options):
        s = server_driver.Server(ORDALIS, self.work, *options)
        self.servers.append(s)
        return s

    def wait_runs(self, server, count, seconds=3):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and len(server.runs()) != count:
            time.sleep(0.02)
        self.assertEqual(len(server.runs()), count)

    def test_without_the_token_or_from_another_page_nothing_starts(self):
        s = self.serve()
        self.assertRegex(s.line, r'^ORDALIS im Browser: http://127\.0\.0\.1:\d+/\?token=[0-9a-f]{48}$')
        for target in ('/', '/?token=', '/?token=' + s.token[:-1], '/?token=' + s.token + 'x'):
            status, body = get(s, target)
            self.assertEqual(status, 403, target)
            self.assertIn('Zugangsschlüssel', body)
        self.assertEqual(get(s, '/?token=' + s.token)[0], 200)
        self.assertEqual(get(s, '/etc/passwd?token=' + s.token)[0], 404)
        for token, origin in ((s.token[::-1], s.origin), ('', s.origin), (s.token, 'http://evil.example'),
                              (s.token, None), (s.token, 'null')):
            sock, status = handshake(s, token, origin)
            sock.close()
            self.assertEqual(status, 403, (token, origin))
        # DNS rebinding: a foreign name for the server's address, with the right token.
        sock, status = handshake(s, s.token, 'http://evil.example:1', host='evil.example:2')
        sock.close()
        self.assertEqual(status, 403)
        time.sleep(0.2)
        self.assertEqual(s.runs(), [])
        self.assertEqual(os.listdir(self.work), [], 'a refused request left a file')

    def test_a_run_for_each_websocket_that_ends_when_it_goes(self):
        s = self.serve('--max-runs=2')
        first, status = handshake(s, s.token, s.origin)
        self.assertEqual(status, 101)
        second, status = handshake(s, s.token, s.origin)
        self.assertEqual(status, 101)
        self.wait_runs(s, 2)
        status, body = get(s, '/?token=' + s.token)
        self.assertEqual(status, 503)
        self.assertIn('Es laufen schon 2 Läufe', body)
        third, status = handshake(s, s.token, s.origin)
        third.close()
        self.assertEqual(status, 503)
        runs = s.runs()
        first.close()
        started = time.monotonic()
        self.wait_runs(s, 1)
        self.assertLess(time.monotonic() - started, 1.2)
        self.assertEqual(s.runs(), [p for p in runs if os.path.exists('/proc/%d' % p)])
        second.close()

    def test_sigterm_ends_the_server_and_every_run(self):
        s = self.serve()
        sockets = [handshake(s, s.token, s.origin)[0] for _ in range(3)]
        self.wait_runs(s, 3)
        runs = s.runs()
        started = time.monotonic()
        self.assertEqual(s.stop(signal.SIGTERM), 0)
        self.assertLess(time.monotonic() - started, 4)
        self.assertEqual([p for p in runs if os.path.exists('/proc/%d' % p)], [])
        for sock in sockets:
            sock.close()

    def test_the_token_from_a_file(self):
        path = os.path.join(self.work, 'token')
        with open(path, 'w') as f:
            f.write('laden-am-markt-2026\n')
        os.chmod(path, 0o644)
        refused = subprocess.run([ORDALIS, '--serve=127.0.0.1:0', '--token-file=' + path], capture_output=True,
                                 text=True, timeout=10, cwd=self.work)
        self.assertEqual(refused.returncode, 2)
        self.assertIn('chmod 600', refused.stderr)
        os.chmod(path, 0o600)
        s = self.serve('--token-file=' + path)
        self.assertTrue(s.line.endswith('?token=… (Zugangsschlüssel in %s)' % path), s.line)
        self.assertEqual(get(s, '/?token=laden-am-markt-2026')[0], 200)

    def test_off_the_loopback_only_with_tls(self):
        for options in (['--serve=0.0.0.0:0'], ['--serve=[::]:0'], ['--serve=127.0.0.1:0', '--tls-cert=/x']):
            r = subprocess.run([ORDALIS, *options], capture_output=True, text=True, timeout=10, cwd=self.work)
            self.assertEqual(r.returncode, 2, options)
            self.assertIn('--tls-cert', r.stderr)
        if not shutil.which('openssl'):
            self.skipTest('openssl is missing: no certificate for the HTTPS part')
        cert, key = os.path.join(self.work, 'cert.pem'), os.path.join(self.work, 'key.pem')
        subprocess.run(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-subj', '/CN=127.0.0.1',
                        '-days', '1', '-keyout', key, '-out', cert], check=True, capture_output=True, timeout=60)
        s = self.serve('--tls-cert=' + cert, '--tls-key=' + key)
        self.assertTrue(s.line.startswith('ORDALIS im Browser: https://127.0.0.1:'), s.line)
        host, port = s.authority.rsplit(':', 1)
        context = ssl.create_default_context(cafile=cert)
        context.check_hostname = False
        c = http.client.HTTPSConnection(host, int(port), context=context, timeout=10)
        c.request('GET', '/?token=' + s.token)
        self.assertEqual(c.getresponse().status, 200)
        c.close()


if __name__ == '__main__':
    ORDALIS = sys.argv.pop(1)
    sys.exit(0 if unittest.main(exit=False, verbosity=2).result.wasSuccessful() else 1)
