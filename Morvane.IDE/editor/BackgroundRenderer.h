#pragma once

class QPainter;

namespace Morvane {

class TextView;

// The layers below the text, drawn in this order.
enum class KnownLayer { Background, Selection };

// Draws on the text view below the text. The text view calls the renderers of each layer
// in the order they were added.
class BackgroundRenderer {
public:
    virtual ~BackgroundRenderer() = default;

    virtual KnownLayer layer() const = 0;
    virtual void draw(TextView &textView, QPainter &painter) = 0;
};

} // namespace Morvane
