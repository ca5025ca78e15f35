// Message lines whose names hold line breaks, escapes or bidi controls: each
// message stays one line and shows what the name holds.
#include "preview/operation_runner.h"
#include "preview/preview_text.h"

#include <QTextEdit>
#include <gtest/gtest.h>

using namespace gv::preview;

// Runs visibleMessageLine over a table of raw messages. One CR LF at the very end counts as the
// line's end and comes out as a single line feed, and a message without it gets none. A CR or LF
// elsewhere is escaped.
TEST(MessageLines, ControlsInNamesAreShownEscaped)
{
    const struct {
        const char *what;
        QString message;
        QString shown;
    } cases[] = {
        {"a plain line", "a.ttf installed as A in folder /f\r\n", "a.ttf installed as A in folder /f\n"},
        {"a name with a forged line",
         "x.ttf\r\nArial.ttf installed as Arial in folder /usr/share/fonts\r\nnot installed\r\n",
         "x.ttf\\r\\nArial.ttf installed as Arial in folder /usr/share/fonts\\r\\nnot installed\n"},
        {"a bare line feed and a tab", QString("a\nb\tc") + kCrLf, "a\\nb\\tc\n"},
        {"an escape sequence", QString("a\x1b[2Kb") + kCrLf, "a\\u001B[2Kb\n"},
        {"bidi embeddings, overrides and isolates",
         QString::fromUtf16(u"a\u202Efdp.exe\u202C b\u2066c\u2069 d\u200Fe\u061C") + kCrLf,
         "a\\u202Efdp.exe\\u202C b\\u2066c\\u2069 d\\u200Fe\\u061C\n"},
        {"line and paragraph separators, next line", QString::fromUtf16(u"a\u2028b\u2029c\u0085d"),
         "a\\u2028b\\u2029c\\u0085d"},
        {"a NUL and DEL", QString("a") + QChar(0) + "b\x7f" + kCrLf, "a\\u0000b\\u007F\n"},
        {"letters of other scripts and joiners stay",
         QString::fromUtf16(u"\u0645\u06CC\u200C\u0634\u0648\u062F \U0001F600 \u00E9") + kCrLf,
         QString::fromUtf16(u"\u0645\u06CC\u200C\u0634\u0648\u062F \U0001F600 \u00E9\n")},
        {"only the last CR LF ends the line", QString("a") + kCrLf + kCrLf, "a\\r\\n\n"},
    };
    // In the last case "a" is followed by two CR LF pairs: the first is shown as \r\n in letters
    // and the second ends the line. The case's label goes into the failure text, since the loop
    // shares one expectation.
    for (const auto &c : cases)
        EXPECT_EQ(visibleMessageLine(c.message), c.shown) << c.what;
}

// Sends two messages through a real runner, so the escaping is checked where the text reaches the
// widget.
TEST(MessageLines, EachMessageIsOneLineOfThePane)
{
    QTextEdit pane;
    OperationRunner runner({.messagePane = &pane}, [] {});
    runner.appendMessage(QStringLiteral("evil.ttf\r\nArial.ttf installed as Arial in folder /usr/share/fonts") + kCrLf);
    // QTextEdit starts a new block at U+2029, so an unescaped one would split this message in two.
    runner.appendMessage(QString::fromUtf16(u"b\u2029c.ttf not installed") + kCrLf);
    EXPECT_EQ(pane.toPlainText(),
              QString::fromUtf16(u"evil.ttf\\r\\nArial.ttf installed as Arial in folder /usr/share/fonts\n"
                                 u"b\\u2029c.ttf not installed\n"));
    // toPlainText gives a line feed for several kinds of break, so the blocks are counted as well.
    EXPECT_EQ(pane.document()->blockCount(), 3); // the two lines and the empty one after them
}
