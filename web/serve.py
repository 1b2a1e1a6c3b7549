#!/usr/bin/env python3
"""Serves the page's folder on http://127.0.0.1:PORT/ until Ctrl-C, as any
static host would, with the types browsers insist on (the core as
application/wasm), and prints the address first. Port 0, the default, takes a
free one. Each response says Cache-Control: no-cache, unless --cache-control
gives what another host sends (GitHub Pages: max-age=600)."""
import argparse
import functools
import http.server
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = TYPES
    cache_control = "no-cache"

    def end_headers(self):
        # Each visit asks again; the service worker keeps the files offline.
        self.send_header("Cache-Control", self.cache_control)
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--cache-control", default=Handler.cache_control)
    arguments = parser.parse_args()
    Handler.cache_control = arguments.cache_control
    handler = functools.partial(Handler, directory=arguments.folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", arguments.port), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
