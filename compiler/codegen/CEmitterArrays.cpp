// Arrays in generated C: their roots, lengths, checked indices and array arguments.
// Each concatenation below builds its text in one allocation.
#define QT_USE_QSTRINGBUILDER

#include "CEmitterState.h"

#include "support/Errors.h"

#include <cmath>

namespace Morvane {

namespace {

// S followed by count times "[0]".
QString firstElements(const QString &storage, int count) {
    return storage + QStringLiteral("[0]").repeated(count);
}

bool tryGetIntegerLiteral(const BoundExpression &expression, qint64 &value) {
    if (expression.kind() != eBoundNodeKind::BoundLiteralExpression)
        return false;
    const LiteralValue &literal = static_cast<const BoundLiteralExpression &>(expression).Value;
    if (const qint64 *integer = std::get_if<qint64>(&literal)) {
        value = *integer;
        return true;
    }
    const double *number = std::get_if<double>(&literal);
    if (!number || std::trunc(*number) != *number || *number < -9223372036854775808.0 ||
        *number >= 9223372036854775808.0)
        return false;
    value = qint64(*number);
    return true;
}

} // namespace

bool CEmitter::State::TryGetIndexedArrayRoot(const BoundExpression &expression,
                                             IndexedArrayRoot &root, int &leadingIndexCount) {
    switch (expression.kind()) {
    case eBoundNodeKind::BoundVariableExpression: {
        const DeclaredSymbol &symbol =
            *static_cast<const BoundVariableExpression &>(expression).Symbol;
        if (symbol.ArrayRank <= 0)
            return false;
        root = IndexedArrayRoot{};
        root.Storage = symbolName(symbol);
        root.ArrayName = symbol.Name;
        root.Rank = symbol.ArrayRank;
        root.ElementType = symbol.Type;
        root.ElementUserDefinedTypeName = symbol.UserDefinedTypeName;
        if (symbol.Kind == eDeclaredSymbolKind::Parameter) {
            for (int d = 0; d < symbol.ArrayRank; ++d)
                root.LengthExpressions += GetArrayParameterLengthName(root.Storage, d);
            root.IsParameter = true;
        } else if (isRuntimeManagedVariable(symbol)) {
            const QString length = GetResizableArrayLengthVariableName(symbol);
            root.LengthExpressions += length;
            root.StorageAddress = u'&' + root.Storage;
            root.LengthAddress = u'&' + length;
        }
        leadingIndexCount = 0;
        return true;
    }
    case eBoundNodeKind::BoundMemberAccessExpression: {
        const auto &member = static_cast<const BoundMemberAccessExpression &>(expression);
        const FieldSymbol &field = *member.Field;
        if (field.ArrayRank <= 0)
            return false;
        root = IndexedArrayRoot{};
        root.Storage = emitMemberAccessExpression(member);
        root.ArrayName = field.Name;
        root.Rank = field.ArrayRank;
        root.ElementType = field.Type;
        root.ElementUserDefinedTypeName = field.UserDefinedTypeName;
        if (IsResizableArrayField(field)) {
            const QString length = EmitRequiredObjectExpression(*member.Target) +
                                   QStringLiteral("->__morvane_len_") + fieldName(field);
            root.LengthExpressions += length;
            root.StorageAddress = u'&' + root.Storage;
            root.LengthAddress = u'&' + length;
        }
        leadingIndexCount = 0;
        return true;
    }
    case eBoundNodeKind::BoundIndexExpression: {
        const auto &index = static_cast<const BoundIndexExpression &>(expression);
        if (!TryGetIndexedArrayRoot(*index.Target, root, leadingIndexCount))
            return false;
        leadingIndexCount += int(index.Indices->size());
        return true;
    }
    default:
        return false;
    }
}

QString CEmitter::State::EmitSpecificArrayDimensionLengthExpression(const IndexedArrayRoot &root,
                                                                    int dimension) {
    if (!root.LengthExpressions.isEmpty())
        return root.LengthExpressions.at(dimension);
    return QStringLiteral("((long long)(sizeof(") + firstElements(root.Storage, dimension) +
           QStringLiteral(") / sizeof(") + firstElements(root.Storage, dimension + 1) +
           QStringLiteral(")))");
}

QString CEmitter::State::emitTotalArrayLengthExpression(const IndexedArrayRoot &root) {
    if (root.LengthExpressions.isEmpty()) {
        return QStringLiteral("((long long)(sizeof(") + root.Storage +
               QStringLiteral(") / sizeof(") + firstElements(root.Storage, root.Rank) +
               QStringLiteral(")))");
    }
    QStringList factors;
    for (const QString &length : root.LengthExpressions)
        factors += u'(' + length + u')';
    return factors.join(QStringLiteral(" * "));
}

QString CEmitter::State::emitArrayStrideExpression(const IndexedArrayRoot &root,
                                                   int startDimension) {
    QStringList factors;
    for (int d = startDimension; d < root.Rank; ++d)
        factors += u'(' + EmitSpecificArrayDimensionLengthExpression(root, d) + u')';
    return factors.join(QStringLiteral(" * "));
}

QString CEmitter::State::emitCheckedIndex(const BoundExpression &index,
                                          const IndexedArrayRoot &root, int dimension) {
    return QStringLiteral("MorvaneRuntime_CheckArrayIndex(") +
           EmitCoercedExpression(index, eSemanticType::Integer) + QStringLiteral(", ") +
           EmitSpecificArrayDimensionLengthExpression(root, dimension) + QStringLiteral(", ") +
           EmitLiteral(root.ArrayName) + QStringLiteral(", ") + Decimal(dimension) +
           QStringLiteral(", ") + locationArguments() + u')';
}

QString CEmitter::State::emitIndexExpression(const BoundIndexExpression &expression) {
    IndexedArrayRoot root;
    int leadingIndexCount = 0;
    if (!TryGetIndexedArrayRoot(*expression.Target, root, leadingIndexCount)) {
        throw InvalidOperationError(QStringLiteral("Unsupported indexed expression target '") +
                                    toString(expression.Target->kind()) + u'\'');
    }
    QString text = EmitExpression(*expression.Target);
    const auto &indices = *expression.Indices;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const int dimension = leadingIndexCount + int(i);
        const QString checked = emitCheckedIndex(*indices[i], root, dimension);
        if (root.IsParameter && dimension + 1 < root.Rank) {
            text = u'(' + text + QStringLiteral(" + (") + checked + QStringLiteral(") * ") +
                   emitArrayStrideExpression(root, dimension + 1) + u')';
        } else {
            text += u'[' + checked + u']';
        }
    }
    return text;
}

