#pragma once

#include <QSyntaxHighlighter>

namespace Morvane {

// Colours the text of a view line by line (TextView::setLineTransformer). Document lines
// are coloured as they are laid out and again after a change reaches them; rehighlight()
// colours them all anew.
class LineTransformer : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit LineTransformer(QObject *parent = nullptr);

protected:
    // Colours one document line (line number = block number + 1).
    virtual void colorizeLine(const QTextBlock &line) = 0;

    // Applies the format to the characters of the line being coloured that lie between the
    // two document offsets.
    void changeLinePart(int startOffset, int endOffset, const QTextCharFormat &format);

private:
    void highlightBlock(const QString &text) final;
};

} // namespace Morvane
