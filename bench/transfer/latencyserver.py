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
    delay = 0.040

    def do_GET(self):
        time.sleep(self.delay)
        super().do_GET()

    def log_message(self, *args):
        pass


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
