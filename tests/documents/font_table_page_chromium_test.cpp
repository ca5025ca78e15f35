// FontTable.html in a real browser: headless Chromium parses its 225 cells
// with the font name intact and draws them in the named font.
#include "documents/font_table_page.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace gv::documents;

using namespace gv;

namespace {

// Runs headless Chromium on page with a fresh profile; returns its standard
// output, or fails the test when it does not finish.
QByteArray runChromium(const QString &chromium, const QStringList &mode, const QString &page)
{
    // Counts calls across the whole process, so the first run uses chromium-profile-1, the second
    // chromium-profile-2. DrawsTheCellsInTheNamedFont calls this twice, and a shared folder would
    // let one browser's state reach the next.
    static int run = 0;
    QStringList args = {QStringLiteral("--headless"),
                        QStringLiteral("--no-sandbox"),
                        QStringLiteral("--disable-gpu"),
                        QStringLiteral("--disable-background-networking"),
                        QStringLiteral("--disable-component-update"),
                        QStringLiteral("--disable-sync"),
                        QStringLiteral("--no-first-run"),
                        QStringLiteral("--user-data-dir=%1/chromium-profile-%2").arg(test::workDir()).arg(++run)};
    // The mode switches come before the page. The path becomes a percent-encoded file URL, so a
    // space or # in a folder name stays part of the path.
    args << mode << QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded);
    QProcess browser;
    // Its crash-report settings go to the test's folders, not the user's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), test::workDir() + QStringLiteral("/config"));
    browser.setProcessEnvironment(env);
    // Its own process group, so a hung browser is ended with its helpers.
    browser.setChildProcessModifier([] { setpgid(0, 0); });
    browser.start(chromium, args);
    if (!browser.waitForFinished(120000)) {
        ::kill(-pid_t(browser.processId()), SIGKILL);
        // Waits for the killed browser to be collected, so QProcess is not destroyed while its
        // child still runs.
        browser.waitForFinished(5000);
        ADD_FAILURE() << "Chromium did not finish within two minutes";
        return {};
    }
    // Callers judge a run by what it leaves: the DOM text returned here, or the screenshot file
    // named in the mode switches.
    return browser.readAllStandardOutput();
}

// Undoes the escaping of an attribute value. &amp; must come last: &amp;lt; then ends as the text
// &lt;, whereas decoding it first would turn the same input into <.
QString decodeAttribute(QString value)
{
    return value.replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// True when the two pictures differ below the heading, where only cells are.
bool cellsDiffer(const QImage &a, const QImage &b, int fromY)
{
    // Pictures of different sizes count as different; this also keeps b.pixel() inside b in the
    // loop below.
    if (a.size() != b.size())
        return true;
    // Rows above fromY are left out because the heading spells the font's name, which differs
    // between two pages even if their cells are drawn alike.
    for (int y = fromY; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return true;
    return false;
}

// Looks for the browser before each test. A skip raised in SetUp keeps the test body from running,
// so the bodies can rely on chromium being a usable path.
class FontTableInChromium : public ::testing::Test {
protected:
    void SetUp() override
    {
        chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (chromium.isEmpty())
            GTEST_SKIP() << "headless Chromium (Debian package chromium) is not installed; the page is not rendered";
    }
    QString chromium;
};

} // namespace

TEST_F(FontTableInChromium, ParsesAllCellsWithTheNameIntact)
{
    // Holds the characters that HTML gives a meaning, plus U+2713, which Windows-1251 lacks, so
    // both escaping and numeric references must survive the parser.
    const QString name = QStringLiteral("Q&A <Bold> \"Quoted\" \u2713");
    const QString page = writeFontTablePage(name, {test::workDir()});
    const QString dom = QString::fromUtf8(runChromium(chromium, {QStringLiteral("--dump-dom")}, page));
    ASSERT_FALSE(dom.isEmpty());

    // The dump is the parsed document written out again, so tags are lower case although the page
    // has <TD. 45 rows of 5 cells make 225.
    EXPECT_EQ(dom.count(QStringLiteral("<td ")), 225);
    // The capture can stop at the first quote because the dump writes a quote inside an attribute
    // as &quot;. The font tag must follow its cell directly.
    const QRegularExpression face(QStringLiteral("<td [^>]*><font face=\"([^\"]*)\">"));
    int cells = 0;
    for (const QRegularExpressionMatch &m : face.globalMatch(dom)) {
        ++cells;
        EXPECT_EQ(decodeAttribute(m.captured(1)).toStdString(), name.toStdString());
    }
    EXPECT_EQ(cells, 225);
    // In element text, unlike in an attribute, the dump leaves quotes as they are.
    EXPECT_TRUE(dom.contains(QStringLiteral("<title>Q&amp;A &lt;Bold&gt; \"Quoted\" \u2713</title>")));
    EXPECT_TRUE(dom.contains(QStringLiteral("style=\"font-size: 100px;\""))) << "the page's script ran on load";
}

TEST_F(FontTableInChromium, DrawsTheCellsInTheNamedFont)
{
    QImage shots[2];
    const QString families[2] = {QStringLiteral("DejaVu Serif"), QStringLiteral("DejaVu Sans Mono")};
    for (int i = 0; i < 2; ++i) {
        // Each font gets its own folder because every page is written under the same file name.
        const QString folder = test::workDir() + QStringLiteral("/page%1").arg(i);
        QDir().mkpath(folder);
        const QString png = folder + QStringLiteral("/shot.png");
        // Both shots use one window size, so cellsDiffer compares pixels instead of stopping at a
        // size difference.
        runChromium(chromium, {QStringLiteral("--screenshot=") + png, QStringLiteral("--window-size=1280,1600")},
                    writeFontTablePage(families[i], {folder}));
        shots[i] = QImage(png);
        ASSERT_FALSE(shots[i].isNull()) << "no screenshot of " << families[i].toStdString();
    }
    int dark = 0;
    // Samples every second pixel both ways below the heading. A 1280 by 1600 shot gives 700 rows
    // of 640 samples, of which more than 1000 must be darker than gray 100.
    for (int y = 200; y < shots[0].height(); y += 2)
        for (int x = 0; x < shots[0].width(); x += 2)
            dark += qGray(shots[0].pixel(x, y)) < 100;
    EXPECT_GT(dark, 1000) << "the cells hold characters";
    // If the font name were ignored, both pages would fall back to the same font and the cells
    // would match.
    EXPECT_TRUE(cellsDiffer(shots[0], shots[1], 200)) << "the cells follow the named font";
}
