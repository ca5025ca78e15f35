#!/usr/bin/python3
"""Generates the small fonts the tests use.

Usage: make_test_fonts.py OUTPUT_DIR        (run with /usr/bin/python3: needs fontTools)
       make_test_fonts.py --faces N OUTPUT_DIR   (N fonts named "Bench Face 0001"... for benchmarks)
       make_test_fonts.py --collections N OUTPUT_DIR   (N .ttc files of two families each, for benchmarks)

Every glyph is a frame with a pattern of bars that spells its code's bits, so
each character looks different and screenshots show something.

File                           Family (first name)                 What it is for
aaaa_glyph_test.ttf            "AAAA Glyph Test"                   sorts before every installed family
zzzz_glyph_test.ttf            "zzzz Glyph Test"                   sorts after every installed family
duo_glyph_test_regular.ttf     "Duo Glyph Test" (Regular)          two files of one family
duo_glyph_test_bold.ttf        "Duo Glyph Test" (Bold)             two files of one family
collection_glyph_test.ttc      "Collection One Glyph Test",        a collection with two families
                               "Collection Two Glyph Test"
symbol_glyph_test.ttf          "Symbol Glyph Test"                 only a (3,0) symbol cmap: codes 0x20-0x7E and
                                                                   0xA0-0xFF at U+F020..U+F0FF; 0x7F-0x9F missing
dejavu_sans_clash.ttf          "DejaVu Sans"                       family already installed (fonts-dejavu-core)
long_name_glyph_test.ttf       "Glyph Test Family With A Very Long Name Indeed" (46 characters)
plain_alpha_glyph_test.ttf     "Alpha Glyph Test"                  plain families for previews of
plain_beta_glyph_test.ttf      "Beta Glyph Test"                   several fonts
plain_gamma_glyph_test.ttf     "Gamma Glyph Test"
plain_delta_glyph_test.ttf     "Delta Glyph Test"
plain_epsilon_glyph_test.ttf   "Epsilon Glyph Test"
ecole_glyph_test.ttf           "École Glyph Test"                  sorts among the E's in the user's alphabet
broken_empty.ttf               -                                   zero bytes
broken_truncated.ttf           -                                   the first 64 bytes of a good font
broken_random.ttf              -                                   4 KB of (seeded) random bytes
broken_text.ttf                -                                   a text file
details/details_glyph_test.ttf "Details Glyph Test"                every name record (French full name too),
                                                                   fsType 0x0104, vendor "GVTS"
details/mac_names_glyph_test.ttf "Café Mac Glyph Test"             Macintosh Roman name records only
details/no_names_glyph_test.ttf -                                  no name table at all
details/hostile_details_glyph_test.ttf                             names with markup, controls, right-to-left
                                                                   overrides, a 30,000-character description,
                                                                   javascript:/file: URLs
details/variable_glyph_test.ttf "Variable Glyph Test"              axes wght 100-400-900 and wdth 75-100-125,
                                                                   named instances Thin, Regular, Black Wide
details/features_glyph_test.ttf "Features Glyph Test"              GSUB liga (f i -> F), smcp (a-z -> A-Z),
                                                                   ss01 "Boxed Digits" (0-9 -> U+00A4); GPOS kern
                                                                   (A V 200 units closer)
details/many_axes_glyph_test.ttf "Many Axes Glyph Test"            1,000 axes (a000-a999), 3 named instances
details/many_faces_glyph_test.ttc "Many Faces Glyph Test"          a collection of 1,000 faces
details/empty_notdef_glyph_test.ttf "Empty Notdef Glyph Test"      a .notdef without outline
The details/ fonts sit in their own folder so tests that read the whole
folder see the same fonts as before.

Plain fonts map ASCII 0x20-0x7E and U+00A0-U+00FF (cmaps (3,1) and (0,3)).
"""
import os
import random
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4
from fontTools.ttLib.tables.TupleVariation import TupleVariation

UPM = 1000
ADVANCE = 600
CODES = list(range(0x20, 0x7F)) + list(range(0xA0, 0x100))
# What a Western text face has besides: the rest of Windows-1252 (dashes,
# quotes, the ellipsis, the euro sign...).
WESTERN_CODES = CODES + [0x152, 0x153, 0x160, 0x161, 0x178, 0x17D, 0x17E, 0x192, 0x2C6, 0x2DC, 0x2013, 0x2014,
                         0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021, 0x2022, 0x2026, 0x2030,
                         0x2039, 0x203A, 0x20AC, 0x2122]


