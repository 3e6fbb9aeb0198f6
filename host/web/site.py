#!/usr/bin/env python3
"""Finishes the browser site after the build: writes sw.js (the service worker) with this build's
version and files, writes a gzip and a brotli copy beside each file worth compressing (what
serve.py sends to a browser that takes them; any other static server sends the plain files), and
prints every file's size raw, gzip and brotli.

    site.py SITE_DIR SW_TEMPLATE
"""
import gzip
import hashlib
import os
import shutil
import subprocess
import sys

COMPRESSED = ('.html', '.js', '.wasm', '.data', '.json', '.webmanifest', '.css', '.svg')


def site_files(site):
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, site).replace(os.sep, '/')
            if rel == 'sw.js' or rel.endswith(('.gz', '.br')):
                continue
            yield rel


def brotli(path):
    tool = shutil.which('brotli')
    if not tool:
        return None
    subprocess.run([tool, '-f', '-q', '11', '-o', path + '.br', path], check=True)
    return os.path.getsize(path + '.br')


def main():
    site, template = sys.argv[1], sys.argv[2]
    files = sorted(site_files(site))
    digest = hashlib.sha256()
    for rel in files:
        digest.update(rel.encode())
        with open(os.path.join(site, rel), 'rb') as f:
            digest.update(hashlib.sha256(f.read()).digest())
    with open(template) as f:
        worker = f.read()
    listed = '[' + ', '.join("'./%s'" % rel for rel in files) + ']'
    worker = worker.replace('@VERSION@', digest.hexdigest()[:16]).replace('@FILES@', listed)
    with open(os.path.join(site, 'sw.js'), 'w') as f:
        f.write(worker)
    files.append('sw.js')

    rows = []
    for rel in files:
        path = os.path.join(site, rel)
        raw = os.path.getsize(path)
        if not rel.endswith(COMPRESSED):
            rows.append((rel, raw, None, None))
            continue
        with open(path, 'rb') as f, open(path + '.gz', 'wb') as out:
            out.write(gzip.compress(f.read(), 9, mtime=0))
        rows.append((rel, raw, os.path.getsize(path + '.gz'), brotli(path)))
    total = [sum(r[i] or r[1] for r in rows) for i in (1, 2, 3)]
    if not shutil.which('brotli'):
        print('web: no brotli on this machine (apt-get install brotli): no .br files written')
    print('web: the site %-28s %12s %12s %12s' % ('', 'raw', 'gzip', 'brotli'))
    for rel, raw, gz, br in rows + [('total (a browser takes the smallest)', *total)]:
        print('web_site %-36s %12d %12s %12s' % (rel, raw, gz if gz is not None else '-', br if br is not None else '-'))


if __name__ == '__main__':
    main()
