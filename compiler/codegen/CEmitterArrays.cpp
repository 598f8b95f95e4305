// Arrays in generated C: their roots, lengths, checked indices and array arguments.
// Each concatenation below builds its text in one allocation.
#define QT_USE_QSTRINGBUILDER

#include "CEmitterState.h"

#include "support/Errors.h"

namespace Morvane {

namespace {

// S followed by count times "[0]".
void appendFirstElements(QString &out, const QString &storage, int count) {
    // A count of 0 leaves the bare storage, which the length writers use to measure the whole
    // array.
    out += storage;
    for (int i = 0; i < count; ++i)
        out += u"[0]";
}

} // namespace

// Finds the array at the bottom of an expression, describes it in root and counts the indices
// already applied to it. The recursion goes down through index expressions to a variable or field,
// and the counts add up on the way back: a[i][j, k] gives a and 3. On false both outputs are left
// as they were.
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
        // Three layouts record their lengths outside the C array type: a parameter has one name
        // per dimension, a runtime-managed variable a single length variable, and a flat array a
        // table of lengths. For other variables the list stays empty, which tells the length
        // writers to use sizeof.
        if (symbol.Kind == eDeclaredSymbolKind::Parameter) {
            root.LengthExpressions.reserve(symbol.ArrayRank);
            for (int d = 0; d < symbol.ArrayRank; ++d)
                root.LengthExpressions += GetArrayParameterLengthName(root.Storage, d);
            root.IsParameter = true;
        } else if (isRuntimeManagedVariable(symbol)) {
            const QString length = GetResizableArrayLengthVariableName(symbol);
            root.LengthExpressions += length;
            // Only runtime-managed storage gets these two addresses. EmitResizeCall and
            // emitLoadImagePixelsCall refuse an array without them.
            root.StorageAddress = u'&' + root.Storage;
            root.LengthAddress = u'&' + length;
        } else if (isFlatArrayVariable(symbol)) {
            const QString lengths = GetResizableArrayLengthVariableName(symbol);
            for (int d = 0; d < symbol.ArrayRank; ++d)
                root.LengthExpressions += lengths % u'[' % Decimal(d) % u']';
            // Laid out as an array parameter's elements are, and indexed the same way.
            root.IsParameter = true;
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
        emitMemberAccessExpression(root.Storage, member);
        root.ArrayName = field.Name;
        root.Rank = field.ArrayRank;
        root.ElementType = field.Type;
        root.ElementUserDefinedTypeName = field.UserDefinedTypeName;
        if (IsResizableArrayField(field)) {
            QString length;
            EmitRequiredObjectExpression(length, *member.Target);
            // The length lives in the same object as the array, so it is reached through the same
            // target expression.
            length += QStringLiteral("->__morvane_len_") % fieldName(field);
            root.LengthExpressions += length;
            root.StorageAddress = u'&' + root.Storage;
            // In C, -> binds tighter than &, so this is the address of the length field and needs
            // no brackets.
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

void CEmitter::State::EmitSpecificArrayDimensionLengthExpression(QString &out,
                                                                 const IndexedArrayRoot &root,
                                                                 int dimension) {
    // Recorded lengths must come first: where the storage is a pointer, as for an array parameter,
    // sizeof would measure the pointer and not the array.
    if (!root.LengthExpressions.isEmpty()) {
        out += root.LengthExpressions.at(dimension);
        return;
    }
    // Divides the size of one level by the size of the next. For a 3 by 4 array, dimension 1
    // becomes sizeof(a[0]) / sizeof(a[0][0]), which is 4.
    out += u"((long long)(sizeof(";
    appendFirstElements(out, root.Storage, dimension);
    out += u") / sizeof(";
    appendFirstElements(out, root.Storage, dimension + 1);
    out += u")))";
}

void CEmitter::State::emitTotalArrayLengthExpression(QString &out, const IndexedArrayRoot &root) {
    if (root.LengthExpressions.isEmpty()) {
        // The whole array over one element: a 3 by 4 array of 8-byte elements gives 96 / 8 = 12.
        out +=
            QStringLiteral("((long long)(sizeof(") % root.Storage % QStringLiteral(") / sizeof(");
        appendFirstElements(out, root.Storage, root.Rank);
        out += u")))";
        return;
    }
    for (const QString &length : root.LengthExpressions) {
        // Addresses are compared, not texts, so only the first entry goes without a separator even
        // if two lengths read the same.
        if (&length != &root.LengthExpressions.front())
            out += u" * ";
        out += u'(' % length % u')';
    }
}

// Writes how many elements one step in the dimension before startDimension skips. With lengths 2,
// 3 and 4, a start of 1 gives (3) * (4), so 12. startDimension must be below the rank, or nothing
// is written and the caller's multiplication lacks its right side.
void CEmitter::State::emitArrayStrideExpression(QString &out, const IndexedArrayRoot &root,
                                                int startDimension) {
    for (int d = startDimension; d < root.Rank; ++d) {
        if (d > startDimension)
            out += u" * ";
        out += u'(';
        EmitSpecificArrayDimensionLengthExpression(out, root, d);
        out += u')';
    }
}

// Writes a call whose result stands where the index would, so the check is part of the expression
// that reaches the element. The dimension passed along counts from 0.
void CEmitter::State::emitCheckedIndex(QString &out, const BoundExpression &index,
                                       const IndexedArrayRoot &root, int dimension) {
    out += u"MorvaneRuntime_CheckArrayIndex(";
    EmitCoercedExpression(out, index, eSemanticType::Integer);
    out += u", ";
    EmitSpecificArrayDimensionLengthExpression(out, root, dimension);
    out += u", ";
    EmitLiteral(out, root.ArrayName);
    out += QStringLiteral(", ") % Decimal(dimension) % QStringLiteral(", ") % locationArguments() %
           u')';
}

void CEmitter::State::emitIndexExpression(QString &out, const BoundIndexExpression &expression) {
    IndexedArrayRoot root;
    int leadingIndexCount = 0;
    if (!TryGetIndexedArrayRoot(*expression.Target, root, leadingIndexCount)) {
        throw InvalidOperationError(QStringLiteral("Unsupported indexed expression target '") +
                                    toString(expression.Target->kind()) + u'\'');
    }
    const auto &indices = *expression.Indices;
    // An array parameter is flat: each index but the last adds its offset around the rest.
    const auto isOffset = [&](std::size_t i) {
        return root.IsParameter && leadingIndexCount + int(i) + 1 < root.Rank;
    };
    // The opening brackets come first because each offset wraps all that was written before it.
    // For a flat array of rank 3 the result has the form ((a + (i) * (n1) * (n2)) + (j) *
    // (n2))[k], while other arrays give a[i][j][k].
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (isOffset(i))
            out += u'(';
    }
    // The target brings its own indices with it, so the numbering below starts at
    // leadingIndexCount: in a[i][j] this call writes only j, as dimension 1.
    EmitExpression(out, *expression.Target);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const int dimension = leadingIndexCount + int(i);
        if (isOffset(i)) {
            out += u" + (";
            emitCheckedIndex(out, *indices[i], root, dimension);
            out += u") * ";
            emitArrayStrideExpression(out, root, dimension + 1);
            out += u')';
        } else {
            out += u'[';
            emitCheckedIndex(out, *indices[i], root, dimension);
            out += u']';
        }
    }
}

void CEmitter::State::emitArrayLenCall(QString &out,
                                       const BoundSystemFunctionCallExpression &call) {
    IndexedArrayRoot root;
    int leadingIndexCount = 0;
    if (!TryGetIndexedArrayRoot(*call.Arguments->at(0), root, leadingIndexCount)) {
        throw InvalidOperationError(
            QStringLiteral("System function 'ArrayLen' requires a bound array reference"));
    }
    // Without a dimension the result is the product of the lengths: 12 for a 3 by 4 array.
    if (call.Arguments->size() < 2)
        return emitTotalArrayLengthExpression(out, root);
    const BoundExpression &dimension = *call.Arguments->at(1);
    qint64 literal = 0;
    // A literal within the rank picks its length now and needs no check in the generated code.
    // Dimensions count from 0, so 1 gives 4 for a 3 by 4 array. A literal outside the rank falls
    // through to the checked form.
    if (TryGetIntegerLiteral(dimension, literal) && literal >= 0 && literal < root.Rank)
        return EmitSpecificArrayDimensionLengthExpression(out, root, int(literal));
    // The dimension is known only when the program runs, so the lengths go into a C compound
    // literal that the checked dimension indexes.
    out += u"((long long)((long long[]){ ";
    for (int d = 0; d < root.Rank; ++d) {
        if (d > 0)
            out += u", ";
        EmitSpecificArrayDimensionLengthExpression(out, root, d);
    }
    out += u" }[MorvaneRuntime_CheckArrayDimension(";
    EmitCoercedExpression(out, dimension, eSemanticType::Integer);
    out += QStringLiteral(", ") % Decimal(root.Rank) % QStringLiteral(", ");
    EmitLiteral(out, root.ArrayName);
    out += u", " % locationArguments() % QStringLiteral(")]))");
}

// The array and then the length of each dimension still open, as consecutive arguments.
void CEmitter::State::emitArrayArgument(QString &out, const BoundExpression &argument,
                                        int expectedRank) {
    IndexedArrayRoot root;
    int leadingIndexCount = 0;
    if (!TryGetIndexedArrayRoot(argument, root, leadingIndexCount)) {
        throw InvalidOperationError(
            QStringLiteral("Array argument requires a bound array reference"));
    }
    // Each applied index closes one dimension, so a[i] of a rank 2 array fits only where rank 1 is
    // expected.
    const int openRank = root.Rank - leadingIndexCount;
    if (openRank != expectedRank) {
        throw InvalidOperationError(QStringLiteral("Array argument rank ") + decimalText(openRank) +
                                    QStringLiteral(" does not match expected rank ") +
                                    decimalText(expectedRank));
    }
    if (!root.IsParameter) {
        if (leadingIndexCount > 0) {
            EmitExpression(out, argument);
        } else if (root.Rank > 1) {
            // The bare name of such an array would become a pointer to a row. The address of the
            // first element, &a[0][0], gives the flat element pointer that the indexing of array
            // parameters counts on.
            out += u'&';
            appendFirstElements(out, root.Storage, root.Rank);
        } else {
            out += root.Storage;
        }
    } else if (leadingIndexCount == 0) {
        // The storage is already laid out flat, so it is passed on as it stands.
        out += root.Storage;
    } else {
        // The indices in the order they apply to the array: innermost index expression first.
        std::vector<const BoundIndexExpression *> chain;
        // The tree holds the last index outermost, so each one found is put in front: a[i][j] is
        // met as j, then i, and stored as i, j.
        for (const BoundExpression *node = &argument;
             node->kind() == eBoundNodeKind::BoundIndexExpression;
             node = static_cast<const BoundIndexExpression *>(node)->Target.get())
            chain.insert(chain.begin(), static_cast<const BoundIndexExpression *>(node));
        // A flat array has no rows that C could index, so the open part is reached by adding
        // offsets. With lengths 2, 3 and 4, a[1] becomes a plus 1 * 3 * 4, which is element 12.
        out += u'(' % root.Storage % QStringLiteral(" + ");
        int dimension = 0;
        for (const BoundIndexExpression *index : chain) {
            for (const auto &value : *index->Indices) {
                if (dimension > 0)
                    out += u" + ";
                // The last dimension has no stride, and emitArrayStrideExpression would write
                // nothing after the multiplication sign, so that index is added alone.
                if (dimension + 1 < root.Rank) {
                    out += u'(';
                    emitCheckedIndex(out, *value, root, dimension);
                    out += u") * ";
                    emitArrayStrideExpression(out, root, dimension + 1);
                } else {
                    emitCheckedIndex(out, *value, root, dimension);
                }
                ++dimension;
            }
        }
        if (dimension == 0)
            out += u'0';
        out += u')';
    }
    // Starting at the first open dimension gives the callee the lengths of just the part it
    // receives: 3 and 4 for a[i] of a 2 by 3 by 4 array. The rank test above makes their number
    // equal expectedRank.
    for (int d = leadingIndexCount; d < root.Rank; ++d) {
        out += u", ";
        EmitSpecificArrayDimensionLengthExpression(out, root, d);
    }
}

void CEmitter::State::EmitResizeCall(QString &out, const BoundSystemFunctionCallExpression &call) {
    IndexedArrayRoot root;
    int leadingIndexCount = 0;
    // Only a whole array can change its size, so a reference with any index applied is refused.
    if (!TryGetIndexedArrayRoot(*call.Arguments->at(0), root, leadingIndexCount) ||
        leadingIndexCount != 0) {
        throw InvalidOperationError(QStringLiteral(
            "System function 'Resize' requires an array variable or field reference"));
    }
    if (!root.StorageAddress || !root.LengthAddress) {
        throw InvalidOperationError(
            QStringLiteral("System function 'Resize' target is not runtime-managed"));
    }
    // The runtime gets the addresses of the storage pointer and of the length, so it can write
    // both. The storage goes as void**, which hides the element type, so the element size is
    // passed beside it.
    out += QStringLiteral("MorvaneRuntime_ResizeArray((void**)") % *root.StorageAddress %
           QStringLiteral(", sizeof(") %
           cTypeOf(root.ElementType, root.ElementUserDefinedTypeName) % QStringLiteral("), ") %
           *root.LengthAddress % QStringLiteral(", ");
    EmitCoercedExpression(out, *call.Arguments->at(1), eSemanticType::Integer);
    out += u", ";
    EmitLiteral(out, root.ArrayName);
    out += u", " % locationArguments() % u')';
}

void CEmitter::State::emitLoadImagePixelsCall(QString &out,
                                              const BoundSystemFunctionCallExpression &call) {
    IndexedArrayRoot root;
    int leadingIndexCount = 0;
    // One test covers the shape and the two addresses, so an indexed part and an array that is not
    // runtime-managed raise the same error. The array is the second argument here, not the first
    // as in Resize.
    if (!TryGetIndexedArrayRoot(*call.Arguments->at(1), root, leadingIndexCount) ||
        leadingIndexCount != 0 || !root.StorageAddress || !root.LengthAddress) {
        throw InvalidOperationError(
            QStringLiteral("System function 'LoadImagePixels' requires a runtime-managed array "
                           "variable or field reference"));
    }
    out += u"MorvaneRuntime_LoadImagePixels(";
    EmitCoercedExpression(out, *call.Arguments->at(0), eSemanticType::Integer);
    out += QStringLiteral(", (void**)") % *root.StorageAddress % QStringLiteral(", ") %
           *root.LengthAddress % QStringLiteral(", ");
    EmitLiteral(out, root.ArrayName);
    out += u", " % locationArguments() % u')';
}

void CEmitter::State::emitUpdateImagePixelsCall(QString &out,
                                                const BoundSystemFunctionCallExpression &call) {
    IndexedArrayRoot root;
    int leadingIndexCount = 0;
    const BoundExpression &pixels = *call.Arguments->at(1);
    // One open dimension is enough, so a row such as a[i] of a rank 2 array is accepted. The array
    // need not be runtime-managed, because the call receives its elements and length by value, not
    // the addresses of the variables that hold them.
    if (!TryGetIndexedArrayRoot(pixels, root, leadingIndexCount) ||
        root.Rank - leadingIndexCount != 1) {
        throw InvalidOperationError(QStringLiteral(
            "System function 'UpdateImagePixels' requires a one-dimensional array reference"));
    }
    out += u"MorvaneRuntime_UpdateImagePixels(";
    EmitCoercedExpression(out, *call.Arguments->at(0), eSemanticType::Integer);
    out += u", ";
    EmitExpression(out, pixels);
    out += u", ";
    // leadingIndexCount is also the number of the one open dimension: for a[i] of a 3 by 4 array
    // it is 1, and the length passed is 4.
    EmitSpecificArrayDimensionLengthExpression(out, root, leadingIndexCount);
    out += u", ";
    EmitLiteral(out, root.ArrayName);
    out += u", " % locationArguments() % u')';
}

} // namespace Morvane