def rect(pen, x0, y0, x1, y1):
    # Clockwise, as TrueType wants outer contours.
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


def glyph_for(code, style):
    """A frame whose width depends on the family's style, with one bar per set bit of code."""
    pen = TTGlyphPen(None)
    if code == 0x20 or code == 0xA0:
        return pen.glyph()  # spaces stay empty
    stroke = 40 + 25 * (style % 4)
    left, right, bottom, top = 60, 540, 0, 700
    rect(pen, left, bottom, right, bottom + stroke)
    rect(pen, left, top - stroke, right, top)
    rect(pen, left, bottom + stroke, left + stroke, top - stroke)
    rect(pen, right - stroke, bottom + stroke, right, top - stroke)
    # Eight bit cells in two columns of four rows inside the frame.
    inner_l, inner_r = left + stroke + 20, right - stroke - 20
    inner_b, inner_t = bottom + stroke + 20, top - stroke - 20
    col_w = (inner_r - inner_l - 20) // 2
    row_h = (inner_t - inner_b - 30) // 4
    for bit in range(8):
        if code & (1 << bit):
            col, row = bit % 2, bit // 2
            x0 = inner_l + col * (col_w + 20)
            y0 = inner_b + row * (row_h + 10)
            rect(pen, x0, y0, x0 + col_w, y0 + row_h)
    return pen.glyph()


def notdef():
    pen = TTGlyphPen(None)
    rect(pen, 50, 0, 550, 700)
    # Inner counter, drawn the other way round, makes an open box.
    pen.moveTo((100, 50))
    pen.lineTo((500, 50))
    pen.lineTo((500, 650))
    pen.lineTo((100, 650))
    pen.closePath()
    return pen.glyph()


