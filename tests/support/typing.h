#pragma once

#include "edit/mapdocument.h"
#include "map/ideas.h"

#include <QPointF>
#include <QString>

namespace testsupport {

// A new idea at the point with the text typed into it and committed, as a
// click on the bare page and typing make it. Gives its slot, 0 when none was
// made.
inline int typeIdea(edit::MapDocument &document, QPointF centre, const QString &text)
{
    document.createIdea(centre);
    const QString tag = document.editing().typing.tag;
    document.commitTyping(text);
    return document.ideas().ideaByTag(tag);
}

// The text typed into the idea being typed, committed as Enter does.
inline void retype(edit::MapDocument &document, const QString &tag, const QString &text)
{
    document.editIdeaText(tag);
    document.commitTyping(text);
}

} // namespace testsupport
