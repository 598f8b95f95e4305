/*
 * Renders a finding as one line of text, omitting a line number of zero.
 */
#include "HelpPageFinding.h"

namespace Morvane {

QString HelpPageFinding::toString() const {
    const QString place = LineNumber > 0 ? Page + u':' + QString::number(LineNumber) : Page;
    return place + QStringLiteral(": ") + Message;
}

} // namespace Morvane
