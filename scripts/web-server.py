#!/usr/bin/env python3
"""Serves the browser build on loopback: web-server.py FOLDER PORT.

Python's own server already knows most types; the .wasm one must be exact for the browser to
compile it while it downloads, and .data is the preloaded scenes."""
import functools
import http.server
import sys

folder, port = sys.argv[1], int(sys.argv[2])


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".data": "application/octet-stream",
        ".js": "text/javascript",
    }

    def log_message(self, format, *args):  # one quiet server: no line per file
        pass


server = http.server.ThreadingHTTPServer(
    ("127.0.0.1", port), functools.partial(Handler, directory=folder))
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
