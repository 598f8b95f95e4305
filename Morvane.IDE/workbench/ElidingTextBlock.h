#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace Morvane {

// One stretch of text of an ElidingTextBlock, in normal or bold weight.
struct TextRun {
    QString Text;
    bool Bold = false;

    bool operator==(const TextRun &) const = default;
};

// A one-line text made of runs, some of them bold, that never asks for more width than it
// is given: what does not fit is cut at a character and ends in "…". It takes the text
// colour and font of its place in the window.
class ElidingTextBlock : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit ElidingTextBlock(QWidget *parent = nullptr);

    // The runs' text together.
    QString text() const;
    // Replaces the runs by one plain run of the text (none for an empty text).
    void setText(const QString &text);

    const QList<TextRun> &runs() const { return m_runs; }
    void setRuns(QList<TextRun> runs);

    // The runs as they are painted at the current width.
    QList<TextRun> displayedRuns() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont runFont(const TextRun &run) const;

    QList<TextRun> m_runs;
};

} // namespace Morvane
