#!/usr/bin/env python3
"""Writes a picture's SVG with its words in one language.

  localise_picture.py WORDS.json ASSET SOURCE.svg LANG.po LANG OUTPUT.svg

Each word WORDS.json lists for ASSET (a <text> whose whole text is that English word) takes its
translation from the catalogue's msgctxt "picture" entries; a word without one (untranslated or
fuzzy) stays English. A translation keeps the word's size and place when its ink fits between
the word's left and right; otherwise it is centred between them and made smaller until it does.
Ink is measured on the picture as rsvg-convert draws it (ImageMagick's trim), so what fits here
fits in the built picture: the same renderer, the same faces.
"""

import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = "http://www.w3.org/2000/svg"
ET.register_namespace("", SVG)
ET.register_namespace("xlink", "http://www.w3.org/1999/xlink")
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
# Presentation attributes a <text> takes from the groups around it.
INHERITED = ("font-family", "font-weight", "font-size", "text-anchor", "fill", "stroke",
             "stroke-width", "stroke-linejoin", "paint-order")
# Smaller than this a word is no longer read on a phone; a catalogue that needs it is wrong.
SMALLEST_SHARE = 0.4


def picture_translations(po_text):
    """The catalogue's msgctxt "picture" translations, by English word."""
    translations = {}
    for entry in re.split(r"\n\s*\n", po_text):
        if re.search(r"^#,.*\bfuzzy\b", entry, re.M):
            continue
        fields = {}
        key = None
        for line in entry.splitlines():
            match = re.match(r'^(msgctxt|msgid|msgstr)\s+(".*")\s*$', line)
            if match:
                key = match.group(1)
                fields[key] = json.loads(match.group(2))
            elif line.startswith('"') and key:
                fields[key] += json.loads(line)
        if fields.get("msgctxt") == "picture" and fields.get("msgstr"):
            translations[fields["msgid"]] = fields["msgstr"]
    return translations


def view_box(root):
    x, y, width, height = (float(v) for v in root.get("viewBox").split())
    return x, y, width, height


def ink_box(root, target):
    """The ink of `target` alone, in the picture's units: (left, top, right, bottom)."""
    x, y, width, height = view_box(root)
    # Three pictures wide, so that a word running past the picture's edges is measured whole.
    probe = ET.Element(f"{{{SVG}}}svg", {
        "width": str(int(3 * width)), "height": str(int(height)),
        "viewBox": f"{x - width} {y} {3 * width} {height}"})
    probe.append(target)
    with tempfile.TemporaryDirectory() as folder:
        svg = os.path.join(folder, "probe.svg")
        png = os.path.join(folder, "probe.png")
        ET.ElementTree(probe).write(svg, encoding="utf-8", xml_declaration=True)
        subprocess.run(["rsvg-convert", "--format=png", "-o", png, svg], check=True)
        geometry = subprocess.run(
            [os.environ.get("IMAGEMAGICK_CONVERT", "convert"), png, "-alpha", "extract",
             "-threshold", "0", "-format", "%@", "info:"],
            check=True, capture_output=True, text=True).stdout
    match = re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", geometry.strip())
    if not match:
        sys.exit(f"localise_picture: no ink measured for {target.text!r}: {geometry!r}")
    w, h, left, top = (int(v) for v in match.groups())
    return left + x - width, top + y, left + x - width + w, top + y + h


def standalone(text, parents):
    """A copy of `text` with what it inherits written on it, to be drawn on its own."""
    copy = ET.Element(text.tag, dict(text.attrib))
    copy.text = text.text
    chain = []
    node = parents.get(text)
    while node is not None:
        chain.append(node)
        node = parents.get(node)
    for ancestor in chain:
        for name in INHERITED:
            if name in ancestor.attrib and name not in copy.attrib:
                copy.set(name, ancestor.get(name))
    return copy


def fit(root, text, parents, left, right, language):
    probe = standalone(text, parents)
    ink = ink_box(root, probe)
    if ink[0] >= left and ink[2] <= right:
        return
    size = float(probe.get("font-size"))
    baseline = float(text.get("y"))
    centre = (left + right) / 2
    # Centred between left and right; smaller from there on until the ink fits.
    for _ in range(8):
        probe.set("x", f"{centre:g}")
        probe.set("text-anchor", "middle")
        ink = ink_box(root, probe)
        width = ink[2] - ink[0]
        if ink[0] >= left and ink[2] <= right:
            break
        shrunk = float(probe.get("font-size")) * (right - left) / width * 0.98
        # The middle of a capital stays where it was, a little above the baseline.
        probe.set("y", f"{baseline - 0.36 * (size - shrunk):.2f}")
        probe.set("font-size", f"{shrunk:.2f}")
    else:
        sys.exit(f"localise_picture: {text.text!r} does not fit between {left} and {right}")
    if float(probe.get("font-size")) < SMALLEST_SHARE * size:
        sys.exit(f"localise_picture: {language}: {text.text!r} would be drawn below "
                 f"{SMALLEST_SHARE:.0%} of its size: shorten the translation")
    for name in ("x", "y", "font-size", "text-anchor"):
        text.set(name, probe.get(name))


def main(words_path, asset, source, catalogue, language, output):
    with open(words_path, encoding="utf-8") as file:
        words = json.load(file)[asset]
    with open(catalogue, encoding="utf-8") as file:
        translations = picture_translations(file.read())
    tree = ET.parse(source)
    root = tree.getroot()
    parents = {child: parent for parent in root.iter() for child in parent}
    texts = [t for t in root.iter(f"{{{SVG}}}text")]
    for word in words:
        matching = [t for t in texts if (t.text or "").strip() == word["text"]]
        if not matching:
            sys.exit(f"localise_picture: {source} draws no word {word['text']!r}")
        for text in matching:
            translation = translations.get(word["text"])
            if translation is None:
                continue
            text.text = translation
            # The language picks the faces' regional forms (Japanese or Chinese ideographs).
            text.set(XML_LANG, language.replace("_", "-"))
            fit(root, text, parents, word["left"], word["right"], language)
    os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
    tree.write(output, encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    main(*sys.argv[1:])
