#!/usr/bin/env python3
"""Serves the browser site on 127.0.0.1, sending the brotli or gzip copy that site.py wrote beside
a file when the browser takes it (the files themselves stay plain, for any other static server).
The service worker is always asked for again, so a new build reaches the players.

    serve.py SITE_DIR PORT
"""
import http.server
import mimetypes
import os
import sys

TYPES = {'.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.data': 'application/octet-stream',
         '.js': 'text/javascript', '.mjs': 'text/javascript'}


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1]) or mimetypes.guess_type(path)[0] or 'application/octet-stream'

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        accepted = [part.split(';')[0].strip() for part in self.headers.get('Accept-Encoding', '').split(',')]
        for encoding, suffix in (('br', '.br'), ('gzip', '.gz')):
            if encoding in accepted and os.path.isfile(path + suffix) and os.path.isfile(path):
                return self.send_file(path + suffix, self.guess_type(path), encoding)
        return super().send_head()

    def send_file(self, path, kind, encoding):
        f = open(path, 'rb')
        self.send_response(200)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Encoding', encoding)
        self.send_header('Content-Length', str(os.fstat(f.fileno()).st_size))
        self.send_header('Vary', 'Accept-Encoding')
        self.end_headers()
        return f

    def end_headers(self):
        if self.path.split('?')[0].endswith('/sw.js'):
            self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    site, port = sys.argv[1], int(sys.argv[2])
    handler = lambda *a, **k: SiteHandler(*a, directory=site, **k)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    print('web: serving %s at http://127.0.0.1:%d/' % (site, server.server_address[1]), flush=True)
    server.serve_forever()


if __name__ == '__main__':
    main()
