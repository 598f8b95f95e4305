#pragma once

#include "editor/MaterialIcon.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace Morvane {

// A Material Design icon as a control. It paints in its own text colour from the style
// sheet, except with the class "toolbar-icon", where it takes the text colour of the
// nearest button around it and follows that button's changes. Clicks pass through to the
// widgets below.
class MaterialIconWidget : public QWidget {
    Q_OBJECT

public:
    explicit MaterialIconWidget(MaterialIconKind kind, QWidget *parent = nullptr);

    MaterialIconKind kind() const { return m_kind; }

    // The colour the icon is painted in now.
    QColor foregroundColor() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followNearestButton();

    MaterialIconKind m_kind;
    QPointer<QAbstractButton> m_button;
};

} // namespace Morvane
