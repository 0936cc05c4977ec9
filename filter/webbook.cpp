/*
 * Writes the web book: a folder of standalone HTML pages that mirror the pagewright pages, with
 * picture and sound files beside them. writeWebBook makes the folder and clears the files its own
 * name patterns match from an earlier export. For each page it then saves the picture, copies the
 * sound and writes the HTML. It carries on after a failure and returns false at the end. pageHtml
 * puts the elements at the pagewright shapes' pixel places, and each button links to webPageName
 * of its target page.
 */
#include "filter/webbook.h"

#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace filter {
namespace {

QString pictureName(int page)
{
    return u"picture%1.png"_s.arg(page);
}

QString soundName(int page)
{
    return u"sound%1.wav"_s.arg(page);
}

QString cssColour(Colour bgr)
{
    // Page colours keep blue in the low byte. colourFromBgr converts them before name() gives the
    // #rrggbb form that CSS reads.
    return common::colourFromBgr(bgr).name();
}

// Text that may hold anything a pupil typed, safe inside an element or an
// attribute.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The page drawn as the pagewright page is: shapes placed in pixels of an
// 800 by 600 page.
QString pageHtml(const Page &page, int number, bool hasPicture)
{
    // The escaped idea text fills both the title and the heading, and the page colour fills the
    // body background.
    QString html = uR"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>%1</title>
<style>
body { margin: 0; background: %2; font-family: Arial, "Liberation Sans", sans-serif; }
.page { position: relative; width: 800px; min-height: 600px; }
.title { position: absolute; left: 50px; top: 50px; width: 700px; height: 50px; margin: 0; font-size: 28pt; font-weight: normal; overflow: hidden; }
.picture { position: absolute; left: 50px; top: 150px; max-width: 200px; max-height: 200px; }
.notes { position: absolute; left: 300px; top: 150px; width: 300px; height: 200px; font-size: 18pt; white-space: pre-wrap; overflow: auto; }
.button { position: absolute; left: 610px; width: 140px; height: 40px; box-sizing: border-box; display: flex; align-items: center; justify-content: center; background: #c0c0c0; border: 1px solid #808080; color: black; font-size: 14pt; text-decoration: none; overflow: hidden; }
.sound { position: absolute; left: 50px; top: 380px; }
</style>
</head>
<body>
<div class="page">
<h1 class="title">%3</h1>
)"_s.arg(escaped(page.text), cssColour(page.colour), escaped(page.text));
    if (hasPicture)
        html += u"<img class=\"picture\" src=\"%1\" alt=\"\">\n"_s.arg(pictureName(number));
    if (!page.notes.isEmpty())
        html += u"<div class=\"notes\">%1</div>\n"_s.arg(escaped(page.notes));
    for (const PageButton &button : page.buttons) {
        html += u"<a class=\"button\" href=\"%1\" style=\"top: %2px\">%3</a>\n"_s.arg(
            webPageName(button.page), QString::number(button.rect.y()), escaped(button.text));
    }
    if (!page.soundFile.isEmpty())
        html += u"<audio class=\"sound\" controls src=\"%1\"></audio>\n"_s.arg(soundName(number));
    html += u"</div>\n</body>\n</html>\n"_s;
    return html;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any earlier file as it was.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// A copy of the sound, replacing one of the same name.
bool copySound(const QString &from, const QString &to)
{
    // QFile::copy does not overwrite an existing file, so the old copy is removed first.
    QFile::remove(to);
    return QFile::copy(from, to);
}

// The web book's own files, from an earlier export of the same name.
void removeOwnFiles(QDir &folder)
{
    // Only the book's own names are matched, so anything else in the folder stays.
    const QStringList names = folder.entryList(
        {u"index.html"_s, u"page*.html"_s, u"picture*.png"_s, u"sound*.wav"_s}, QDir::Files);
    for (const QString &name : names)
        folder.remove(name);
}

} // namespace

QString webBookFolder(const QString &target)
{
    QString base = target;
    // For example, "Map.pwr" gives "Map web book". A name without the extension keeps its whole
    // text.
    if (base.endsWith(u".pwr"_s, Qt::CaseInsensitive))
        base.chop(4);
    return base + u" web book"_s;
}

QString webPageName(int page)
{
    return page == 1 ? u"index.html"_s : u"page%1.html"_s.arg(page);
}

bool writeWebBook(const QString &folderPath, const QList<Page> &pages, const QList<QImage> &pictures)
{
    QDir folder(folderPath);
    // mkpath(".") makes the folder and any missing parents, and succeeds when it already exists.
    if (!folder.mkpath(u"."_s))
        return false;
    removeOwnFiles(folder);
    bool ok = true;
    for (int number = 1; number <= pages.size(); ++number) {
        const Page &page = pages[number - 1];
        // This also covers a pictures list shorter than the page list.
        const bool hasPicture = page.hasPicture && number <= pictures.size() && !pictures[number - 1].isNull();
        if (hasPicture)
            ok = pictures[number - 1].save(folder.filePath(pictureName(number)), "PNG") && ok;
        if (!page.soundFile.isEmpty())
            ok = copySound(page.soundFile, folder.filePath(soundName(number))) && ok;
        ok = writeFile(folder.filePath(webPageName(number)), pageHtml(page, number, hasPicture).toUtf8()) && ok;
    }
    return ok;
}

} // namespace filter
