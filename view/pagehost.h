#pragma once

#include "map/host.h"
#include "view/answer.h"
#include "view/viewstate.h"

namespace view {

// What the page needs from the running copy of the program beside the map
// document: the questions it asks and the poll it holds.
class PageHost : public map::Host
{
public:
    virtual ViewState &view() = 0;
    virtual const ViewState &view() const = 0;
    // The Yes/No question box.
    virtual Answer askYesNo(const QString &question) = 0;
    // Rebuilds the map from its records when enough deletions have gathered.
    virtual void tidyIfDue() = 0;
    // The change poll waits while the pupil holds a button on the page, and
    // runs again (if wanted) when it is let go.
    virtual void holdPoll() = 0;
    virtual void followPoll() = 0;
    // Ctrl+Z and Ctrl+Y: the pupil's last step taken back, or done again.
    virtual void undo() = 0;
    virtual void redo() = 0;
    // A text the pupil sees, in the interface language.
    virtual QString translated(const QString &text) const = 0;
};

} // namespace view
