#!/usr/bin/env python3
"""Serves a folder over HTTP/1.1 with keep-alive, answering every request after a fixed delay,
as a distant server would: one thread per connection, so parallel clients each get full speed.

    latencyserver.py ROOT PORT [DELAY_MS]
"""
import http.server
import os
import socketserver
import sys
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Head and body go out in separate writes; with Nagle's algorithm the body would wait for
    # the client's delayed acknowledgement, 40 ms more on every answer.
    disable_nagle_algorithm = True
    delay = 0.040

    def do_GET(self):
        time.sleep(self.delay)
        super().do_GET()

    def log_message(self, *args):
        pass

    def handle(self):
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError):
            pass  # a client that closes its connections when done


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    root, port = sys.argv[1], int(sys.argv[2])
    Handler.delay = (int(sys.argv[3]) if len(sys.argv) > 3 else 40) / 1000.0
    os.chdir(root)
    with Server(("127.0.0.1", port), Handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
