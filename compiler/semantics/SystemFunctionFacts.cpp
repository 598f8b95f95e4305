/*
 * Holds the catalogue of system functions and answers questions about their names, signatures and
 * results. The catalogue is built once from the entries of a .def file, and an index by enum value
 * points into it for fast lookups. Name lookups use separate tables filled from the enum itself.
 * These tables are local statics, built on first use and unchanged afterwards, so references into
 * them stay valid while the program runs.
 */
#include "SystemFunctionFacts.h"

#include "support/Errors.h"
#include "support/NameMap.h"

#include <QHash>

#include <initializer_list>

namespace Morvane {

namespace {

struct ParameterRow {
    const char *Name;
    eSemanticType Type;
    int ArrayRank = 0;
};

// Appends one overload. The order of calls matters, because the first signature added for a
// function decides the result type that GetResultType reports.
void addSignature(SystemFunctionCatalogue &catalogue, eSystemFunction function,
                  eSemanticType resultType, std::optional<QString> resultTypeName,
                  std::initializer_list<ParameterRow> rows) {
    auto parameters = std::make_shared<std::vector<SystemFunctionParameter>>();
    parameters->reserve(rows.size());
    for (const ParameterRow &row : rows)
        parameters->push_back({QString::fromLatin1(row.Name), row.Type, row.ArrayRank});
    catalogue[function].push_back(
        {function, resultType, std::move(parameters), std::move(resultTypeName)});
}

SystemFunctionCatalogue buildCatalogue() {
    SystemFunctionCatalogue catalogue;
    using enum eSemanticType;
// The included .def file expands these macros into one addSignature call per entry. The trailing
// arguments become the braced list of parameter rows, which may be empty.
#define MORVANE_SIGNATURE(function, result, ...)                                                   \
    addSignature(catalogue, eSystemFunction::function, result, std::nullopt, {__VA_ARGS__});
#define MORVANE_OBJECT_SIGNATURE(function, typeName, ...)                                          \
    addSignature(catalogue, eSystemFunction::function, UserDefined, QStringLiteral(typeName),      \
                 {__VA_ARGS__});
#include "SystemFunctionSignatures.def"
#undef MORVANE_SIGNATURE
#undef MORVANE_OBJECT_SIGNATURE
    return catalogue;
}

// Member names match in any letter case; suffixed written names only exactly as written.
struct FunctionNames {
    NameMap<eSystemFunction> members;
    QHash<QString, eSystemFunction> suffixedNames;

    FunctionNames() {
        // Relies on the enum values running from 0 to SystemFunctionCount - 1 without gaps.
        for (int value = 0; value < SystemFunctionCount; ++value) {
            const auto function = static_cast<eSystemFunction>(value);
            members.insert(toString(function), function);
            const QString written = writtenName(function);
            if (written != toString(function))
                suffixedNames.insert(written, function);
        }
    }
};

const FunctionNames &functionNames() {
    static const FunctionNames names;
    return names;
}

// The signatures of each function by its value, for lookups without a tree search.
const std::vector<const std::vector<SystemFunctionSignature> *> &signaturesByFunction() {
    static const auto table = [] {
        std::vector<const std::vector<SystemFunctionSignature> *> byFunction(SystemFunctionCount,
                                                                             nullptr);
        // Stores pointers, not copies, which is sound because the catalogue is static and never
        // changes after it is built.
        for (const auto &[function, signatures] : SystemFunctionFacts::Signatures()) {
            const auto value = std::size_t(function);
            if (value < byFunction.size())
                byFunction[value] = &signatures;
        }
        return byFunction;
    }();
    return table;
}

bool isTypeSuffix(QChar c) {
    return c == u'$' || c == u'#' || c == u'!' || c == u'%';
}

} // namespace

const SystemFunctionCatalogue &SystemFunctionFacts::Signatures() {
    static const SystemFunctionCatalogue catalogue = buildCatalogue();
    return catalogue;
}

QString SystemFunctionFacts::GetDisplayName(eSystemFunction function) {
    return writtenName(function);
}

// Drops the type suffix, puts a hyphen before a capital that follows a lower-case letter or digit,
// and lowers the rest. "ReadLine$" would become "read-line", while a run of capitals stays
// together: "HTTPGet" would become "httpget".
QString SystemFunctionFacts::GetHelpSlug(eSystemFunction function) {
    const QString displayName = GetDisplayName(function);
    // The view refers to displayName's text, so that string has to be a named local that outlives
    // it.
    QStringView name = displayName;
    while (!name.isEmpty() && isTypeSuffix(name.back()))
        name.chop(1);
    QString slug;
    slug.reserve(name.size() + 8);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (i > 0 && c.isUpper() && (name[i - 1].isLower() || name[i - 1].isDigit()))
            slug += u'-';
        slug += c.toLower();
    }
    return slug;
}

bool SystemFunctionFacts::TryGetFunction(QStringView name, eSystemFunction &function) {
    return TryGetFunction(NameKey(name), function);
}

// Tries the member names first, then the suffixed written names. On failure the output is Cls,
// which is also a real function, so callers must test the return value.
bool SystemFunctionFacts::TryGetFunction(const NameKey &name, eSystemFunction &function) {
    const FunctionNames &names = functionNames();
    if (const eSystemFunction *member = names.members.find(name)) {
        function = *member;
        return true;
    }
    function = eSystemFunction::Cls;
    // A written name that differs from its member name does so by its suffix, so a name
    // without one is looked up no further.
    const QStringView text = name.name();
    if (text.isEmpty() || !isTypeSuffix(text.back()))
        return false;
    // Wraps the text without copying it. That is enough here because the key lives only for this
    // lookup.
    const auto suffixed =
        names.suffixedNames.constFind(QString::fromRawData(text.data(), text.size()));
    if (suffixed == names.suffixedNames.cend())
        return false;
    function = *suffixed;
    return true;
}

const std::vector<SystemFunctionSignature> &
SystemFunctionFacts::GetSignatures(eSystemFunction function) {
    const auto &byFunction = signaturesByFunction();
    const auto value = std::size_t(function);
    // An enum value out of range, even a negative one, becomes an index past the end and throws,
    // as does a function that has no signature.
    if (value >= byFunction.size() || !byFunction[value])
        throw InvalidOperationError(QStringLiteral("Unsupported system function '") +
                                    toString(function) + u'\'');
    return *byFunction[value];
}

// Returns the given count when some overload accepts it, otherwise the largest count of any
// overload. With overloads of 1 and 3 parameters, 3 arguments give 3, and both 2 and 5 arguments
// also give 3, which tells the caller of a mismatch.
int SystemFunctionFacts::GetExpectedArgumentCount(eSystemFunction function, int argumentCount) {
    int largest = 0;
    for (const SystemFunctionSignature &signature : GetSignatures(function)) {
        const int count = int(signature.Parameters->size());
        if (count == argumentCount)
            return argumentCount;
        largest = std::max(largest, count);
    }
    return largest;
}

// Overloads are not told apart here. The list is never empty, since an entry is created only by
// adding a signature to it.
eSemanticType SystemFunctionFacts::GetResultType(eSystemFunction function) {
    return GetSignatures(function).front().ResultType;
}

std::optional<QString> SystemFunctionFacts::GetResultUserDefinedTypeName(eSystemFunction function) {
    return GetSignatures(function).front().ResultUserDefinedTypeName;
}

} // namespace Morvane
