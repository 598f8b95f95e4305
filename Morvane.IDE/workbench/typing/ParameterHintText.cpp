/*
 * Renders callee signatures as hint text in two forms: runs that flag the active parameter as
 * bold, and a plain string that puts it in brackets. Each form has a function for one signature
 * and another that joins several, and both joins take the same separator, so the two forms differ
 * only in the emphasis.
 */
#include "ParameterHintText.h"

namespace Morvane {

namespace {

QString signatureSeparator() {
    return QStringLiteral("   |   ");
}

} // namespace

void AppendParameterHintInlines(std::vector<ParameterHintRun> &inlines,
                                const ParameterHintSignature &signature, int activeParameter) {
    inlines.push_back({signature.Name + u'(', false});
    for (qsizetype i = 0; i < signature.Parameters.size(); ++i) {
        // The comma goes before each parameter but the first, so a signature without parameters
        // gives just "Cls(" and ")".
        if (i > 0)
            inlines.push_back({QStringLiteral(", "), false});
        // The index counts from 0; a negative one matches no parameter and leaves the signature
        // without emphasis.
        inlines.push_back({signature.Parameters[i], i == activeParameter});
    }
    inlines.push_back({QStringLiteral(")"), false});
}

std::vector<ParameterHintRun>
parameterHintInlines(const std::vector<ParameterHintSignature> &signatures, int activeParameter) {
    std::vector<ParameterHintRun> inlines;
    for (std::size_t i = 0; i < signatures.size(); ++i) {
        if (i > 0)
            inlines.push_back({signatureSeparator(), false});
        // One index serves all signatures, so a shorter overload may show no bold run while a
        // longer one does.
        AppendParameterHintInlines(inlines, signatures[i], activeParameter);
    }
    return inlines;
}

QString FormatParameterHint(const ParameterHintSignature &signature, int activeParameter) {
    QStringList parameters;
    for (qsizetype i = 0; i < signature.Parameters.size(); ++i)
        parameters.append(i == activeParameter ? u'[' + signature.Parameters[i] + u']'
                                               : signature.Parameters[i]);
    return signature.Name + u'(' + parameters.join(QStringLiteral(", ")) + u')';
}

QString parameterHintText(const std::vector<ParameterHintSignature> &signatures,
                          int activeParameter) {
    QStringList texts;
    for (const ParameterHintSignature &signature : signatures)
        texts.append(FormatParameterHint(signature, activeParameter));
    return texts.join(signatureSeparator());
}

} // namespace Morvane
