#pragma once

namespace map {

// What changed on the map, for whoever shows it. Each change names its
// idea by the idea's tag, or its link by the link's name.
enum class Change {
    // An idea's look, text, place or use: it came, went or is drawn anew.
    Idea,
    // Only an idea's place, as while it is dragged.
    IdeaMoved,
    // The typing box opened, closed or changed ideas.
    Typing,
    // Which ideas are selected.
    Selection,
    // A link came, went or changed.
    Link,
    // Which link is selected, or where its end handles are.
    LinkSelection,
};

} // namespace map
