#!/usr/bin/env python3
"""HTTPS server on 127.0.0.1 for the download tests.

Usage: https_test_server.py CERT KEY PORT_FILE REQUEST_LOG

Binds an ephemeral port, writes it to PORT_FILE, and answers GET requests by path. Every request's path is
appended to REQUEST_LOG. Responses are written byte for byte, so a test can ask for answers a normal server
would never give (a body shorter or longer than declared, odd Location headers).
"""
import http.server
import os
import signal
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse


# The test ends the server with SIGTERM: at the system's default however the test run was started (a signal
# ignored at the run's start would be ignored here too).
for _number in (signal.SIGINT, signal.SIGTERM):
    signal.signal(_number, signal.SIG_DFL)
signal.pthread_sigmask(signal.SIG_UNBLOCK, {signal.SIGINT, signal.SIGTERM})


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_raw(self, status, reason, headers, body=b"", declared=None):
        lines = [f"HTTP/1.1 {status} {reason}"]
        if declared is None:
            declared = len(body)
        if declared >= 0:
            lines.append(f"Content-Length: {declared}")
        lines += headers
        lines.append("Connection: close")
        self.wfile.write(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body)
        self.wfile.flush()
        self.close_connection = True

    def do_GET(self):
        with self.server.log_lock:
            with open(self.server.request_log, "a") as log:
                log.write(self.path + "\n")
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        arg = lambda name, default: query.get(name, [default])[0]
        path = url.path

        if path == "/ok":
            self.send_raw(200, "OK", ["Content-Type: text/plain"], b"hello")
        elif path == "/echo":
            seen = "".join(f"{k.lower()}: {v}\n" for k, v in self.headers.items())
            self.send_raw(200, "OK", [], seen.encode("utf-8"))
        elif path == "/bytes":
            self.send_raw(200, "OK", [], b"b" * int(arg("n", "0")))
        elif path == "/nolength":
            self.send_raw(200, "OK", [], b"n" * int(arg("n", "0")), declared=-1)
        elif path.startswith("/hop/"):
            left = int(path[len("/hop/"):])
            if left == 0:
                self.send_raw(200, "OK", [], b"arrived")
            else:
                self.send_raw(302, "Found", [f"Location: /hop/{left - 1}"])
        elif path == "/redirect":
            status = int(arg("status", "302"))
            headers = [f"Location: {arg('to', '')}"] if "to" in query else []
            self.send_raw(status, "Redirect", headers)
        elif path.startswith("/status/"):
            self.send_raw(int(path[len("/status/"):]), "Status", [], b"status body")
        elif path == "/truncated":
            self.send_raw(200, "OK", [], b"t" * 500, declared=1000)
        elif path == "/longer":
            self.send_raw(200, "OK", [], b"l" * 20, declared=10)
        elif path == "/slow":
            blocks, delay = int(arg("blocks", "5")), int(arg("delay_ms", "100")) / 1000.0
            self.wfile.write(f"HTTP/1.1 200 OK\r\nContent-Length: {blocks * 100}\r\nConnection: close\r\n\r\n"
                             .encode("latin-1"))
            self.wfile.flush()
            for _ in range(blocks):
                time.sleep(delay)
                try:
                    self.wfile.write(b"s" * 100)
                    self.wfile.flush()
                except OSError:
                    break
            self.close_connection = True
        else:
            self.send_raw(404, "Not Found", [], b"missing")

    def finish(self):
        try:
            super().finish()
            self.connection.unwrap()  # a clean TLS close, so a client can tell it from a lost connection
        except (OSError, ValueError):
            pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def finish_request(self, request, client_address):
        # The TLS handshake runs on the request's own thread, so a stalled client blocks nobody else.
        try:
            request = self.context.wrap_socket(request, server_side=True)
        except (OSError, ValueError):
            return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        pass


def main():
    cert, key, port_file, request_log = sys.argv[1:5]
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server = Server(("127.0.0.1", 0), Handler)
    server.context = context
    server.request_log = request_log
    server.log_lock = threading.Lock()
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
