#pragma once

#include "filter/pages.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace filter {

// The file names inside the data folder and the pagewright file.
QString pageFileName(int page);
QString pageSoundFileName(int page);
inline QString fileInfoName()
{
    return QStringLiteral("fileinfo.bin");
}

// The largest picture a page shows: its picture shape's size.
inline constexpr QSize kPagePictureSize{200, 200};

// Page i's description (docs/pagewright-files.md): a JSON document holding
// the title, the picture (as PNG), the notes, the buttons with their
// hyperlink information and the page colour. A null picture gives no
// picture shape.
QByteArray pageDescription(const Page &page, int number, const QImage &picture);

// The page table of the pagewright file (docs/pagewright-files.md): "1.5"
// as a tagged string, then 51 records, pages 0 to 50, with page 0 and the
// pages after the last left empty.
QByteArray fileInfoBytes(const QList<Page> &pages);

// The two small files beside the page table: the start page and the
// program level.
QByteArray startPageBytes();
QByteArray programLevelBytes();

// Removes what an export leaves in the data folder: the page descriptions,
// their sounds and the three ".bin" files it writes. A missing file is
// passed over.
void removePageFiles(const QString &dataFolder);

} // namespace filter
