#!/usr/bin/env python3
"""Makes the user guide's HTML file from its Markdown: one file a browser opens as it is, with
the pictures inside it, and the headings' anchors as the contents list links them.

    user_guide_html.py <cmark-gfm> <guide.md> <guide.html>
"""

import base64
import html
import re
import subprocess
import sys
import urllib.parse
from pathlib import Path

STYLE = """
body { max-width: 56em; margin: 2em auto; padding: 0 1em; line-height: 1.7; color: #222;
       font-family: "Microsoft YaHei", "PingFang SC", "Noto Sans CJK SC", "WenQuanYi Micro Hei",
       sans-serif; }
h1, h2, h3 { line-height: 1.3; }
h2 { margin-top: 2em; padding-bottom: .2em; border-bottom: 1px solid #ddd; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #ccc; padding: .35em .6em; vertical-align: top; }
th { background: #f3f3f3; }
code, pre { font-family: Consolas, "DejaVu Sans Mono", monospace; background: #f5f5f5; }
code { padding: 0 .2em; }
pre { padding: .6em .8em; overflow-x: auto; }
img { max-width: 100%; border: 1px solid #ddd; }
"""


def Anchor(heading):
    """The anchor a heading gets where Markdown is usually shown: lower case, punctuation
    (full-width too) dropped, spaces as hyphens."""
    text = re.sub(r"<[^>]+>", "", heading)
    text = html.unescape(text).strip().lower()
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def main():
    cmark, source, target = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
    body = subprocess.run([cmark, "--to", "html", "-e", "table", "-e", "autolink", str(source)],
                          check=True, capture_output=True).stdout.decode("utf-8")

    def WithAnchor(match):
        level, inner = match.group(1), match.group(2)
        return f'<h{level} id="{html.escape(Anchor(inner))}">{inner}</h{level}>'

    body = re.sub(r"<h([1-6])>(.*?)</h\1>", WithAnchor, body)
    # Links within the page carry the anchor as written.
    body = re.sub(r'href="#([^"]*)"',
                  lambda m: f'href="#{html.escape(urllib.parse.unquote(m.group(1)))}"', body)

    anchors = set(re.findall(r'<h[1-6] id="([^"]*)"', body))
    for link in re.findall(r'href="#([^"]*)"', body):
        if link not in anchors:
            sys.exit(f"user_guide_html.py: {source}: no heading for the link #{link}")

    def Inlined(match):
        picture = source.parent / urllib.parse.unquote(html.unescape(match.group(1)))
        data = base64.b64encode(picture.read_bytes()).decode("ascii")
        return f'src="data:image/png;base64,{data}"'

    body = re.sub(r'src="([^":]+\.png)"', Inlined, body)
    title = re.search(r"<h1[^>]*>(.*?)</h1>", body)
    page = ("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            f"<title>{re.sub(r'<[^>]+>', '', title.group(1)) if title else 'Sorvel'}</title>\n"
            f"<style>{STYLE}</style>\n</head>\n<body>\n{body}</body>\n</html>\n")
    target.write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
