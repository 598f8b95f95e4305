/*
 * Sorts tokens into seven numbered categories and declares a text form for them.
 */
#pragma once

#include <QString>

namespace Morvane {

enum class eTokenType {
    Identifier = 0,
    Number = 1,
    Boolean = 2,
    String = 3,
    Operator = 4,
    Keyword = 5,
    SystemFunction = 6
};

QString toString(eTokenType type);

} // namespace Morvane