QString CEmitter::State::emitArrayLenCall(const BoundSystemFunctionCallExpression &call) {
    IndexedArrayRoot root;
    int leadingIndexCount = 0;
    if (!TryGetIndexedArrayRoot(*call.Arguments->at(0), root, leadingIndexCount)) {
        throw InvalidOperationError(
            QStringLiteral("System function 'ArrayLen' requires a bound array reference"));
    }
    if (call.Arguments->size() < 2)
        return emitTotalArrayLengthExpression(root);
    const BoundExpression &dimension = *call.Arguments->at(1);
    qint64 literal = 0;
    if (tryGetIntegerLiteral(dimension, literal) && literal >= 0 && literal < root.Rank)
        return EmitSpecificArrayDimensionLengthExpression(root, int(literal));
    QStringList lengths;
    for (int d = 0; d < root.Rank; ++d)
        lengths += EmitSpecificArrayDimensionLengthExpression(root, d);
    return QStringLiteral("((long long)((long long[]){ ") + lengths.join(QStringLiteral(", ")) +
           QStringLiteral(" }[MorvaneRuntime_CheckArrayDimension(") +
           EmitCoercedExpression(dimension, eSemanticType::Integer) + QStringLiteral(", ") +
           Decimal(root.Rank) + QStringLiteral(", ") + EmitLiteral(root.ArrayName) +
           QStringLiteral(", ") + locationArguments() + QStringLiteral(")]))");
}

