#!/usr/bin/python3
"""What fontTools reads from font files, as JSON, for the tests that compare
the details window with it.

Usage: font_facts.py FILE...                      one object per file, by path
       font_facts.py --collection OUT.ttc FILE...  writes a collection of the files' faces
       font_facts.py --cff OUT.otf FILE.ttf         writes the TrueType font with CFF outlines

Per file: size, collection (a ttcf header), and per face the name records
(by name ID, picked in the details window's order for an English user:
Windows English, any other Windows language, Unicode, Macintosh Roman
English, any other Macintosh Roman), OS/2 achVendID and fsType, maxp
numGlyphs, CFF or CFF2 outlines, fvar axes and named instances, and the
GSUB and GPOS feature tags with the stylistic set and character variant
names. Text is left raw: the test makes it plain as the window does.
Run with /usr/bin/python3 (needs fontTools).
"""
import json
import os
import sys

from fontTools.ttLib import TTCollection, TTFont

# The window's names, and the WWS ones fontconfig names a family by first.
NAME_IDS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 22]


def rank(record):
    """Lower is better; None for a record the window does not decode."""
    if record.platformID == 3 and record.platEncID in (0, 1, 10):
        return 0 if record.langID & 0x3FF == 0x09 else 1
    if record.platformID == 0:
        return 2
    if record.platformID == 1 and record.platEncID == 0:
        return 3 if record.langID == 0 else 4
    return None


def pick_name(font, name_id):
    if "name" not in font or name_id is None:
        return ""
    best = None
    for record in font["name"].names:
        if record.nameID != name_id or rank(record) is None:
            continue
        if best is None or rank(record) < rank(best):
            best = record
    if best is None:
        return ""
    # Every Macintosh Roman record as Mac Roman, whatever its language, as the window reads it.
    if best.platformID == 1:
        return best.string.decode("mac_roman", errors="replace")
    return best.string.decode("utf_16_be", errors="replace")


def feature_names(font):
    """Each GSUB and GPOS feature tag once, with the name its first labelled record gives."""
    names = {}
    for table_tag in ("GSUB", "GPOS"):
        if table_tag not in font or not font[table_tag].table.FeatureList:
            continue
        for record in font[table_tag].table.FeatureList.FeatureRecord:
            tag = record.FeatureTag
            names.setdefault(tag, "")
            params = record.Feature.FeatureParams
            label = None
            # The tags whose parameters name them, as HarfBuzz reads them.
            if params is not None and "ss01" <= tag <= "ss20":
                label = getattr(params, "UINameID", None)
            elif params is not None and "cv01" <= tag <= "cv99":
                label = getattr(params, "FeatUILabelNameID", None)
            if not names[tag] and label is not None:
                names[tag] = pick_name(font, label)
    return [{"tag": tag, "name": names[tag]} for tag in sorted(names)]


def face_facts(font):
    facts = {
        "names": {str(i): pick_name(font, i) for i in NAME_IDS},
        "glyphCount": font["maxp"].numGlyphs,
        "cff": "CFF " in font or "CFF2" in font,
        "vendorCode": None,
        "fsType": None,
        "axes": [],
        "instances": [],
        "features": feature_names(font),
    }
    if "OS/2" in font:
        facts["vendorCode"] = font["OS/2"].achVendID
        facts["fsType"] = font["OS/2"].fsType
    if "fvar" in font:
        axes = font["fvar"].axes
        facts["axes"] = [
            {"tag": a.axisTag, "name": pick_name(font, a.axisNameID), "minimum": a.minValue,
             "default": a.defaultValue, "maximum": a.maxValue}
            for a in axes
        ]
        facts["instances"] = [
            {"name": pick_name(font, i.subfamilyNameID), "coordinates": [i.coordinates[a.axisTag] for a in axes]}
            for i in font["fvar"].instances
        ]
    return facts


def file_facts(path):
    with open(path, "rb") as f:
        collection = f.read(4) == b"ttcf"
    fonts = TTCollection(path, lazy=True).fonts if collection else [TTFont(path, lazy=True)]
    return {
        "size": os.path.getsize(path),
        "collection": collection,
        "faces": [face_facts(font) for font in fonts],
    }


def write_cff(out, path):
    """No CFF font comes with the machine: a TrueType one drawn again as CFF stands in."""
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.t2CharStringPen import T2CharStringPen

    font = TTFont(path)
    glyph_set = font.getGlyphSet()
    charstrings = {}
    for name in font.getGlyphOrder():
        pen = T2CharStringPen(font["hmtx"][name][0], glyph_set)
        glyph_set[name].draw(pen)
        charstrings[name] = pen.getCharString()
    builder = FontBuilder(font["head"].unitsPerEm, isTTF=False)
    builder.setupGlyphOrder(font.getGlyphOrder())
    ps_name = font["name"].getDebugName(6)
    builder.setupCFF(ps_name, {"FullName": font["name"].getDebugName(4)}, charstrings, {})
    for tag in ("glyf", "loca", "gvar", "cvt ", "fpgm", "prep", "gasp"):
        if tag in font:
            del font[tag]
    font["CFF "] = builder.font["CFF "]
    font["maxp"].tableVersion = 0x00005000
    font.sfntVersion = "OTTO"
    font.save(out)


def main(args):
    if args[:1] == ["--collection"]:
        collection = TTCollection()
        collection.fonts = [TTFont(path) for path in args[2:]]
        collection.save(args[1])
        return 0
    if args[:1] == ["--cff"]:
        write_cff(args[1], args[2])
        return 0
    json.dump({path: file_facts(path) for path in args}, sys.stdout, ensure_ascii=False)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
