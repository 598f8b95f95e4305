#pragma once

#include "CompletionItem.h"

namespace Morvane {

// A completion entry that puts a fixed text in place of the typed prefix.
class MorvaneCompletionData final : public CompletionItem {
public:
    MorvaneCompletionData(QString text, QString description, double priority);

    QString text() const override { return Text; }
    QString content() const override { return Text; }
    QString description() const override { return Description; }
    double priority() const override { return Priority; }
    QIcon image() const override { return QIcon(); }

    void complete(TextEditor &editor, const TextSegment &completionSegment) override;

    const QString Text;
    const QString Description;
    const double Priority;
};

} // namespace Morvane
