#pragma once

#include "common/handover.h"
#include "filter/pages.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

namespace storage {
class Pictures;
}

namespace filter {

// Where mapfold finds what mindloom left it: the data folder as mindloom
// settles on it (the program folder's unless that cannot be written, then
// the pupil's own) and the clipart folder, both from the settings file
// beside the program.
MapSource findMapSource(const QString &programFolder, QSize screen);

// One export, step by step so that a window can show how far it is: the
// hand-over file is read, each page is built into the data folder, the
// pagewright file is packed and the web book written beside it, and the
// data folder is tidied up.
class Export
{
public:
    enum class Packed {
        Whole,
        // The pagewright file cannot be made or put in its place (another
        // program holds it, or the folder cannot be written).
        TargetBusy,
        // Another failure: nothing more is said.
        Failed,
    };

    explicit Export(MapSource source);
    ~Export();
    Export(const Export &) = delete;
    Export &operator=(const Export &) = delete;

    QString handOverPath() const;
    // Reads the hand-over file and the records; false when the hand-over
    // file is missing or damaged.
    bool start();

    const QString &target() const { return m_handOver.target; }
    const QList<Page> &pages() const { return m_pages; }
    // Writes page i (1 to the number of pages) into the data folder: its
    // description and a copy of its sound.
    void buildPage(int page);
    // Writes the page table and its two companions, packs the pagewright
    // file, and, once it is packed, writes the web book beside it.
    Packed pack();
    QString webBook() const;
    // index.html of the web book.
    QString webBookStart() const;
    // Removes what building the pages left in the data folder.
    void tidyUp() const;

private:
    QImage pagePicture(const Page &page);

    MapSource m_source;
    common::HandOver m_handOver;
    QList<Page> m_pages;
    QList<QImage> m_pictures;
    std::unique_ptr<storage::Pictures> m_decoder;
};

} // namespace filter
