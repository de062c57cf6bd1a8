#!/usr/bin/env python3
"""Serves the browser build (build/web) over HTTP: on this machine only for the tests, or on the
local network (--lan) for a phone. Every file is sent fresh (no HTTP caching): the service worker
does the caching, by build."""
import argparse
import functools
import http.server
import os
import socketserver
import subprocess
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".html": "text/html; charset=utf-8",
    ".slrec": "application/octet-stream",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        if os.environ.get("SL_WEB_SERVE_LOG"):
            super().log_message(format, *args)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def lan_addresses():
    """The machine's own IPv4 addresses on its networks, as `ip` lists them."""
    try:
        out = subprocess.run(["ip", "-4", "-o", "addr", "show", "scope", "global"],
                             capture_output=True, text=True, check=False).stdout
    except OSError:
        return []
    return [line.split()[3].split("/")[0] for line in out.splitlines() if len(line.split()) > 3]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--dir", required=True, help="the folder to serve (build/web)")
    parser.add_argument("--port", type=int, default=8080, help="0 picks a free one")
    parser.add_argument("--lan", action="store_true", help="serve on the local network, not only here")
    parser.add_argument("--port-file", help="write the port in use to this file once serving")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve: no index.html in {args.dir}; build it with scripts/web")
    handler = functools.partial(Handler, directory=args.dir)
    try:
        server = Server(("0.0.0.0" if args.lan else "127.0.0.1", args.port), handler)
    except OSError as e:
        sys.exit(f"serve: cannot listen on port {args.port} ({e.strerror}); try --port=N")
    port = server.server_address[1]
    if args.port_file:
        with open(args.port_file, "w", encoding="utf-8") as f:
            f.write(str(port))
    if args.lan:
        print(f"Street Level is served on port {port}. On this computer: http://localhost:{port}/")
        addresses = lan_addresses()
        for a in addresses:
            print(f"On a phone on the same network, open: http://{a}:{port}/")
        if not addresses:
            print("No network address found: connect this computer to the phone's network.")
        print("Press Ctrl+C to stop.")
        sys.stdout.flush()
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
