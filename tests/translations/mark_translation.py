#!/usr/bin/env python3
"""Fills a .ts file from lupdate with a pseudo-translation: every text in brackets and a
third longer, "[Title:~~]". A window that shows a text without brackets shows one that
bypasses the translation; one whose caption is cut has no room for a longer language."""
import math
import sys
import xml.etree.ElementTree as ET


def mark(text):
    return "[" + text + "~" * max(1, math.ceil(len(text) / 3)) + "]"


def main(source, target):
    tree = ET.parse(source)
    for message in tree.getroot().iter("message"):
        translation = message.find("translation")
        translation.attrib.pop("type", None)
        translation.text = mark(message.find("source").text or "")
    tree.write(target, encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
