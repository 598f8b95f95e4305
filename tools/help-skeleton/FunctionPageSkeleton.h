#pragma once

#include "syntax/eSystemFunction.h"

#include <QString>

#include <optional>

namespace Morvane {

// The signature table of a function page; the lines after the first start with the indentation.
QString signatureTableMarkup(eSystemFunction function, const QString &indentation);

// A pending page: title and heading, the summary and the signature table.
QString pendingFunctionPage(eSystemFunction function, const QString &summary);

// The page with its signature table written anew and every other byte kept; none when the
// page has no signature table.
std::optional<QString> withSignatureTable(const QString &page, eSystemFunction function);

} // namespace Morvane