QStringList CEmitter::State::emitArrayArgument(const BoundExpression &argument, int expectedRank) {
    IndexedArrayRoot root;
    int leadingIndexCount = 0;
    if (!TryGetIndexedArrayRoot(argument, root, leadingIndexCount)) {
        throw InvalidOperationError(
            QStringLiteral("Array argument requires a bound array reference"));
    }
    const int openRank = root.Rank - leadingIndexCount;
    if (openRank != expectedRank) {
        throw InvalidOperationError(QStringLiteral("Array argument rank ") + decimalText(openRank) +
                                    QStringLiteral(" does not match expected rank ") +
                                    decimalText(expectedRank));
    }
    QStringList texts;
    if (!root.IsParameter) {
        if (leadingIndexCount > 0)
            texts += EmitExpression(argument);
        else if (root.Rank > 1)
            texts += u'&' + firstElements(root.Storage, root.Rank - 1) + QStringLiteral("[0]");
        else
            texts += root.Storage;
    } else if (leadingIndexCount == 0) {
        texts += root.Storage;
    } else {
        // The indices in the order they apply to the array: innermost index expression first.
        std::vector<const BoundIndexExpression *> chain;
        for (const BoundExpression *node = &argument;
             node->kind() == eBoundNodeKind::BoundIndexExpression;
             node = static_cast<const BoundIndexExpression *>(node)->Target.get())
            chain.insert(chain.begin(), static_cast<const BoundIndexExpression *>(node));
        QStringList terms;
        int dimension = 0;
        for (const BoundIndexExpression *index : chain) {
            for (const auto &value : *index->Indices) {
                const QString checked = emitCheckedIndex(*value, root, dimension);
                terms += dimension + 1 < root.Rank
                             ? u'(' + checked + QStringLiteral(") * ") +
                                   emitArrayStrideExpression(root, dimension + 1)
                             : checked;
                ++dimension;
            }
        }
        texts += u'(' + root.Storage + QStringLiteral(" + ") +
                 (terms.isEmpty() ? QStringLiteral("0") : terms.join(QStringLiteral(" + "))) + u')';
    }
    for (int d = leadingIndexCount; d < root.Rank; ++d)
        texts += EmitSpecificArrayDimensionLengthExpression(root, d);
    return texts;
}

QString CEmitter::State::EmitResizeCall(const BoundSystemFunctionCallExpression &call) {
    IndexedArrayRoot root;
    int leadingIndexCount = 0;
    if (!TryGetIndexedArrayRoot(*call.Arguments->at(0), root, leadingIndexCount) ||
        leadingIndexCount != 0) {
        throw InvalidOperationError(QStringLiteral(
            "System function 'Resize' requires an array variable or field reference"));
    }
    if (!root.StorageAddress || !root.LengthAddress) {
        throw InvalidOperationError(
            QStringLiteral("System function 'Resize' target is not runtime-managed"));
    }
    return QStringLiteral("MorvaneRuntime_ResizeArray((void**)") + *root.StorageAddress +
           QStringLiteral(", sizeof(") +
           MapType(root.ElementType, root.ElementUserDefinedTypeName) + QStringLiteral("), ") +
           *root.LengthAddress + QStringLiteral(", ") +
           EmitCoercedExpression(*call.Arguments->at(1), eSemanticType::Integer) +
           QStringLiteral(", ") + EmitLiteral(root.ArrayName) + QStringLiteral(", ") +
           locationArguments() + u')';
}

QString CEmitter::State::emitLoadImagePixelsCall(const BoundSystemFunctionCallExpression &call) {
    IndexedArrayRoot root;
    int leadingIndexCount = 0;
    if (!TryGetIndexedArrayRoot(*call.Arguments->at(1), root, leadingIndexCount) ||
        leadingIndexCount != 0 || !root.StorageAddress || !root.LengthAddress) {
        throw InvalidOperationError(
            QStringLiteral("System function 'LoadImagePixels' requires a runtime-managed array "
                           "variable or field reference"));
    }
    return QStringLiteral("MorvaneRuntime_LoadImagePixels(") +
           EmitCoercedExpression(*call.Arguments->at(0), eSemanticType::Integer) +
           QStringLiteral(", (void**)") + *root.StorageAddress + QStringLiteral(", ") +
           *root.LengthAddress + QStringLiteral(", ") + EmitLiteral(root.ArrayName) +
           QStringLiteral(", ") + locationArguments() + u')';
}

QString CEmitter::State::emitUpdateImagePixelsCall(const BoundSystemFunctionCallExpression &call) {
    IndexedArrayRoot root;
    int leadingIndexCount = 0;
    const BoundExpression &pixels = *call.Arguments->at(1);
    if (!TryGetIndexedArrayRoot(pixels, root, leadingIndexCount) ||
        root.Rank - leadingIndexCount != 1) {
        throw InvalidOperationError(QStringLiteral(
            "System function 'UpdateImagePixels' requires a one-dimensional array reference"));
    }
    return QStringLiteral("MorvaneRuntime_UpdateImagePixels(") +
           EmitCoercedExpression(*call.Arguments->at(0), eSemanticType::Integer) +
           QStringLiteral(", ") + EmitExpression(pixels) + QStringLiteral(", ") +
           EmitSpecificArrayDimensionLengthExpression(root, leadingIndexCount) +
           QStringLiteral(", ") + EmitLiteral(root.ArrayName) + QStringLiteral(", ") +
           locationArguments() + u')';
}

} // namespace Morvane
