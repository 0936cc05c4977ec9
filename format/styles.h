#pragma once

#include "common/colour.h"
#include "settings/settings.h"

#include <array>

namespace map {
class IdeaFrame;
}

namespace format {

using common::Colour;

// How an idea is coloured: its background, its text and whether it has a
// border. Colours are blue-green-red, as the records hold them.
struct Style {
    Colour back = 0xFFFFFF;
    Colour text = 0;
    bool border = true;

    bool operator==(const Style &) const = default;
};

// The sixteen styles of the properties dialog's palette, in the order of
// their swatches (two columns, style 0 top left, style 1 top right).
const std::array<Style, 16> &stylePalette();

// The idea's own style, and the style given to an idea.
Style styleOf(const map::IdeaFrame &frame);
void applyStyle(map::IdeaFrame &frame, const Style &style);

// The six styles of the quick format menu, most recently used first. They
// live for the run and start from the same six every time.
class RecentStyles
{
public:
    static constexpr int kCount = 6;

    RecentStyles();

    const Style &at(int entry) const { return m_styles.at(entry); }
    const std::array<Style, kCount> &styles() const { return m_styles; }
    // A style already among the six leaves them as they are; any other
    // goes on top and the oldest is dropped. True when they changed.
    bool remember(const Style &style);

private:
    std::array<Style, kCount> m_styles;
};

// "Set as default": the font, size, colours and border every new idea gets
// from now on, taken from the idea box.
void setAsDefault(const map::IdeaFrame &frame, settings::Settings &settings);

} // namespace format
