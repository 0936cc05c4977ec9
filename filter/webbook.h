#pragma once

#include "filter/pages.h"

#include <QImage>
#include <QList>
#include <QString>

namespace filter {

// The web book beside the pagewright file: a folder with one HTML page per
// idea (the first is index.html, the others page2.html, page3.html ...),
// each with its title, picture, notes, a player for its sound and its
// buttons as links to the other pages. Everything a page shows lies in the
// folder, so any browser reads it without a network.
QString webBookFolder(const QString &target);
QString webPageName(int page);

// Writes the pages into the folder (made if missing), replacing the web
// book's own files there and leaving anything else alone. `pictures` holds
// each page's picture (null for none). False when a file cannot be written.
bool writeWebBook(const QString &folder, const QList<Page> &pages, const QList<QImage> &pictures);

} // namespace filter
