#!/usr/bin/python3
"""Writes fonts that a stranger could hand to Glyph Vane, for the robustness tests.

    /usr/bin/python3 tools/make_hostile_fonts.py OUTDIR

OUTDIR/damaged/    damaged fonts: truncated at many offsets, flipped bytes in the
                   name, cmap and head tables (and the others), tables filled with
                   0x00 or 0xFF, table directories with absurd offsets and sizes,
                   broken counts inside name, cmap, head, maxp, loca, a 0-byte file,
                   collections and wrappers that lie about their contents.
OUTDIR/names/      valid fonts whose family names are hostile: markup and quotes,
                   RTF control words and backslashes, INI syntax and line breaks,
                   1,000 characters, right-to-left marks, format specifiers, the
                   name of an installed family in other case.
OUTDIR/filenames/  one valid font under hostile file names (a leading "-", spaces,
                   quotes, $(...), backticks, a line break).
OUTDIR/soak/       20 valid fonts of 20 families, for the open-and-remove soak.
OUTDIR/manifest.json  what each file is and, for names/, the family name it holds.

Deterministic: the same bytes on every run. The 50 MB random file is made by
the tests themselves at run time, not here.
"""
import io
import json
import os
import random
import shutil
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

CHARS = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"


def box_glyph():
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((450, 700))
    pen.lineTo((450, 0))
    pen.closePath()
    return pen.glyph()


