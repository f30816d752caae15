#!/usr/bin/env python3
"""Writes each language's translation of the desktop entry's and the AppStream
metainfo's texts into them, from the program's .ts files (context
"vx::DesktopEntry"), so that the menu and the software centre speak every
language the program does.

  localize_desktop_files.py TS_DIR DESKTOP_IN DESKTOP_OUT METAINFO_IN METAINFO_OUT

The English texts stand in the files as they are; a text without a finished
translation in a language is left out for that language.
"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

CONTEXT = "vx::DesktopEntry"


def normalized(text):
    return " ".join(text.split())


def translations(ts_dir):
    """{language: {English text (blanks normalized): translation}}"""
    out = {}
    for path in sorted(glob.glob(os.path.join(ts_dir, "vantrix_*.ts"))):
        language = re.match(r"vantrix_(.+)\.ts$", os.path.basename(path)).group(1)
        texts = {}
        for context in ET.parse(path).getroot().iter("context"):
            if context.findtext("name") != CONTEXT:
                continue
            for message in context.iter("message"):
                source = message.findtext("source") or ""
                translation = message.find("translation")
                if translation is None or translation.get("type") in ("unfinished", "vanished", "obsolete"):
                    continue
                if translation.text:
                    texts[normalized(source)] = translation.text
        out[language] = texts
    return out


def localize_desktop(lines, languages):
    result = []
    for line in lines:
        result.append(line)
        match = re.match(r"^(GenericName|Comment|Keywords)=(.*)$", line.rstrip("\n"))
        if not match:
            continue
        key, text = match.groups()
        for language, texts in sorted(languages.items()):
            translated = texts.get(normalized(text))
            if translated:
                result.append(f"{key}[{language}]={translated}\n")
    return result


def localize_metainfo(text, languages):
    # Each <summary>, description <p> and screenshot <caption> of the
    # component (not of the releases) is followed by its translations.
    def add(match):
        indent, tag, body = match.group(1), match.group(2), match.group(3)
        whole = match.group(0)
        extra = ""
        for language, texts in sorted(languages.items()):
            translated = texts.get(normalized(body))
            if translated:
                extra += f'\n{indent}<{tag} xml:lang="{language}">{escape(translated)}</{tag}>'
        return whole + extra

    head, tail = text.split("<releases>", 1) if "<releases>" in text else (text, None)
    head = re.sub(r"([ \t]*)<(summary|p|caption)>(.*?)</\2>", add, head, flags=re.S)
    return head + ("<releases>" + tail if tail is not None else "")


def main():
    ts_dir, desktop_in, desktop_out, metainfo_in, metainfo_out = sys.argv[1:6]
    languages = translations(ts_dir)
    with open(desktop_in, encoding="utf-8") as f:
        desktop = localize_desktop(f.readlines(), languages)
    with open(desktop_out, "w", encoding="utf-8") as f:
        f.writelines(desktop)
    with open(metainfo_in, encoding="utf-8") as f:
        metainfo = localize_metainfo(f.read(), languages)
    with open(metainfo_out, "w", encoding="utf-8") as f:
        f.write(metainfo)
    return 0


if __name__ == "__main__":
    sys.exit(main())
