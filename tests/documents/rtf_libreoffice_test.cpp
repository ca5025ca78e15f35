// A saved Word/RTF preview opened by a real word processor: LibreOffice
// converts it to flat OpenDocument, whose paragraphs, fonts, sizes and
// indents are compared with the preview's.
#include "platform/save_dialog.h"
#include "platform/seams.h"
#include "preview/save_preview.h"
#include "tests/support/preview_stand_in.h"
#include "tests/support/test_env.h"

#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace gv::preview;

using namespace gv::documents;

using namespace gv;

namespace {

// A piece of text with the font and size in force where it stood. Points stays 0 when no style
// gives a size.
struct TextRun {
    QString font;
    double points = 0;
};

// The text is all the runs joined; the runs keep only the formatting, one for each piece the
// reader delivered.
struct Paragraph {
    QString text;
    double indentPoints = 0;
    QList<TextRun> runs;
};

// Turns a length with its unit into points: "0.5in" is 0.5 x 72 = 36. An empty string or a unit
// not listed gives 0.
double toPoints(const QString &length)
{
    static const QList<QPair<QString, double>> units = {
        {"pt", 1.0}, {"in", 72.0}, {"cm", 72.0 / 2.54}, {"mm", 72.0 / 25.4}};
    for (const auto &[unit, factor] : units)
        if (length.endsWith(unit))
            return length.chopped(unit.size()).toDouble() * factor;
    return 0;
}

// The paragraphs of a flat OpenDocument text with each run's resolved font and size.
class FlatOdt {
public:
    explicit FlatOdt(const QByteArray &xml)
    {
        // Reads the file once from start to end. Styles are looked up while the text is read,
        // which works because a flat OpenDocument file declares its fonts and styles before the
        // body.
        QXmlStreamReader r(xml);
        QString style;     // the style being declared
        QStringList spans; // styles of the open text:p / text:span elements
        while (!r.atEnd()) {
            r.readNext();
            // Compares names together with their prefix, such as text:p, so it relies on the usual
            // OpenDocument prefixes.
            const QStringView name = r.qualifiedName();
            const QXmlStreamAttributes a = r.attributes();
            if (r.isStartElement()) {
                if (name == u"style:font-face")
                    m_faces.insert(a.value("style:name").toString(), unquote(a.value("svg:font-family").toString()));
                else if (name == u"style:style" || name == u"style:default-style") {
                    style = a.value("style:name").toString();
                    // The parent is kept beside the properties under the key "parent", which
                    // cannot clash with them because their names contain a colon.
                    m_props[style]["parent"] = a.value("style:parent-style-name").toString();
                } else if (name == u"style:text-properties" || name == u"style:paragraph-properties") {
                    for (const char *key : {"style:font-name", "fo:font-size", "fo:text-indent"})
                        if (a.hasAttribute(QLatin1String(key)))
                            m_props[style][QLatin1String(key)] = a.value(QLatin1String(key)).toString();
                } else if (name == u"text:p" || name == u"text:h") {
                    m_paragraphs.append(Paragraph());
                    // The indent belongs to the paragraph's own style or one of its parents, so it
                    // is settled here, before any span opens.
                    m_paragraphs.last().indentPoints =
                        toPoints(prop(a.value("text:style-name").toString(), "fo:text-indent"));
                    // The paragraph's style lies at the bottom of the stack, so text outside any
                    // span, or in a span that sets no font, still finds the paragraph's.
                    spans = {a.value("text:style-name").toString()};
                } else if (name == u"text:span") {
                    spans << a.value("text:style-name").toString();
                } else if (name == u"text:s") {
                    // OpenDocument writes repeated spaces as one element with a count. Without
                    // text:c the count reads as 0, and qMax makes it the single space that is
                    // meant.
                    addText(spans, QString(qMax(1, a.value("text:c").toInt()), u' '));
                } else if (name == u"text:tab") {
                    addText(spans, QStringLiteral("\t"));
                }
            } else if (r.isEndElement() && name == u"text:span") {
                // Text after the closed span goes back to the style of the element around it.
                spans.removeLast();
            } else if (r.isCharacters() && !spans.isEmpty()) {
                // With no paragraph open the stack is empty, so the line breaks and indentation
                // between elements are not taken for text.
                addText(spans, r.text().toString());
            }
            if (r.isEndElement() && (name == u"text:p" || name == u"text:h"))
                spans.clear();
        }
    }

    const QList<Paragraph> &paragraphs() const { return m_paragraphs; }

private:
    static QString unquote(QString s)
    {
        // Family names with spaces are stored in quotes: 'DejaVu Sans' in single quotes becomes
        // DejaVu Sans.
        if (s.size() >= 2 && (s.startsWith(u'\'') || s.startsWith(u'"')))
            s = s.mid(1, s.size() - 2);
        return s;
    }

    // Looks for a property in a style and then up its chain of parents. An unknown style has no
    // parent and ends the search with an empty result; the limit of 10 steps ends it when styles
    // name each other in a circle.
    QString prop(QString style, const char *key) const
    {
        for (int depth = 0; depth < 10 && !style.isEmpty(); ++depth) {
            const auto &p = m_props.value(style);
            if (p.contains(QLatin1String(key)))
                return p.value(QLatin1String(key));
            style = p.value("parent");
        }
        return {};
    }

