"""The server of a test: `ordalis --serve` on a free port of the loopback, in a folder of
the test's own, and the runs it started (its child processes)."""
import os
import signal
import subprocess
import time


class Server:
    def __init__(self, ordalis, folder, *options, env=None):
        environment = dict(os.environ if env is None else env)
        for name in ('ORDALIS_SERVE', 'ORDALIS_PRINTER', 'ORDALIS_DISPLAY', 'ORDALIS_TOKEN_FILE',
                     'ORDALIS_MAX_RUNS', 'ORDALIS_TLS_CERT', 'ORDALIS_TLS_KEY'):
            if env is None:
                environment.pop(name, None)
        self.process = subprocess.Popen([ordalis, '--serve=127.0.0.1:0', *options], cwd=folder, env=environment,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True)
        self.line = self.process.stdout.readline().strip()
        if not self.line.startswith('ORDALIS im Browser: '):
            self.process.kill()
            raise AssertionError('the server did not start: %r %s' % (self.line, self.process.stderr.read()))
        self.url = self.line.split(': ', 1)[1].split(' ', 1)[0]
        self.origin = self.url.split('/?', 1)[0]
        self.authority = self.origin.split('//', 1)[1]
        self.token = self.url.split('token=', 1)[1] if 'token=' in self.url else ''

    def runs(self):
        """The process ids of the runs (the server's children that are still alive)."""
        pids = []
        for entry in os.listdir('/proc'):
            if not entry.isdigit():
                continue
            try:
                with open('/proc/%s/stat' % entry) as f:
                    stat = f.read()
            except OSError:
                continue
            fields = stat.rsplit(')', 1)[1].split()
            if fields[0] != 'Z' and int(fields[1]) == self.process.pid:
                pids.append(int(entry))
        return sorted(pids)

    def stop(self, sig=signal.SIGTERM, seconds=10):
        """Ends the server with `sig`; its exit code."""
        if self.process.poll() is None:
            self.process.send_signal(sig)
        try:
            code = self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            code = self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()
        return code
