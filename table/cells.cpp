#include "table/cells.h"

#include "platform/code_pages.h"

#include <QtMath>
#include <array>

namespace gv::table::cells {

int cellCode(int k) { return kFirstCode - 1 + k; }

QString cellName(int k) { return QStringLiteral("Item%1").arg(k, 3, 10, QLatin1Char('0')); }

QString cellText(int k) { return QString(QChar(char16_t(cellCode(k)))); }

QString cellHint(int k)
{
    const int code = cellCode(k);
    const QString character =
        code == 32 ? QStringLiteral("Space") : decode(QByteArray(1, char(code)), CodePage::Windows1251);
    const QString number = code >= 127 ? QStringLiteral("0%1").arg(code) : QString::number(code);
    return QStringLiteral("\" %1 \", #%2").arg(character, number);
}

QRect startGeometry(int k)
{
    // The first 40 cells start in rows of four, unevenly spaced, overlapping
    // each other; cells 41 to 224 all start at 9, 329, under the others.
    // arrangeCells puts every cell in its place once the table is shown.
    struct Row {
        int top;
        std::array<int, 4> lefts;
    };
    static constexpr std::array<Row, 10> rows{{
        {4, {4, 56, 108, 160}},
        {60, {4, 56, 108, 160}},
        {116, {5, 58, 111, 164}},
        {171, {6, 59, 112, 165}},
        {225, {3, 55, 107, 159}},
        {241, {3, 55, 107, 160}},
        {249, {5, 58, 111, 164}},
        {257, {1, 54, 107, 159}},
        {313, {3, 55, 107, 160}},
        {321, {5, 58, 111, 164}},
    }};
    if (k > 40)
        return QRect(9, 329, 50, 50);
    const Row &row = rows[size_t((k - 1) / 4)];
    return QRect(row.lefts[size_t((k - 1) % 4)], row.top, 50, 50);
}

int pointsToPixels(int points, double dpi) { return qRound(points * dpi / 72.0); }

} // namespace gv::table::cells
