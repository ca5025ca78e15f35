#pragma once
// The fonts the preview window has opened: one list of entries that the
// font list shows and the preview, Install, Uninstall, Remove, the copy and
// the save read.
#include "documents/font_entry.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace gv::preview {

using documents::FontEntry;

// An entry's row in the font list: its family, and beside it any style but
// the regular one, so the styles of one family tell apart.
QString listText(const FontEntry &entry);

// Open finds every entry of a run before it lists the first: the entries
// found are held here, and each becomes a row of the list when Open has
// written it into the preview. Rows are always the first entries.
class OpenedFonts : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Every entry, the listed ones first.
    const QList<FontEntry> &entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const FontEntry &at(qsizetype k) const { return m_entries.at(k); }
    const FontEntry &operator[](qsizetype k) const { return m_entries.at(k); }
    QList<FontEntry>::const_iterator begin() const { return m_entries.cbegin(); }
    QList<FontEntry>::const_iterator end() const { return m_entries.cend(); }
    qsizetype listedCount() const { return m_listed; }

    // An entry found, not yet listed.
    void add(const FontEntry &entry);
    // Lists the first entry that is not listed yet; false when there is none.
    bool listNext();
    // Takes entry k out, listed or not.
    FontEntry take(qsizetype k);
    void clear();

    // Where an entry extracted from an archive came from; only before it is listed.
    void setOrigin(qsizetype k, const QString &displayPath, const QString &licenceFile);
    // The file an Install put entry k's font in, while entry k is still source.
    void setInstalledAs(qsizetype k, const QString &source, const QString &installed);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<FontEntry> m_entries;
    qsizetype m_listed = 0;
};

} // namespace gv::preview
