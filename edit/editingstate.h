#pragma once

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>

namespace edit {

// The idea whose text the typing box holds. The text itself is the box's
// until it is committed.
struct Typing {
    bool open = false;
    // The idea was made for this typing and has no record yet.
    bool isNewIdea = false;
    QString tag;
};

// What the pupil is working on: the selected ideas, the current idea, the
// idea being typed and the selected link. It is this copy's alone: it is
// never written, never part of an undo step and never printed. Ideas are
// named by tag, links by name.
struct EditingState {
    // Each selected idea with its outline as it was sized when the idea was
    // selected, in the idea's own coordinates.
    QHash<QString, QRectF> selected;
    // The idea the pupil last chose; empty for none.
    QString current;
    Typing typing;
    // The selected link, and the centres of its two end handles.
    QString selectedLink;
    std::array<QPointF, 2> handles;

    bool isSelected(const QString &tag) const { return selected.contains(tag); }
    int numsel() const { return static_cast<int>(selected.size()); }
    // Whether the idea is being typed for the first time: it has no record.
    bool typingNew(const QString &tag) const { return typing.open && typing.isNewIdea && typing.tag == tag; }
    QPointF handleCentre(int end) const { return handles[end == 1 ? 0 : 1]; }
};

} // namespace edit