def build_font(family, style_name="Regular", style=0, symbol=False, bold=False, codes=CODES):
    fb = FontBuilder(UPM, isTTF=True)
    names = [".notdef"] + ["c%02X" % c for c in codes]
    fb.setupGlyphOrder(names)
    if symbol:
        cmap = {0xF000 + c: "c%02X" % c for c in codes}
    else:
        cmap = {c: "c%02X" % c for c in codes}
    fb.setupCharacterMap(cmap)
    glyphs = {".notdef": notdef()}
    for c in codes:
        glyphs["c%02X" % c] = glyph_for(c, style + (2 if bold else 0))
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (ADVANCE, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    ps_name = (family + "-" + style_name).replace(" ", "")
    fb.setupNameTable({
        "familyName": family,
        "styleName": style_name,
        "uniqueFontIdentifier": ps_name + "-glyphvane-test",
        "fullName": family + " " + style_name,
        "psName": ps_name,
        "version": "Version 1.000",
    })
    fb.setupOS2(
        sTypoAscender=800, sTypoDescender=-200, sTypoLineGap=0,
        usWinAscent=800, usWinDescent=200,
        fsSelection=0x20 if bold else 0x40,
        usWeightClass=700 if bold else 400,
        achVendID="GVTS",
        ulCodePageRange1=(1 << 31) if symbol else 1,
    )
    if bold:
        fb.font["head"].macStyle = 1
    fb.setupPost()
    font = fb.font
    if symbol:
        # Only the Windows symbol subtable, as old symbol fonts have.
        sub = cmap_format_4(4)
        sub.platformID, sub.platEncID, sub.language = 3, 0, 0
        sub.cmap = cmap
        font["cmap"].tables = [sub]
    return font


PLAIN = [
    ("aaaa_glyph_test.ttf", "AAAA Glyph Test", 0),
    ("zzzz_glyph_test.ttf", "zzzz Glyph Test", 1),
    ("dejavu_sans_clash.ttf", "DejaVu Sans", 2),
    ("long_name_glyph_test.ttf", "Glyph Test Family With A Very Long Name Indeed", 3),
    ("plain_alpha_glyph_test.ttf", "Alpha Glyph Test", 0),
    ("plain_beta_glyph_test.ttf", "Beta Glyph Test", 1),
    ("plain_gamma_glyph_test.ttf", "Gamma Glyph Test", 2),
    ("plain_delta_glyph_test.ttf", "Delta Glyph Test", 3),
    ("plain_epsilon_glyph_test.ttf", "Epsilon Glyph Test", 1),
    ("ecole_glyph_test.ttf", "École Glyph Test", 2),
]


def write_test_fonts(out):
    os.makedirs(out, exist_ok=True)
    for file_name, family, style in PLAIN:
        build_font(family, style=style).save(os.path.join(out, file_name))
    build_font("Duo Glyph Test", "Regular", style=0).save(os.path.join(out, "duo_glyph_test_regular.ttf"))
    build_font("Duo Glyph Test", "Bold", style=0, bold=True).save(os.path.join(out, "duo_glyph_test_bold.ttf"))
    build_font("Symbol Glyph Test", style=2, symbol=True).save(os.path.join(out, "symbol_glyph_test.ttf"))

    collection = TTCollection()
    collection.fonts = [build_font("Collection One Glyph Test", style=1),
                        build_font("Collection Two Glyph Test", style=3)]
    collection.save(os.path.join(out, "collection_glyph_test.ttc"))

    with open(os.path.join(out, "aaaa_glyph_test.ttf"), "rb") as f:
        good = f.read()
    broken = {
        "broken_empty.ttf": b"",
        "broken_truncated.ttf": good[:64],
        "broken_random.ttf": random.Random(20240611).randbytes(4096),
        "broken_text.ttf": b"This is not a font, only a text file named like one.\n",
    }
    for name, data in broken.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    write_details_fonts(os.path.join(out, "details"))


def set_names(font, names, windows=True, mac=True):
    """Replaces the name table; names maps name IDs (or fontBuilder's names) to strings or {language: string}."""
    fb = FontBuilder(font=font)
    fb.setupNameTable(names, windows=windows, mac=mac)


def write_details_fonts(out):
    os.makedirs(out, exist_ok=True)
    details = build_font("Details Glyph Test", style=1)
    set_names(details, {
        "copyright": "Copyright 2024 The Glyph Vane Test Authors",
        "familyName": "Details Glyph Test",
        "styleName": "Regular",
        "uniqueFontIdentifier": "1.000;GVTS;DetailsGlyphTest-Regular",
        "fullName": {"en": "Details Glyph Test Regular", "fr": "Details Glyph Test Normal"},
        "version": "Version 1.002",
        "psName": "DetailsGlyphTest-Regular",
        "trademark": "Details Glyph Test is a trademark of nobody",
        "manufacturer": "Glyph Vane Test Foundry",
        "designer": "Ada Designer",
        "description": "A font that carries every name record.",
        "vendorURL": "https://foundry.example.org/",
        "designerURL": "https://ada.example.org/",
        "licenseDescription": "This Font Software is licensed under the SIL Open Font License, Version 1.1.",
        "licenseInfoURL": "https://openfontlicense.org",
        "typographicFamily": "Details Glyph Test Family",
        "typographicSubfamily": "Book",
    })
    details["OS/2"].fsType = 0x0104
    details.save(os.path.join(out, "details_glyph_test.ttf"))

    mac = build_font("Café Mac Glyph Test", style=2)
    set_names(mac, {
        "familyName": "Café Mac Glyph Test",
        "styleName": "Regular",
        "fullName": "Café Mac Glyph Test Regular",
        "psName": "CafeMacGlyphTest-Regular",
        "version": "Version 2.000",
    }, windows=False)
    mac.save(os.path.join(out, "mac_names_glyph_test.ttf"))

    nameless = build_font("Nameless Glyph Test", style=2)
    del nameless["name"]
    nameless.save(os.path.join(out, "no_names_glyph_test.ttf"))

    hostile = build_font("Hostile Details Glyph Test", style=3)
    set_names(hostile, {
        "familyName": "Hostile Details Glyph Test",
        "styleName": "Regular",
        "fullName": "<b>Bold</b> <a href=\"javascript:alert(1)\">x</a>\u202eevil\u202c\x07\x1b[31m\nnext",
        "psName": "HostileDetailsGlyphTest-Regular",
        "version": "Version 1.000",
        "description": "\u202e" + "A" * 30000,
        "designerURL": "javascript:alert(1)",
        "licenseInfoURL": "file:///etc/passwd",
        "vendorURL": "mailto:foundry@example.org",
        "manufacturer": "&lt;Foundry&gt; & <i>Co</i>",
    }, mac=False)
    hostile.save(os.path.join(out, "hostile_details_glyph_test.ttf"))

    variable = build_font("Variable Glyph Test", style=0)
    fb = FontBuilder(font=variable)
    fb.setupFvar(
        [("wght", 100, 400, 900, "Weight"), ("wdth", 75, 100, 125, "Width")],
        [dict(location=dict(wght=100, wdth=100), stylename="Thin"),
         dict(location=dict(wght=400, wdth=100), stylename="Regular"),
         dict(location=dict(wght=900, wdth=125), stylename="Black Wide")])
    # Heavier spreads every outline from the middle, wider stretches it.
    variations = {}
    glyf = variable["glyf"]
    for name in variable.getGlyphOrder():
        glyph = glyf[name]
        points = list(glyph.coordinates) if glyph.numberOfContours > 0 else []
        phantom = [(0, 0)] * 4
        heavier = [((x - 300) // 4, 0) for x, _ in points] + phantom
        wider = [((x - 300) // 2, 0) for x, _ in points] + phantom
        variations[name] = [TupleVariation({"wght": (0, 1.0, 1.0)}, heavier),
                            TupleVariation({"wdth": (0, 1.0, 1.0)}, wider)]
    fb.setupGvar(variations)
    variable.save(os.path.join(out, "variable_glyph_test.ttf"))

    features = build_font("Features Glyph Test", style=1)
    lower = " ".join("c%02X" % c for c in range(0x61, 0x7B))
    upper = " ".join("c%02X" % c for c in range(0x41, 0x5B))
    digits = " ".join("c%02X" % c for c in range(0x30, 0x3A))
    addOpenTypeFeaturesFromString(features, f"""
        languagesystem DFLT dflt;
        languagesystem latn dflt;
        feature liga {{ sub c66 c69 by c46; }} liga;
        feature smcp {{ sub [{lower}] by [{upper}]; }} smcp;
        feature ss01 {{ featureNames {{ name "Boxed Digits"; }}; sub [{digits}] by cA4; }} ss01;
        feature kern {{ pos c41 c56 -200; }} kern;
    """)
    features.save(os.path.join(out, "features_glyph_test.ttf"))

    many_axes = build_font("Many Axes Glyph Test", style=2)
    axes = [("a%03d" % i, 0, 50, 100, "Axis %d" % i) for i in range(1000)]
    fb = FontBuilder(font=many_axes)
    fb.setupFvar(axes, [dict(location={tag: value for tag, *_ in axes}, stylename=name)
                        for name, value in (("Low", 0), ("Middle", 50), ("High", 100))])
    # FreeType reads fvar only beside a gvar, even one that varies nothing.
    fb.setupGvar({})
    many_axes.save(os.path.join(out, "many_axes_glyph_test.ttf"))

    # One font a thousand times: the collection shares its tables.
    collection = TTCollection()
    collection.fonts = [build_font("Many Faces Glyph Test", style=3)] * 1000
    collection.save(os.path.join(out, "many_faces_glyph_test.ttc"))

    empty_notdef = build_font("Empty Notdef Glyph Test", style=0)
    empty_notdef["glyf"][".notdef"] = TTGlyphPen(None).glyph()
    empty_notdef.save(os.path.join(out, "empty_notdef_glyph_test.ttf"))


def write_bench_faces(out, count):
    """count one-face files with distinct families, for a large private font folder.
    The glyphs of a Western text face, no more: what is measured is the number
    of faces, not their size. A face lacking a character the window draws
    (the em dash, say) would make Qt search every family for it, which no
    real machine's text faces make it do."""
    os.makedirs(out, exist_ok=True)
    template = build_font("Bench Face Template", codes=WESTERN_CODES)
    for i in range(count):
        path = os.path.join(out, "bench_face_%04d.ttf" % i)
        if os.path.exists(path):
            continue
        family = "Bench Face %04d" % i
        name = template["name"]
        for rec in name.names:
            if rec.nameID == 1:
                rec.string = family
            elif rec.nameID == 4:
                rec.string = family + " Regular"
            elif rec.nameID == 6:
                rec.string = family.replace(" ", "") + "-Regular"
            elif rec.nameID == 3:
                rec.string = family.replace(" ", "") + "-glyphvane-bench"
        template.save(path)


def write_bench_collections(out, count):
    """count collections of two families each ("Bench Collection 0000 A" and "... B")."""
    os.makedirs(out, exist_ok=True)
    codes = list(range(0x20, 0x7F))
    for i in range(count):
        path = os.path.join(out, "bench_collection_%04d.ttc" % i)
        if os.path.exists(path):
            continue
        collection = TTCollection()
        collection.fonts = [build_font("Bench Collection %04d A" % i, style=1, codes=codes),
                            build_font("Bench Collection %04d B" % i, style=3, codes=codes)]
        collection.save(path)


def main(argv):
    if len(argv) == 4 and argv[1] == "--faces":
        write_bench_faces(argv[3], int(argv[2]))
    elif len(argv) == 4 and argv[1] == "--collections":
        write_bench_collections(argv[3], int(argv[2]))
    elif len(argv) == 2:
        write_test_fonts(argv[1])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
