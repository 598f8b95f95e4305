#pragma once

#include "syntax/eSystemFunction.h"

#include <QString>

#include <vector>

namespace Morvane {

// One row of a function page's signature table: the call as a program writes it, with each
// parameter's type as the language names it, and the result type ("none" for a command).
struct FunctionSignatureRow {
    QString Call;
    QString Result;

    bool operator==(const FunctionSignatureRow &) const = default;
};

// One row per catalogue signature of the function, in catalogue order.
std::vector<FunctionSignatureRow> functionSignatureRows(eSystemFunction function);

} // namespace Morvane
