#pragma once
// The preview's text document. Every line takes the paragraph format of the
// line it follows, so the first-line indent lives in the document's blocks; a
// clear (Remove Fonts, Clear List, Uninstall) gives its empty block the indent back.
#include <QTextCursor>
#include <QTextDocument>
#include <optional>

namespace gv::preview {

class PreviewDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

    void setFirstLineIndent(qreal pixels)
    {
        m_firstLineIndent = pixels;
        applyFirstLineIndent();
    }

    void clear() override
    {
        QTextDocument::clear();
        applyFirstLineIndent();
    }

private:
    void applyFirstLineIndent()
    {
        if (!m_firstLineIndent)
            return;
        QTextBlockFormat indent;
        indent.setTextIndent(*m_firstLineIndent);
        QTextCursor whole(this);
        whole.select(QTextCursor::Document);
        whole.mergeBlockFormat(indent);
    }

    std::optional<qreal> m_firstLineIndent;
};

} // namespace gv::preview
