"""Finishes the web build's site after the link: writes the sizes of the files the page's loader
fetches into index.html (its bar shows bytes of the whole on any host, compressed or not), copies
the web app manifest, and writes the service worker with the site's version, a digest of every
file it keeps, so that any change to them is a new version.

    finish_site.py SITE PAGE_FOLDER
"""
import hashlib
import json
import os
import shutil
import sys

LOADED = ("index.js", "index.wasm", "index.data")
# What the service worker keeps, besides index.html.
KEPT = LOADED + ("manifest.webmanifest", "icon-192.png", "icon-512.png")


def main():
    site, page_folder = sys.argv[1], sys.argv[2]
    shutil.copyfile(os.path.join(page_folder, "manifest.webmanifest"), os.path.join(site, "manifest.webmanifest"))

    page = os.path.join(site, "index.html")
    with open(page, encoding="utf-8") as f:
        html = f.read()
    sizes = {name: os.path.getsize(os.path.join(site, name)) for name in LOADED}
    marker = "{/*sizes*/}"
    if marker not in html:
        sys.exit(f"finish_site: {page} has no {marker} to fill")
    html = html.replace(marker, json.dumps(sizes))
    with open(page, "w", encoding="utf-8") as f:
        f.write(html)

    digest = hashlib.sha256()
    for name in ("index.html",) + KEPT:
        with open(os.path.join(site, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(os.path.join(page_folder, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    if "/*version*/" not in worker:
        sys.exit("finish_site: sw.js has no /*version*/ to fill")
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker.replace("/*version*/", digest.hexdigest()[:16]))


if __name__ == "__main__":
    main()
