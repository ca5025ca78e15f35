#!/usr/bin/python3
"""Writes the expected bytes of the generated HTML pages used by the tests.

Kept apart from the C++ writers on purpose: the pages are rebuilt here line by
line from their description, so a test compares two independent builds.
Run from this folder: /usr/bin/python3 make_expected_pages.py
"""


def html(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;")
            .replace(">", "&gt;").replace('"', "&quot;"))


def page_bytes(lines):
    return b"".join(line + b"\r\n" for line in lines)


def cp1251(text):
    return text.encode("cp1251", "xmlcharrefreplace")


def font_table(name):
    n = cp1251(html(name))
    lines = [
        b"<HTML><HEAD><TITLE>" + n + b"</Title>",
        b'<STYLE type="text/javascript">P{font-size: 60px;color: #000000;font-family: Verdana, Arial, Helvetica, sans-serif;}</STYLE>',
        b'<script type="text/javascript">',
        b"var textsize=100",
        b"function ApplyStyle(){p_id.style.fontSize=textsize;}",
        b"function increase_fonts(){textsize=textsize+10; p_id.style.fontSize=textsize;}",
        b"function decrease_fonts(){textsize=textsize-10; p_id.style.fontSize=textsize;}",
        b"</script>",
        b'</Head><Body Onload="ApplyStyle()">',
        b"",
        b"<Div Align=Center><Font Color=#AA0000 Size=+3>" + n + b"</Font><BR>",
        b'<Form><Input Type=Button Value="&lt;&lt;" OnClick="decrease_fonts(10)">&nbsp;<Input Type=Button Value="&gt;&gt;" OnClick="increase_fonts(10)"></Form></Div>',
        b"<Table Id=p_id Width=90% Align=Center Border=1 CellPadding=5>",
    ]
    cells = [b"&nbsp;"] + [bytes([c]) if c != 62 else b"&gt;" for c in range(33, 256)] + [b"&nbsp;"]
    for row in range(45):
        lines.append(b"<TR>")
        for cell in cells[row * 5:row * 5 + 5]:
            lines.append(b'<TD Width=20% Align=Center VAlign=Middle><Font Face="' + n + b'">' + cell + b"</Font></TD>")
        lines.append(b"</TR>")
    lines += [b"</Table>", b"</Body></HTML>"]
    return page_bytes(lines)


def preview_page(fonts, list_count, sample):
    lines = [cp1251(
        "<html><head><title>Quillmere Glyph Vane \u00b7 Fonts \u00b7 " + str(list_count) +
        '</title><meta http-equiv="Content-Type" content="text/html; charset=windows-1251">'
        '<META NAME="Generator" CONTENT="Quillmere Glyph Vane"></head>'
        "<body bgcolor=#FFFFFF Marginwidth=3 MarginHeight=3 leftmargin=3 topmargin=3>"
        "<Font Name=Arial>")]
    for family, path in fonts:
        lines += [cp1251(x) for x in (
            "<B>" + html(family) + "</B><BR>",
            "<Font Face=Arial Size=-1>",
            html(path) + "</Font><BR>",
            '<Font Size=+5 Face="' + html(family) + '" Size=-1>',
            html(sample) + "</Font><BR>",
            "<HR>")]
    lines.append(b"</Body></Html>")
    return page_bytes(lines)


# Inputs shared with the tests (tests/table/font_table_page_test.cpp,
# tests/preview/preview_page_test.cpp).
SPECIAL_NAME = 'Q&A <Bold> "Quoted" \u0428\u0440\u0438\u0444\u0442 \u2713'
TWO_FONTS = [
    ("Verdana", "/usr/share/fonts/truetype/verdana.ttf"),
    ('Q&A <Bold> "Quoted"', "/tmp/\u0428\u0440\u0438\u0444\u0442\u044b/a&b \u2713\U0001F600.ttf"),
]
SAMPLE = "\u0421\u044a\u0435\u0448\u044c \u0435\u0449\u0451 <b>&\u2014 \u2603"

with open("font_table_verdana.html", "wb") as f:
    f.write(font_table("Verdana"))
with open("font_table_special_name.html", "wb") as f:
    f.write(font_table(SPECIAL_NAME))
with open("preview_page_0_entries.html", "wb") as f:
    f.write(preview_page([], 0, SAMPLE))
with open("preview_page_2_entries.html", "wb") as f:
    f.write(preview_page(TWO_FONTS, 2, SAMPLE))
