/*
 * Holds found entries and the rows of a Qt list model in one list, with m_listed marking how many
 * leading entries are rows. New entries go in behind that mark unannounced, and listing moves the
 * mark over one of them. Changes to the rows themselves run between Qt's begin and end calls,
 * which keeps attached views in step.
 */
#include "preview/opened_fonts.h"

#include "platform/install_records.h"

#include <QSize>

namespace gv::preview {
namespace {

constexpr int kRowHeight = 12;

} // namespace

QString listText(const FontEntry &entry)
{
    return installs::isRegularStyle(entry.style) ? entry.family
                                                 : entry.family + QStringLiteral(" \u00B7 ") + entry.style;
}

void OpenedFonts::add(const FontEntry &entry) { m_entries.append(entry); }

bool OpenedFonts::listNext()
{
    if (m_listed >= m_entries.size())
        return false;
    // With two rows listed, the new one is row 2, the old count; the count may rise only after
    // this call.
    beginInsertRows(QModelIndex(), int(m_listed), int(m_listed));
    ++m_listed;
    endInsertRows();
    return true;
}

FontEntry OpenedFonts::take(qsizetype k)
{
    // With five entries and three listed, take(3) leaves three rows, while take(1) must announce a
    // removal and leaves two.
    if (k >= m_listed)
        return m_entries.takeAt(k);
    beginRemoveRows(QModelIndex(), int(k), int(k));
    FontEntry entry = m_entries.takeAt(k);
    --m_listed;
    endRemoveRows();
    return entry;
}

void OpenedFonts::clear()
{
    beginResetModel();
    m_entries.clear();
    m_listed = 0;
    endResetModel();
}

void OpenedFonts::setOrigin(qsizetype k, const QString &displayPath, const QString &licenceFile)
{
    FontEntry &entry = m_entries[k];
    entry.displayPath = displayPath;
    entry.licenceFile = licenceFile;
}

void OpenedFonts::setInstalledAs(qsizetype k, const QString &source, const QString &installed)
{
    // The list may have changed while the Install ran.
    if (k < m_entries.size() && m_entries.at(k).path == source)
        m_entries[k].installedAs = installed;
}

// The list is flat, so a valid parent, itself a row, has no children.
int OpenedFonts::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_listed); }

QVariant OpenedFonts::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_listed)
        return {};
    switch (role) {
    case Qt::DisplayRole: return listText(m_entries.at(index.row()));
    case Qt::SizeHintRole: return QSize(0, kRowHeight);
    default: return {};
    }
}

} // namespace gv::preview
