#pragma once

#include <QFont>
#include <QStringList>

namespace Morvane {

// The fonts of help pages: text in the family of the page's own font, code in the editor's
// family (a monospace font stands in when that family is missing). Sizes are pixels.
class HelpTextFonts {
public:
    HelpTextFonts(QFont baseFont, QString codeFamily);

    QFont textFont(int pixelSize, int weight, bool italic = false, bool underline = false) const;
    QFont codeFont(int pixelSize) const;

private:
    QFont m_baseFont;
    QString m_codeFamily;
};

} // namespace Morvane