    // Goes from the span opened last out to the paragraph, so the closest style that sets the
    // property wins, directly or through its parents.
    QString innermost(const QStringList &spans, const char *key) const
    {
        for (auto it = spans.crbegin(); it != spans.crend(); ++it) {
            const QString value = prop(*it, key);
            if (!value.isEmpty())
                return value;
        }
        return {};
    }

    void addText(const QStringList &spans, const QString &text)
    {
        if (m_paragraphs.isEmpty())
            return;
        m_paragraphs.last().text += text;
        const QString face = innermost(spans, "style:font-name");
        // A style names a declared font face, not a family, so the name is translated through
        // m_faces; a face without a declaration keeps its own name.
        m_paragraphs.last().runs.append({m_faces.value(face, face), toPoints(innermost(spans, "fo:font-size"))});
    }

    QHash<QString, QString> m_faces;
    // Style name to property name to value, as declared; inheritance is worked out in prop().
    QHash<QString, QHash<QString, QString>> m_props;
    QList<Paragraph> m_paragraphs;
};

} // namespace

TEST(RtfInLibreOffice, ThreeFontsShowTheirNamesPathsAndSamples)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP()
            << "LibreOffice (soffice) is not installed; install libreoffice-writer-nogui to check saved RTF files";

    // Braces and the backslash are control characters in RTF, and the Cyrillic letters and U+2713
    // are outside ASCII, so each must be escaped to come back unchanged.
    const QString sample = QStringLiteral("\u0421\u044a\u0435\u0448\u044c {\u0435\u0449\u0451} \\ \u2713");
    const QList<documents::FontEntry> fonts = test::threeInstalledFonts();
    // The three sizes return in the table of expected lines below: 10 for the name, 8 for the path
    // and 20 for the sample.
    test::PreviewStandIn stand(fonts, sample, {10, 8, 20});
    const QString word = test::workDir() + QStringLiteral("/Preview.doc");
    {
        ScopedSeams dialog;
        gv::seams().saveFile = [&](QWidget *, const SaveDialogRequest &) { return SaveDialogAnswer{word, 2}; };
        PreviewSaver saver;
        // Stops here if saving reported an error, as there would be no document to convert.
        ASSERT_TRUE(reportErrors([&] { stand.save(saver); }));
    }

    // A private profile, in a folder without spaces, given as an encoded URL.
    const QString profile = test::workDir() + QStringLiteral("/office-profile");
    QProcess office;
    office.setWorkingDirectory(test::workDir());
    // Its own process group, so a hung converter is ended with its children.
    office.setChildProcessModifier([] { setpgid(0, 0); });
    office.start(soffice,
                 {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                  QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
                  QStringLiteral("--convert-to"), QStringLiteral("fodt"), QStringLiteral("--outdir"),
                  test::workDir() + QStringLiteral("/out"), word});
    if (!office.waitForFinished(120000)) {
        ::kill(-pid_t(office.processId()), SIGKILL);
        office.waitForFinished(5000);
        FAIL() << "LibreOffice did not finish within two minutes";
    }
    const QByteArray odt = test::readFile(test::workDir() + QStringLiteral("/out/Preview.fodt"));
    // The converter names its output after the input, so Preview.doc becomes out/Preview.fodt. If
    // nothing came out, its error output is the best clue and goes into the message.
    ASSERT_FALSE(odt.isEmpty()) << office.readAllStandardError().constData();

    const QList<Paragraph> paragraphs = FlatOdt(odt).paragraphs();
    // Three entries of four paragraphs make 12. More may follow, but fewer would put the indexes
    // below out of range.
    ASSERT_GE(paragraphs.size(), 12);
    const struct {
        int line;
        QString font;
        double points;
    } lines[] = {{0, "Arial", 10}, {1, "Arial", 8}, {2, "", 20}, {3, "Arial", 10}};
    // Line l of an entry is paragraph entry * 4 + l, so the dashes that close the third entry are
    // paragraph 2 * 4 + 3 = 11.
    for (int entry = 0; entry < 3; ++entry) {
        const QStringList texts = {fonts[entry].family, fonts[entry].path, sample, QString(15, QChar(0x2014))};
        for (const auto &l : lines) {
            const Paragraph &p = paragraphs[entry * 4 + l.line];
            EXPECT_EQ(p.text, texts[l.line]) << "entry " << entry << " line " << l.line;
            // The tolerance covers the rounding when 5 points are written in another unit, such as
            // inches.
            EXPECT_NEAR(p.indentPoints, 5.0, 0.1) << "entry " << entry << " line " << l.line;
            // An empty font in the table marks the sample line, which is set in the entry's own
            // family.
            const QString font = l.font.isEmpty() ? fonts[entry].family : l.font;
            // One paragraph may come back as several runs, and each must have the right font and
            // size, so a character drawn in another font is noticed.
            for (const TextRun &run : p.runs) {
                EXPECT_EQ(run.font, font) << "entry " << entry << " line " << l.line;
                EXPECT_DOUBLE_EQ(run.points, l.points) << "entry " << entry << " line " << l.line;
            }
        }
    }
}
