/*
 * Turns the routines, global variables, types and labels of an analysis into sorted list entries.
 * Each Create function fills a NavigationListBuilder of its own, pairing a declaration with its
 * display text, and then moves the builder into sorted, which orders the entries and drops the
 * names they were ordered by. The variable, type and label lists come out empty when the model, or
 * the table or program they read from it, is absent.
 */
#include "NavigationListItems.h"

#include "NavigationListText.h"

#include "editor/StatementEnumeration.h"
#include "support/NameComparison.h"

#include <QFileInfo>

#include <algorithm>
#include <tuple>

namespace Morvane {

namespace {

// An entry with the name it sorts by.
struct NamedItem {
    // The bare name is kept because DisplayText also carries types, parameters or punctuation,
    // which must not influence the order.
    QString Name;
    NavigationListItem Item;
};

class NavigationListBuilder {
public:
    // An entry for the declaration, sorted by its name, at its file, line and column.
    template <typename Declaration>
    void add(const Declaration &declaration, QString displayText) {
        // The template needs only Name, FileName, LineNumber and ColumnNumber, so label syntax
        // nodes can share it with the symbols. The file name is stored whole for navigation and
        // again in shortened form for display.
        m_items.push_back(
            {declaration.Name,
             {std::move(displayText), declaration.FileName, declaration.LineNumber,
              declaration.ColumnNumber,
              BuildNavigationLocationDisplay(declaration.FileName, declaration.LineNumber)}});
    }

    // Callable only on an rvalue, because it moves the entries out and leaves the builder with
    // nothing useful to sort again.
    std::vector<NavigationListItem> sorted() && {
        // Entries equal in all the keys keep the order in which they were added.
        std::stable_sort(
            m_items.begin(), m_items.end(), [](const NamedItem &a, const NamedItem &b) {
                if (const int byName = compareNames(a.Name, b.Name))
                    return byName < 0;
                if (const int byFile = compareNames(fileNameOf(a.Item), fileNameOf(b.Item)))
                    return byFile < 0;
                return std::tie(a.Item.LineNumber, a.Item.ColumnNumber) <
                       std::tie(b.Item.LineNumber, b.Item.ColumnNumber);
            });
        std::vector<NavigationListItem> items;
        items.reserve(m_items.size());
        for (NamedItem &named : m_items)
            items.push_back(std::move(named.Item));
        return items;
    }

private:
    static QString fileNameOf(const NavigationListItem &item) {
        // An entry without a path compares as having an empty file name.
        return QFileInfo(item.FilePath.value_or(QString())).fileName();
    }

    std::vector<NamedItem> m_items;
};

} // namespace

std::vector<NavigationListItem> CreateFuncsListItems(const EditorAnalysis &analysis) {
    NavigationListBuilder list;
    for (const RoutineSymbol &routine : *analysis.Routines())
        list.add(routine, BuildRoutineNavigationDisplayName(routine));
    return std::move(list).sorted();
}

std::vector<NavigationListItem> CreateVarsListItems(const EditorAnalysis &analysis) {
    NavigationListBuilder list;
    if (analysis.SemanticModel && analysis.SemanticModel->GlobalSymbols) {
        for (const DeclaredSymbol &symbol : *analysis.SemanticModel->GlobalSymbols) {
            if (symbol.Kind == eDeclaredSymbolKind::Variable)
                list.add(symbol, BuildVariableNavigationDisplayName(symbol));
        }
    }
    return std::move(list).sorted();
}

std::vector<NavigationListItem> CreateTypesListItems(const EditorAnalysis &analysis) {
    NavigationListBuilder list;
    if (analysis.SemanticModel && analysis.SemanticModel->Types) {
        for (const TypeSymbol &type : *analysis.SemanticModel->Types) {
            if (!type.IsBuiltIn)
                list.add(type, BuildTypeNavigationDisplayName(type));
        }
    }
    return std::move(list).sorted();
}

std::vector<NavigationListItem> CreateLabelsListItems(const EditorAnalysis &analysis) {
    NavigationListBuilder list;
    if (analysis.SemanticModel && analysis.SemanticModel->Program) {
        EnumerateStatements(
            *analysis.SemanticModel->Program->Statements, [&](const StatementSyntax &statement) {
                // Labels are gathered from the syntax tree rather than from a symbol table. This
                // test is also what makes the static_cast below valid.
                if (statement.kind() != eSyntaxKind::LabelStatementSyntax)
                    return;
                const auto &label = static_cast<const LabelStatementSyntax &>(statement);
                list.add(label, BuildLabelNavigationDisplayName(label));
            });
    }
    return std::move(list).sorted();
}

} // namespace Morvane
