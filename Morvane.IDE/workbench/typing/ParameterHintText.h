#pragma once

#include "ParameterHintSignature.h"

#include <vector>

namespace Morvane {

// A run of the hint's rich text: the active parameter is the only bold one.
struct ParameterHintRun {
    QString Text;
    bool Bold = false;

    bool operator==(const ParameterHintRun &) const = default;
};

// Appends the signature's runs: the name and "(", the parameters separated by ", " with the
// active one bold, and ")". An active parameter beyond the last one emphasises nothing.
void AppendParameterHintInlines(std::vector<ParameterHintRun> &inlines,
                                const ParameterHintSignature &signature, int activeParameter);

// The runs of every signature, with "   |   " between two signatures.
std::vector<ParameterHintRun>
parameterHintInlines(const std::vector<ParameterHintSignature> &signatures, int activeParameter);

// The signature as plain text, the active parameter between "[" and "]": "Left$(s As String,
// [n As Integer])"; "Cls()" without parameters.
QString FormatParameterHint(const ParameterHintSignature &signature, int activeParameter);

// Every signature as plain text, joined with "   |   ".
QString parameterHintText(const std::vector<ParameterHintSignature> &signatures,
                          int activeParameter);

} // namespace Morvane
