#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QImage;

namespace map {
class Ideas;
}

namespace output {

// The text of each idea slot from 1 to numideas, in slot order; a freed
// slot gives an empty text. One line each in the list export.
QStringList slotTexts(const map::Ideas &ideas);

// The tag of each idea slot from 1 to numideas, a freed slot giving an
// empty tag, with the start idea first: it changes places with whatever
// slot 1 holds. The tables themselves are left as they are.
QStringList handOverTags(const map::Ideas &ideas, const QString &startTag);

// The name a pagewright export offers in folder, without its extension:
// "exported", else "exported2", "exported3" ... for the first whose ".pwr"
// file does not exist yet; the 25th name is offered even when it does.
QString freeExportName(const QString &folder);

// The list file: one line per text, CR LF after each. False when it could
// not be written; an earlier file of that name is then left whole.
bool writeList(const QString &path, const QStringList &lines);

// The picture in the format named ("bmp", "jpg", "png"), written in
// process. False when it could not be written; an earlier file of that name
// is then left whole.
bool writePicture(const QImage &picture, const QString &path, const QByteArray &format);

} // namespace output
