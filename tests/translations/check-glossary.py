#!/usr/bin/env python3
"""One term per concept: every text whose English holds a glossary term holds
that term's translation, in the catalogue and in the desktop files' own
translations alike.

    check-glossary.py CATALOGUE GLOSSARY [DESKTOP_ENTRY] [METAINFO]

The glossary holds a line per term, "english<TAB>translation"; lines starting
with # are comments. The English term is found at the start of a word, in any
case ("profile" finds "Profiles"); the translation anywhere, in any case. A
translation may name the forms a word takes, "zurücksetz|zurückgesetzt".
"""
import re
import sys
import xml.etree.ElementTree as ET


def glossary_terms(path):
    terms = []
    with open(path, encoding="utf-8") as file:
        for number, line in enumerate(file, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) != 2 or not parts[0] or not parts[1]:
                sys.exit(f"{path}:{number}: not 'english<TAB>translation': {line!r}")
            terms.append((re.compile(r"\b" + re.escape(parts[0]), re.IGNORECASE), parts[0], parts[1]))
    return terms


def catalogue_pairs(path):
    root = ET.parse(path).getroot()
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            yield f"{name}: {message.findtext('source')!r}", message.findtext("source") or "", message.findtext(
                "translation") or ""


def desktop_pairs(path, language):
    english, translated = {}, {}
    with open(path, encoding="utf-8") as file:
        for line in file:
            key, _, value = line.rstrip("\n").partition("=")
            if key.endswith(f"[{language}]"):
                translated[key[: -len(language) - 2]] = value
            else:
                english[key] = value
    for key, value in translated.items():
        yield f"{path}: {key}", english.get(key, ""), value


def metainfo_pairs(path, language):
    language = language.replace("_", "-")
    lang_key = "{http://www.w3.org/XML/1998/namespace}lang"
    root = ET.parse(path).getroot()
    for tag in ("name", "summary", "p", "caption"):
        english = [" ".join("".join(e.itertext()).split()) for e in root.iter(tag) if lang_key not in e.attrib]
        translated = [" ".join("".join(e.itertext()).split()) for e in root.iter(tag) if e.get(lang_key) == language]
        for index, (source, text) in enumerate(zip(english, translated)):
            yield f"{path}: <{tag}> {index + 1}", source, text


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    catalogue, glossary = sys.argv[1], sys.argv[2]
    language = ET.parse(catalogue).getroot().get("language")
    terms = glossary_terms(glossary)
    pairs = list(catalogue_pairs(catalogue))
    for extra in sys.argv[3:]:
        pairs += list(metainfo_pairs(extra, language) if extra.endswith((".xml", ".xml.in")) else desktop_pairs(
            extra, language))
    faults = []
    for where, source, text in pairs:
        for found, english, translation in terms:
            forms = translation.lower().split("|")
            if found.search(source) and not any(form in text.lower() for form in forms):
                faults.append(f"{where}: \"{english}\" is \"{translation}\" here too, not: {text!r}")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{catalogue}: {len(faults)} texts leave the glossary {glossary}", file=sys.stderr)
        return 1
    print(f"{catalogue}: {len(terms)} glossary terms kept in {len(pairs)} texts")
    return 0


if __name__ == "__main__":
    sys.exit(main())
