#pragma once

#include "common/colour.h"
#include "common/handover.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace filter {

using common::Colour;

// A pagewright file holds no more pages; ideas in later slots get none, nor
// do the buttons that would lead to them.
inline constexpr int kMostPages = 50;

// A button that turns to the page of a linked idea.
struct PageButton {
    // The page it turns to, 1 to kMostPages.
    int page = 0;
    // That page's idea text.
    QString text;
    QRect rect;

    bool operator==(const PageButton &) const = default;
};

// One page of the pagewright file: one idea, its title, picture, notes and
// sound, and a button for each idea it is linked to.
struct Page {
    // Empty for a freed slot, or a tag that names no record.
    QString tag;
    QString text;
    // The first 8 characters of the text: the page's name in the page table.
    QString name;
    // The idea's centre on a screen 0.9 times the size of this one.
    qint16 x = 0;
    qint16 y = 0;
    Colour colour = 0xFFFFFF;
    bool hasPicture = false;
    // The picture file, its path token resolved; empty when it names none.
    QString picture;
    QString notes;
    QList<PageButton> buttons;
    // The idea's sound file, when it has one.
    QString soundFile;

    bool operator==(const Page &) const = default;
};

// Where the map's files lie, and the screen the page table's places are
// measured on.
struct MapSource {
    QString dataFolder;
    QString clipartFolder;
    QSize screen;
    // The map's records, pictures and sounds: the data folder, or the
    // shared folder while the map is shared.
    QString recordsFolder;

    const QString &records() const { return recordsFolder.isEmpty() ? dataFolder : recordsFolder; }
};

// The extra information of the button to page `page`: "button", nine
// blanks and the number left-aligned in two characters.
QString buttonInfo(int page);
// The k-th button of a page, from the top (k from 0): from (610, 150 + 60 k)
// to (750, 190 + 60 k).
QRect buttonRect(int k);

// The sound of page i as the page table names it, inside the pagewright
// file.
QString pageSoundEntry(int page);

// One page per tag of the hand-over, at most kMostPages, read from the
// idea records of the map (MapSource::records), with a button for each link record there
// that joins the idea to one that has a page (itself included), in the
// order of the link records' names. A tag that names no idea record (a
// freed slot, or a name that would lead out of the data folder), and a
// record that is missing or cannot be read, give a page with nothing on it.
QList<Page> readPages(const common::HandOver &handOver, const MapSource &source);

} // namespace filter
