// The preview saved as a BMP picture: size, depth, background, content.
#include "documents/preview_bitmap.h"
#include "platform/save_dialog.h"
#include "platform/seams.h"
#include "preview/save_preview.h"
#include "tests/support/preview_stand_in.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QImage>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace gv::preview;

using namespace gv::documents;

using namespace gv;

namespace {

// All zeros stands for data that readHeader did not accept as a bitmap.
struct BmpHeader {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

// Reads the fields straight from the file, so the checks do not depend on how QImage converts the
// picture on loading. The 54 bytes are the 14-byte file header and the 40-byte info header, which
// hold every offset read below.
BmpHeader readHeader(const QByteArray &bmp)
{
    if (bmp.size() < 54 || !bmp.startsWith("BM"))
        return {};
    const auto *p = reinterpret_cast<const uchar *>(bmp.constData());
    // BMP numbers are little-endian on any machine. A negative height marks rows stored from the
    // top down, so only its size counts.
    return {qFromLittleEndian<qint32>(p + 18), qAbs(qFromLittleEndian<qint32>(p + 22)),
            qFromLittleEndian<quint16>(p + 28)};
}

// Ink is any pixel that is not pure white, so the pale edge of a smoothed letter counts too.
bool rowHasInk(const QImage &image, int y)
{
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != qRgb(255, 255, 255))
            return true;
    return false;
}

// Both ends are included, and the caller must keep to below the image height.
bool rowsHaveInk(const QImage &image, int from, int to)
{
    for (int y = from; y <= to; ++y)
        if (rowHasInk(image, y))
            return true;
    return false;
}

// Saves stand's preview as a bitmap at path; returns the error box's messages.
QStringList saveBitmap(test::PreviewStandIn &stand, const QString &path)
{
    ScopedSeams dialog;
    // Answers the save dialog at once with path, so no window waits for a user.
    gv::seams().saveFile = [&](QWidget *, const SaveDialogRequest &) { return SaveDialogAnswer{path, 4}; };
    ScopedSeams scoped;
    QStringList errors;
    seams().showError = [&](const QString &message) { errors << message; };
    PreviewSaver saver;
    // The result is dropped because the returned list tells the same: it is empty when no error
    // was shown.
    reportErrors([&] { stand.save(saver); });
    return errors;
}

// The process's data segment now (VmData), which RLIMIT_DATA limits.
rlim_t dataSegmentBytes()
{
    // The line looks like "VmData: 1000 kB". Dropping the 7 characters of the label, trimming and
    // taking the first word gives 1000, and times 1024 that is 1,024,000 bytes.
    const QList<QByteArray> lines = test::readFile(QStringLiteral("/proc/self/status")).split('\n');
    for (const QByteArray &line : lines)
        if (line.startsWith("VmData:"))
            return rlim_t(line.mid(7).trimmed().split(' ').first().toULongLong()) * 1024;
    return 0;
}

} // namespace

TEST(PreviewBitmap, SizeIsTheContentOrTheControlWhicheverIsLarger)
{
    // Width and height are chosen separately, so 600 x 4000 in a control of 667 x 222 gives 667 x
    // 4000. Fractions round up: 900.2 becomes 901, and no part of a pixel is cut off.
    const struct {
        QSizeF content;
        QSize control;
        QSize bitmap;
    } cases[] = {
        {{100, 50}, {667, 222}, {667, 222}},
        {{900.2, 50}, {667, 222}, {901, 222}},
        {{600, 4000}, {667, 222}, {667, 4000}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(previewBitmapSize(c.content, c.control), c.bitmap);
}

TEST(PreviewBitmap, ShortPreviewGivesTheControlsSizeOnWhite)
{
    // A single entry is smaller than the control both ways, so the control's 667 x 222 decides the
    // size.
    test::PreviewStandIn stand({test::threeInstalledFonts().first()});
    const QString path = test::workDir() + QStringLiteral("/short.bmp");
    EXPECT_TRUE(saveBitmap(stand, path).isEmpty());

    const QByteArray bmp = test::readFile(path);
    const BmpHeader header = readHeader(bmp);
    EXPECT_EQ(header.width, 667);
    EXPECT_EQ(header.height, 222);
    EXPECT_EQ(header.bitsPerPixel, 24);
    const QImage image = QImage::fromData(bmp, "BMP");
    ASSERT_FALSE(image.isNull());
    // The bottom right corner lies outside the text, so it shows the background that was filled
    // in.
    EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), qRgb(255, 255, 255));
    EXPECT_TRUE(rowsHaveInk(image, 0, 24)) << "the family name is drawn at the top";
}

