#pragma once

#include "editor/MaterialIcon.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractButton;

namespace Morvane {

// A Material Design icon as a control. It paints in its own text colour from the style
// sheet, except with the class "toolbar-icon", where it takes the text colour of the
// nearest button around it and follows that button's changes. Clicks pass through to the
// widgets below. Window markup names the kind in the property iconKind; an icon whose
// name is no kind compiled in draws nothing.
class MaterialIconWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString iconKind READ iconKind WRITE setIconKind)

public:
    explicit MaterialIconWidget(QWidget *parent = nullptr);
    explicit MaterialIconWidget(MaterialIconKind kind, QWidget *parent = nullptr);

    std::optional<MaterialIconKind> kind() const { return m_kind; }
    void setKind(std::optional<MaterialIconKind> kind);
    QString iconKind() const;
    void setIconKind(const QString &name);

    // The colour the icon is painted in now.
    QColor foregroundColor() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followNearestButton();

    std::optional<MaterialIconKind> m_kind;
    QString m_kindName;
    QPointer<QWidget> m_button;
};

} // namespace Morvane
