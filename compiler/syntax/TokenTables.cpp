/*
 * Builds the vocabulary tables as function-local statics, so the first call fills a table and
 * later calls return the same object. The suffix table is derived from the system-function table,
 * which its first use therefore builds as well.
 */
#include "TokenTables.h"

#include "Tokenizer.h"

namespace Morvane {

const NameMap<eBooleanValue> &booleanWordTable() {
    static const NameMap<eBooleanValue> table = [] {
        NameMap<eBooleanValue> words;
        for (eBooleanValue value : {eBooleanValue::False, eBooleanValue::True})
            words.insert(toString(value), value);
        return words;
    }();
    return table;
}

const NameMap<eKeyword> &keywordTable() {
    static const NameMap<eKeyword> table = [] {
        NameMap<eKeyword> keywords;
        // The cast needs the enumerators to run from 0 to KeywordCount - 1 without gaps.
        for (int i = 0; i < KeywordCount; ++i)
            keywords.insert(toString(eKeyword(i)), eKeyword(i));
        return keywords;
    }();
    return table;
}

const NameMap<eSystemFunction> &systemFunctionTable() {
    static const NameMap<eSystemFunction> table = [] {
        NameMap<eSystemFunction> functions;
        for (int i = 0; i < SystemFunctionCount; ++i)
            functions.insert(writtenName(eSystemFunction(i)), eSystemFunction(i));
        return functions;
    }();
    return table;
}

const NameMap<QString> &requiredSuffixTable() {
    static const NameMap<QString> table = Tokenizer::BuildRequiredSystemFunctionSuffixes();
    return table;
}

QString requiredSystemFunctionSuffix(QStringView baseName) {
    const QString *suffix = requiredSuffixTable().find(baseName);
    // Callers tell "no suffix needed" by isNull(), so a missing entry must give a null string.
    return suffix ? *suffix : QString();
}

} // namespace Morvane
