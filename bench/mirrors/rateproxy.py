#!/usr/bin/env python3
"""A TCP relay on 127.0.0.1 that holds everything it sends back to its clients, over all their
connections together, to one rate: a server with that much bandwidth, however many connections
a client opens to it (nginx's limit_rate holds each connection on its own).
    rateproxy.py LISTEN_PORT UPSTREAM_PORT BYTES_PER_SECOND
"""
import asyncio
import sys
import time

PIECE = 64 * 1024


class Bucket:
    """Tokens for the bytes sent to clients, refilled at the rate; at most a tenth of a second
    of them is saved up, so no burst beats the rate for long."""

    def __init__(self, rate):
        self.rate = rate
        self.tokens = 0.0
        self.last = time.monotonic()

    async def take(self, count):
        while True:
            now = time.monotonic()
            self.tokens = min(self.rate / 10, self.tokens + (now - self.last) * self.rate)
            self.last = now
            if self.tokens >= count:
                self.tokens -= count
                return
            await asyncio.sleep((count - self.tokens) / self.rate)


async def pipe(reader, writer, bucket=None):
    try:
        while True:
            data = await reader.read(PIECE)
            if not data:
                break
            if bucket:
                await bucket.take(len(data))
            writer.write(data)
            await writer.drain()
    except (ConnectionError, asyncio.CancelledError):
        pass
    finally:
        writer.close()


async def main(listen_port, upstream_port, rate):
    bucket = Bucket(rate)

    async def serve(client_reader, client_writer):
        try:
            upstream_reader, upstream_writer = await asyncio.open_connection("127.0.0.1", upstream_port)
        except ConnectionError:
            client_writer.close()
            return
        await asyncio.gather(pipe(client_reader, upstream_writer), pipe(upstream_reader, client_writer, bucket))

    server = await asyncio.start_server(serve, "127.0.0.1", listen_port)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main(int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])))
