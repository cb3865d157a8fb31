#!/usr/bin/env python3
"""Serves a folder over HTTP/1.1 with keep-alive, answering every request after a fixed delay,
as a distant server would: one thread per connection, so parallel clients each get full speed.
The files are read into memory at the start and each answer goes out in one write, so that the
server's own work stays far below the delay even with many clients on a busy machine.

    latencyserver.py ROOT PORT [DELAY_MS]
"""
import http.server
import os
import socketserver
import sys
import time
import urllib.parse


def read_folder(root):
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "rb") as source:
                files["/" + os.path.relpath(path, root).replace(os.sep, "/")] = source.read()
    return files


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Answers are single writes, but a client's next request must not wait for a delayed
    # acknowledgement either.
    disable_nagle_algorithm = True
    delay = 0.040
    files = {}

    def do_GET(self):
        time.sleep(self.delay)
        body = self.files.get(urllib.parse.unquote(urllib.parse.urlsplit(self.path).path))
        if body is None:
            self.wfile.write(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
            return
        head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: %d\r\n\r\n"
        self.wfile.write((head % len(body)).encode("ascii") + body)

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
    # The default backlog of five drops the connections of the sixth and later clients that
    # arrive together; they come back only after the kernel's one-second retransmit.
    request_queue_size = 128


def main():
    root, port = sys.argv[1], int(sys.argv[2])
    Handler.delay = (int(sys.argv[3]) if len(sys.argv) > 3 else 40) / 1000.0
    Handler.files = read_folder(root)
    with Server(("127.0.0.1", port), Handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
