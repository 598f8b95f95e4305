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
    QString Name;
    NavigationListItem Item;
};

class NavigationListBuilder {
public:
    void add(const QString &name, QString displayText, const QString &filePath, int line,
             int column) {
        m_items.push_back({name,
                           {std::move(displayText), filePath, line, column,
                            BuildNavigationLocationDisplay(filePath, line)}});
    }

    std::vector<NavigationListItem> sorted() && {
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
        return QFileInfo(item.FilePath.value_or(QString())).fileName();
    }

    std::vector<NamedItem> m_items;
};

} // namespace

std::vector<NavigationListItem> CreateFuncsListItems(const EditorAnalysis &analysis) {
    NavigationListBuilder list;
    for (const RoutineSymbol &routine : *analysis.Routines())
        list.add(routine.Name, BuildRoutineNavigationDisplayName(routine), routine.FileName,
                 routine.LineNumber, routine.ColumnNumber);
    return std::move(list).sorted();
}

std::vector<NavigationListItem> CreateVarsListItems(const EditorAnalysis &analysis) {
    NavigationListBuilder list;
    if (analysis.SemanticModel && analysis.SemanticModel->GlobalSymbols) {
        for (const DeclaredSymbol &symbol : *analysis.SemanticModel->GlobalSymbols) {
            if (symbol.Kind == eDeclaredSymbolKind::Variable)
                list.add(symbol.Name, BuildVariableNavigationDisplayName(symbol), symbol.FileName,
                         symbol.LineNumber, symbol.ColumnNumber);
        }
    }
    return std::move(list).sorted();
}

std::vector<NavigationListItem> CreateTypesListItems(const EditorAnalysis &analysis) {
    NavigationListBuilder list;
    if (analysis.SemanticModel && analysis.SemanticModel->Types) {
        for (const TypeSymbol &type : *analysis.SemanticModel->Types) {
            if (!type.IsBuiltIn)
                list.add(type.Name, BuildTypeNavigationDisplayName(type), type.FileName,
                         type.LineNumber, type.ColumnNumber);
        }
    }
    return std::move(list).sorted();
}

std::vector<NavigationListItem> CreateLabelsListItems(const EditorAnalysis &analysis) {
    NavigationListBuilder list;
    if (analysis.SemanticModel && analysis.SemanticModel->Program) {
        EnumerateStatements(
            *analysis.SemanticModel->Program->Statements, [&](const StatementSyntax &statement) {
                if (statement.kind() != eSyntaxKind::LabelStatementSyntax)
                    return;
                const auto &label = static_cast<const LabelStatementSyntax &>(statement);
                list.add(label.Name, BuildLabelNavigationDisplayName(label), label.FileName,
                         label.LineNumber, label.ColumnNumber);
            });
    }
    return std::move(list).sorted();
}

} // namespace Morvane
