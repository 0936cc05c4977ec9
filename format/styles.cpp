/*
 * Holds the sixteen fixed palette styles and the run-long list of six recent styles, and copies a
 * style to and from an idea frame. Colours are written as red-green-blue literals and swapped by
 * bgr into the blue-green-red order the records use. setAsDefault copies the frame's font, colours
 * and border into the settings.
 */
#include "format/styles.h"

#include "map/ideaframe.h"

namespace format {
namespace {

// Colours are written here as red-green-blue, as a person reads them.
constexpr Colour bgr(quint32 rgb)
{
    // Swaps the lowest and highest bytes and keeps green. Example: 0xFF8000 becomes 0x0080FF.
    return Colour(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

constexpr Style style(quint32 back, quint32 text, bool border = true)
{
    return Style{bgr(back), bgr(text), border};
}

} // namespace

const std::array<Style, 16> &stylePalette()
{
    // Built at compile time, so the returned reference stays valid for the whole run.
    static constexpr std::array<Style, 16> kPalette = {
        style(0xFF0000, 0xFFFFFF), style(0xFF8000, 0x000000), style(0xFFFF00, 0x000000),
        style(0x00FF00, 0x000000), style(0x0000FF, 0xFFFF00), style(0x000080, 0xFFFFFF),
        style(0xFF00FF, 0x000000), style(0x800080, 0xFFFFFF), style(0xC04000, 0xFFFFFF),
        style(0xC0C0C0, 0x0000C0), style(0xFFFFFF, 0x000000), style(0x000000, 0xFFFFFF),
        style(0xFFFFFF, 0xFF0000), style(0xFFFFFF, 0x0000FF), style(0xFFFFFF, 0x000000, false),
        style(0xFFFFFF, 0x800080, false)};
    return kPalette;
}

Style styleOf(const map::IdeaFrame &frame)
{
    return Style{frame.backColour, frame.fontColour, frame.hasBorder};
}

void applyStyle(map::IdeaFrame &frame, const Style &style)
{
    frame.backColour = style.back;
    frame.fontColour = style.text;
    frame.hasBorder = style.border;
}

RecentStyles::RecentStyles()
    : m_styles{style(0xFF0000, 0xFFFFFF), style(0xFFFF00, 0x000000), style(0x00FF00, 0x000000),
               style(0x0000FF, 0xFFFFFF), style(0xFFFFFF, 0x000000), style(0xFFFFFF, 0x000000, false)}
{
}

bool RecentStyles::remember(const Style &style)
{
    for (const Style &known : m_styles) {
        // Uses Style's defaulted equality, so all three fields must match.
        if (known == style)
            return false;
    }
    // Shifts from the back so each entry is copied before it is overwritten. Entry 5, the oldest,
    // is lost.
    for (int entry = kCount - 1; entry > 0; --entry)
        m_styles[entry] = m_styles[entry - 1];
    m_styles[0] = style;
    return true;
}

void setAsDefault(const map::IdeaFrame &frame, settings::Settings &settings)
{
    settings.DefaultFontName = frame.ideaFontName();
    // Narrowed to the 16-bit settings field.
    settings.defaultFontSize = static_cast<qint16>(frame.ideaFontSize());
    settings.defaultBackColour = frame.backColour;
    settings.defaultFontColour = frame.fontColour;
    settings.defaultBorderColour = frame.borderColour;
    settings.defaultIdeaHasBorder = frame.hasBorder;
}

} // namespace format
