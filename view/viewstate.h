#pragma once

#include <QRect>
#include <QSet>
#include <QString>
#include <QSize>

namespace view {

// How the program's windows are shown and used at the moment.
struct ViewState {
    // Ideas are being sent to the writing window or another program.
    bool connectedMode = false;
    // Where sent ideas go: "internal" for the writing window, else the
    // title of the program connected; empty when nothing is.
    QString sendTarget;
    bool presentationMode = false;
    // While presenting, the tags of the ideas revealed so far: only they
    // show, with the links between two of them. The map itself is untouched.
    QSet<QString> shownTags;
    // No pointer movement without a pressed button has been seen yet: the
    // pupil may be at a whiteboard or touch screen that cannot hover.
    bool noHoverInput = true;
    // Typed words call up picture suggestions (a word list exists).
    bool autoPicturesOn = false;
    // The size the main window's contents are laid out for, in pixels.
    qint16 layoutWidth = 0;
    qint16 layoutHeight = 0;
    qint16 minIdeaWidth = 58;
    qint16 tipMaxWidth = 200;
    // The main window's place while connected to another program, in twips.
    QRect connectedWindowRect;
    // The page's size in pixels: record files hold positions as fractions
    // of it.
    QSize pageSize;
};

} // namespace view
