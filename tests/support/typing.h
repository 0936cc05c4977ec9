#pragma once

#include "edit/mapdocument.h"
#include "map/ideas.h"

#include <QPointF>
#include <QString>

namespace testsupport {

// A new idea at the point with the text typed into it and committed, as a
// click on the bare page and typing make it. Gives its slot.
inline int typeIdea(edit::MapDocument &document, QPointF centre, const QString &text)
{
    document.createIdea(centre);
    document.ideas().setTypedText(text);
    const int slot = document.ideas().typing().slot;
    document.commitTyping();
    return slot;
}

// The same in the idea table alone, which writes nothing: the records it
// changed are left noted in its pending list.
inline int typeIdea(map::Ideas &ideas, QPointF centre, const QString &text)
{
    ideas.createIdea(centre);
    ideas.setTypedText(text);
    const int slot = ideas.typing().slot;
    ideas.commitIdeaText();
    return slot;
}

} // namespace testsupport
