#pragma once

#include "HelpRenderModel.h"

#include <QImage>
#include <QWidget>

namespace Morvane {

// An image scaled uniformly to its width, never wider than its pixels; a width or height
// given by the page fixes that side.
class HelpImageView : public QWidget {
    Q_OBJECT

public:
    // None when the file cannot be decoded.
    static HelpImageView *create(const HelpImage &image, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HelpImageView(QImage image, const HelpImage &model, QWidget *parent);

    QImage m_image;
    std::optional<double> m_height;
};

} // namespace Morvane
