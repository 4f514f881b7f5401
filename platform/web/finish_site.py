"""Finishes the web build's site after the link: writes the sizes of the files the page's loader
fetches into index.html, so its bar shows bytes of the whole on any host, compressed or not.

    finish_site.py SITE
"""
import json
import os
import sys

LOADED = ("index.js", "index.wasm", "index.data")


def main():
    site = sys.argv[1]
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


if __name__ == "__main__":
    main()
