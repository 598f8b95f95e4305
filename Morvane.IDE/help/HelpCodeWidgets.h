#pragma once

#include "HelpRenderModel.h"
#include "HelpTextFonts.h"

#include <QTextEdit>

class QToolButton;

namespace Morvane {

// The coloured, selectable text of a code sample, as tall as its wrapped lines.
class HelpCodeText : public QTextEdit {
    Q_OBJECT

public:
    HelpCodeText(const std::vector<HelpCodeLine> &lines, const QFont &font,
                 QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// A code sample in its box, with the copy button in the top right corner.
QWidget *createHelpCodeBlockWidget(const HelpCodeBlock &block, const HelpTextFonts &fonts,
                                   QWidget *parent = nullptr);

// "Copy code": puts the code, without carriage returns, on the clipboard as text.
QToolButton *CreateHelpCodeCopyButton(const QString &code, QWidget *parent = nullptr);

// A boxed piece of code for running text: selectable, never wrapped.
QWidget *createHelpInlineCodeWidget(const HelpInlineCode &code, const HelpTextFonts &fonts,
                                    QWidget *parent = nullptr);

} // namespace Morvane