TEST(PreviewBitmap, LongPreviewIsDrawnWhole)
{
    QList<documents::FontEntry> fonts;
    // Twelve times three fonts gives 36 entries, enough to make the content much higher than the
    // control.
    for (int i = 0; i < 12; ++i)
        fonts += test::threeInstalledFonts();
    test::PreviewStandIn stand(fonts);
    const QString path = test::workDir() + QStringLiteral("/long.bmp");
    EXPECT_TRUE(saveBitmap(stand, path).isEmpty());

    const QImage image(path, "BMP");
    ASSERT_FALSE(image.isNull());
    const QSizeF content = stand.previewEdit->document()->size();
    EXPECT_EQ(image.height(), qCeil(content.height()));
    // 36 entries of 4 lines at 10 pixels or more give 1440. This lower bound catches a document
    // and a picture that agree with each other but are both too short.
    EXPECT_GT(image.height(), 36 * 4 * 10);
    int lastInk = image.height() - 1;
    // Walks up from the bottom to the last row with ink. The stop at 0 keeps the row valid in a
    // blank picture, which then fails the check below.
    while (lastInk > 0 && !rowHasInk(image, lastInk))
        --lastInk;
    EXPECT_GT(lastInk, image.height() - 80) << "the last entry's separator is in the picture";
}

TEST(PreviewBitmap, TooLargeToAllocateIsAnErrorAndNoFile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator aborts on a failed allocation instead of returning null";
#endif
    test::PreviewStandIn stand(test::threeInstalledFonts());
    // A preview 200,000 pixels high: about 530 MB of picture.
    QTextCursor cursor(stand.previewEdit->document());
    cursor.movePosition(QTextCursor::NextBlock);
    QTextBlockFormat tall;
    // A margin makes the document high without more text to lay out. At 667 pixels wide and 4
    // bytes a pixel, 200,000 rows need 533.6 million bytes.
    tall.setTopMargin(200'000);
    cursor.mergeBlockFormat(tall);
    const QString path = test::workDir() + QStringLiteral("/huge.bmp");

    // Leave the process 64 MB more than it holds now, so the picture cannot be allocated.
    rlimit saved{};
    getrlimit(RLIMIT_DATA, &saved);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary process may raise the
    // soft one again afterwards.
    limited.rlim_cur = dataSegmentBytes() + 64 * 1024 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_DATA, &limited), 0);
    const QStringList errors = saveBitmap(stand, path);
    // Restored before any assertion, since a failing one would leave the test with the limit still
    // in force for whatever runs next. It also means that the refusal in the last check comes from
    // the width, not from this limit.
    setrlimit(RLIMIT_DATA, &saved);

    ASSERT_EQ(errors.size(), 1);
    // Only the first digits of the height are compared, because the text adds a font-dependent
    // amount to the 200,000 of the margin.
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Not enough memory for a bitmap of 667 x 20")))
        << errors[0].toStdString();
    EXPECT_TRUE(QDir(test::workDir()).entryList(QDir::Files).isEmpty()) << "no file, not even a partial one";
    // Wider than any picture can be: refused before allocating.
    EXPECT_TRUE(renderPreviewBitmap(*stand.previewEdit->document(), QSize(100'000'000, 10)).isNull());
}