def build_font(family, mac_names=True, raw_family=None):
    """A small valid TrueType font; raw_family replaces the Windows family string's bytes."""
    glyph_order = [".notdef"] + ["g%02x" % ord(c) for c in CHARS]
    cmap = {ord(c): "g%02x" % ord(c) for c in CHARS}
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({name: box_glyph() for name in glyph_order})
    fb.setupHorizontalMetrics({name: (500, 50) for name in glyph_order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable(
        {
            "familyName": family,
            "styleName": "Regular",
            "uniqueFontIdentifier": "GlyphVaneHostile",
            "fullName": family + " Regular",
            "psName": "GlyphVaneHostile-Regular",
            "version": "Version 1.000",
        },
        mac=mac_names,
    )
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    if raw_family is not None:
        for record in fb.font["name"].names:
            if record.nameID in (1, 4) and record.platformID == 3:
                record.string = raw_family
    out = io.BytesIO()
    fb.save(out)
    return out.getvalue()


def table_directory(data):
    """{tag: (record offset in the directory, table offset, length)}."""
    num_tables = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for i in range(num_tables):
        rec = 12 + 16 * i
        tag, _, offset, length = struct.unpack(">4sIII", data[rec : rec + 16])
        tables[tag.decode("latin-1")] = (rec, offset, length)
    return tables


def patched(data, at, fmt, *values):
    b = bytearray(data)
    struct.pack_into(fmt, b, at, *values)
    return bytes(b)


def damaged_fonts(base):
    """Yields (name, bytes) for every damaged variant of base."""
    rng = random.Random(20240601)
    tables = table_directory(base)
    directory_end = 12 + 16 * len(tables)

    yield "empty", b""
    yield "one-byte", b"\x00"
    yield "text-not-a-font", b"This is not a font file.\r\n" * 20
    yield "header-only", base[:12]

    # Truncations: through the header and directory, at every table's edges, and evenly.
    cuts = set(range(4, directory_end, 4))
    for _, offset, length in tables.values():
        cuts.update({offset - 1, offset, offset + 1, offset + length // 2, offset + length - 1})
    cuts.update(len(base) * k // 40 for k in range(1, 40))
    for cut in sorted(c for c in cuts if 0 < c < len(base)):
        yield "truncated-at-%05d" % cut, base[:cut]

    # Flipped bytes, most of them in the tables whose names and codes we read.
    for tag, count in (("name", 20), ("cmap", 20), ("head", 15), ("maxp", 5), ("hhea", 5), ("loca", 5), ("glyf", 5), ("OS/2", 5)):
        if tag not in tables:
            continue
        _, offset, length = tables[tag]
        for k in range(count):
            b = bytearray(base)
            for _ in range(rng.randint(1, 8)):
                b[offset + rng.randrange(length)] ^= 1 << rng.randrange(8)
            yield "flipped-%s-%02d" % (tag.replace("/", ""), k), bytes(b)

    # Whole tables filled with nothing or everything.
    for tag, (_, offset, length) in sorted(tables.items()):
        for fill in (0x00, 0xFF):
            b = bytearray(base)
            b[offset : offset + length] = bytes([fill]) * length
            yield "filled-%02x-%s" % (fill, tag.replace("/", "")), bytes(b)

    # A table directory that lies about where tables are and how long.
    for tag, (rec, offset, length) in sorted(tables.items()):
        t = tag.replace("/", "")
        yield "dir-%s-length-ffffffff" % t, patched(base, rec + 12, ">I", 0xFFFFFFFF)
        yield "dir-%s-length-0" % t, patched(base, rec + 12, ">I", 0)
        yield "dir-%s-offset-fffffff0" % t, patched(base, rec + 8, ">I", 0xFFFFFFF0)
        yield "dir-%s-offset-past-end" % t, patched(base, rec + 8, ">I", len(base))
        yield "dir-%s-offset-overlaps-directory" % t, patched(base, rec + 8, ">I", 0)
    yield "dir-numtables-ffff", patched(base, 4, ">H", 0xFFFF)
    yield "dir-numtables-0", patched(base, 4, ">H", 0)
    yield "dir-numtables-1", patched(base, 4, ">H", 1)
    yield "dir-version-garbage", patched(base, 0, ">I", 0xDEADBEEF)
    yield "dir-version-otto", b"OTTO" + base[4:]
    b = bytearray(base)
    b[12:directory_end] = bytes(reversed(b[12:directory_end]))
    yield "dir-reversed", bytes(b)

    # Counts and offsets inside the tables we read.
    _, name_at, name_len = tables["name"]
    yield "name-count-ffff", patched(base, name_at + 2, ">H", 0xFFFF)
    yield "name-storage-offset-ffff", patched(base, name_at + 4, ">H", 0xFFFF)
    yield "name-format-7", patched(base, name_at, ">H", 7)
    for k in range(struct.unpack(">H", base[name_at + 2 : name_at + 4])[0]):
        rec = name_at + 6 + 12 * k
        yield "name-record%02d-length-ffff" % k, patched(base, rec + 8, ">H", 0xFFFF)
        yield "name-record%02d-offset-ffff" % k, patched(base, rec + 10, ">H", 0xFFFF)
        yield "name-record%02d-length-odd" % k, patched(base, rec + 8, ">H", 3)
    _, cmap_at, _ = tables["cmap"]
    yield "cmap-numtables-ffff", patched(base, cmap_at + 2, ">H", 0xFFFF)
    for k in range(struct.unpack(">H", base[cmap_at + 2 : cmap_at + 4])[0]):
        rec = cmap_at + 4 + 8 * k
        sub = cmap_at + struct.unpack(">I", base[rec + 4 : rec + 8])[0]
        yield "cmap-sub%d-offset-ffffffff" % k, patched(base, rec + 4, ">I", 0xFFFFFFFF)
        yield "cmap-sub%d-format-ffff" % k, patched(base, sub, ">H", 0xFFFF)
        yield "cmap-sub%d-length-ffff" % k, patched(base, sub + 2, ">H", 0xFFFF)
        if struct.unpack(">H", base[sub : sub + 2])[0] == 4:
            yield "cmap-sub%d-segcount-fffe" % k, patched(base, sub + 6, ">H", 0xFFFE)
            yield "cmap-sub%d-segcount-0" % k, patched(base, sub + 6, ">H", 0)
    _, head_at, _ = tables["head"]
    yield "head-unitsperem-0", patched(base, head_at + 18, ">H", 0)
    yield "head-unitsperem-ffff", patched(base, head_at + 18, ">H", 0xFFFF)
    yield "head-loca-format-7", patched(base, head_at + 50, ">h", 7)
    yield "head-loca-format-long", patched(base, head_at + 50, ">h", 1)
    yield "head-bbox-inverted", patched(base, head_at + 36, ">hhhh", 32767, 32767, -32768, -32768)
    yield "head-magic-wrong", patched(base, head_at + 12, ">I", 0)
    _, maxp_at, _ = tables["maxp"]
    yield "maxp-numglyphs-0", patched(base, maxp_at + 4, ">H", 0)
    yield "maxp-numglyphs-ffff", patched(base, maxp_at + 4, ">H", 0xFFFF)
    _, hhea_at, _ = tables["hhea"]
    yield "hhea-metrics-ffff", patched(base, hhea_at + 34, ">H", 0xFFFF)
    yield "hhea-metrics-0", patched(base, hhea_at + 34, ">H", 0)
    if "loca" in tables:
        _, loca_at, loca_len = tables["loca"]
        b = bytearray(base)
        b[loca_at : loca_at + loca_len] = b"\xff" * loca_len
        yield "loca-past-glyf", bytes(b)
        b = bytearray(base)
        b[loca_at : loca_at + loca_len] = bytes(reversed(b[loca_at : loca_at + loca_len]))
        yield "loca-descending", bytes(b)

    # Collections and wrappers that lie.
    yield "ttc-numfonts-ffffffff", b"ttcf" + struct.pack(">HHI", 1, 0, 0xFFFFFFFF) + b"\x00" * 16
    yield "ttc-offset-past-end", b"ttcf" + struct.pack(">HHII", 1, 0, 1, 0x7FFFFFFF)
    yield "ttc-offset-to-itself", b"ttcf" + struct.pack(">HHII", 1, 0, 1, 0) + base[12:]
    ttc = b"ttcf" + struct.pack(">HHIII", 1, 0, 2, 20, 20)
    yield "ttc-two-fonts-one-truncated", ttc + base[: len(base) // 2]
    yield "woff-garbage", b"wOFF" + struct.pack(">IIHH", 0x00010000, 0xFFFFFFFF, 0xFFFF, 0) + b"\x00" * 32
    yield "woff2-garbage", b"wOF2" + bytes(rng.randrange(256) for _ in range(200))
    yield "random-4k", bytes(rng.randrange(256) for _ in range(4096))
    yield "sfnt-then-random", base[:directory_end] + bytes(rng.randrange(256) for _ in range(len(base) - directory_end))


# Family names from strangers' files. The expected name is what the font holds.
HOSTILE_NAMES = [
    ("script", '<script>alert("x")</script>'),
    ("quotes", "Say \"Hi\" & 'Bye' <b>"),
    ("html-entity", "&amp;lt;&#60;&nbsp;"),
    ("rtf-group", "{\\rtf1\\ansi {\\b bold}}"),
    ("rtf-unbalanced", "}}}\\par\\\\ {{{"),
    ("backslashes", "C:\\Fonts\\..\\\\x"),
    ("ini-syntax", "Key=Value]\r\n[Global]\r\nInstalled=No"),
    ("line-breaks", "First\nSecond\rThird"),
    ("long-1000", "L" + "o" * 998 + "g"),
    ("long-mixed", ("Шрифт<&>\"" * 111)[:1000]),
    ("rtl-override", "\u202eevil\u202c.ttf"),
    ("rtl-hebrew", "\u05d2\u05d5\u05e4\u05df \u200fMark"),
    ("format-specifiers", "%1 %2 %s %n %d %%"),
    ("trueType-suffix", "Fake (TrueType)"),
    ("case-of-installed", "dejavu sans"),
    ("case-of-installed-upper", "DEJAVU SANS"),
    ("default", "default"),
    ("dash-leading", "--help"),
    ("shell-meta", "$(touch pwned) `id` ; rm -rf ~"),
    ("spaces-only", "   "),
    ("cyrillic", "Привет Мир"),
    ("emoji-astral", "Font \U0001F600 \U00010348"),
    ("c1-controls", "Ctl\x01\x1b[31m\x7f\x85"),
    ("nul-inside", "Null\x00Byte"),
]
# Names written as raw UTF-16 bytes that no text encoder would produce.
RAW_NAMES = [
    ("lone-surrogate", b"\xd8\x00\x00A\x00B"),
    ("odd-length", b"\x00A\x00B\x00"),
]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_hostile_fonts.py OUTDIR")
    out = sys.argv[1]
    if os.path.isdir(out):
        shutil.rmtree(out)
    for sub in ("damaged", "names", "filenames", "soak"):
        os.makedirs(os.path.join(out, sub))
    manifest = {"damaged": [], "names": [], "filenames": []}

    base = build_font("Glyph Vane Hostile Base")
    seen = set()
    for i, (name, data) in enumerate(damaged_fonts(base)):
        assert name not in seen, name
        seen.add(name)
        rel = "damaged/%03d-%s.ttf" % (i, name)
        with open(os.path.join(out, rel), "wb") as f:
            f.write(data)
        manifest["damaged"].append(rel)

    for i, (label, family) in enumerate(HOSTILE_NAMES):
        ascii_only = all(ord(c) < 128 for c in family)
        rel = "names/%02d-%s.ttf" % (i, label)
        with open(os.path.join(out, rel), "wb") as f:
            f.write(build_font(family, mac_names=ascii_only))
        manifest["names"].append({"file": rel, "family": family})
    for label, raw in RAW_NAMES:
        rel = "names/raw-%s.ttf" % label
        with open(os.path.join(out, rel), "wb") as f:
            f.write(build_font("Raw Placeholder", mac_names=False, raw_family=raw))
        manifest["names"].append({"file": rel, "family": None})

    good = build_font("Glyph Vane Hostile File")
    for label, fname in [
        ("dash", "-rf.ttf"),
        ("dashdash", "--version.ttf"),
        ("spaces", "a font with spaces.ttf"),
        ("quotes", "it's \"quoted\".ttf"),
        ("subst", "$(touch pwned).ttf"),
        ("backtick", "`touch pwned`.ttf"),
        ("newline", "new\nline.ttf"),
        ("semicolon", "x; rm -rf ~.ttf"),
        ("markup", "<b>&amp;.ttf"),
        ("rtf", "{\\rtf1}.ttf"),
    ]:
        rel = os.path.join("filenames", label, fname)
        os.makedirs(os.path.dirname(os.path.join(out, rel)))
        with open(os.path.join(out, rel), "wb") as f:
            f.write(good)
        manifest["filenames"].append(rel)

    for k in range(1, 21):
        with open(os.path.join(out, "soak", "soak-%02d.ttf" % k), "wb") as f:
            f.write(build_font("Glyph Vane Soak %02d" % k))

    with open(os.path.join(out, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, ensure_ascii=True, indent=1)
    print("%d damaged, %d hostile names, %d hostile file names in %s"
          % (len(manifest["damaged"]), len(manifest["names"]), len(manifest["filenames"]), out))


if __name__ == "__main__":
    main()
