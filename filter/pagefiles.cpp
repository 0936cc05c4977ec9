/*
 * Produces the bytes of a pagewright file's parts and clears them from the data folder afterwards.
 * These parts are a JSON description per page, the binary page table and two one-line companion
 * files. The page table is little-endian: a version string tagged with its type code, then
 * kTableRecords records, each written by putRecord in a fixed field order. Unused slots get zeros
 * and empty texts, so the record count never depends on the number of pages. removePageFiles
 * deletes by the same names and patterns the writers use.
 */
#include "filter/pagefiles.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace filter {
namespace {

// The page table's slots: page 0, never used, and pages 1 to 50.
constexpr int kTableRecords = kMostPages + 1;
// The type code of a variable-type string.
constexpr qint16 kStringType = 8;
constexpr QStringView kVersion = u"1.5";

// A shape's corners, top left and bottom right.
QJsonArray rectJson(const QRect &rect)
{
    // Width and height become the right and bottom edges. For example, QRect(50, 50, 700, 50)
    // gives [50, 50, 750, 100].
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

// A text member: its length in bytes (two bytes) and its UTF-8 bytes. The
// texts are a page's name and its sound's place, both a few characters.
void putText(QDataStream &out, const QString &text)
{
    // The text is cut to 0xFFFF bytes so its length fits the two-byte prefix.
    const QByteArray bytes = text.toUtf8().left(0xFFFF);
    out << quint16(bytes.size());
    out.writeRawData(bytes.constData(), int(bytes.size()));
}

void putRecord(QDataStream &out, const Page *page, int number)
{
    const bool used = page != nullptr;
    // An unused slot writes zeros and empty texts in the same order as a used one, so every record
    // has the same shape. The sound member is the place inside the pagewright file from
    // pageSoundEntry, not the source path. It is empty when the page has no sound.
    out << qint32(used ? page->colour : 0);
    putText(out, used && !page->soundFile.isEmpty() ? pageSoundEntry(number) : QString());
    out << qint16(used ? page->x : 0);
    putText(out, used ? page->name : QString());
    out << qint16(used ? page->y : 0);
    // The members this export leaves empty: the page's background picture
    // and its page-turn effect.
    putText(out, QString());
    out << qint16(0);
}

} // namespace

QString pageFileName(int page)
{
    return QStringLiteral("page%1.pdr").arg(page);
}

QString pageSoundFileName(int page)
{
    return QStringLiteral("PageSnd%1.wav").arg(page);
}

QByteArray pageDescription(const Page &page, int number, const QImage &picture)
{
    QJsonArray shapes;
    shapes.append(QJsonObject{
        {u"kind"_s, u"title"_s},
        {u"rect"_s, rectJson(QRect(50, 50, 700, 50))},
        {u"text"_s, page.text},
        {u"fontSize"_s, 28},
        {u"fill"_s, page.colour},
        {u"line"_s, false},
        {u"extraInfo"_s, u"textbox"_s},
        {u"handCursor"_s, false},
    });
    // A picture shape needs both the idea's flag and a loaded image, so a flagged page whose
    // picture could not be read gets none. The PNG bytes go into the JSON as Base64 text.
    if (page.hasPicture && !picture.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        shapes.append(QJsonObject{
            {u"kind"_s, u"picture"_s},
            {u"rect"_s, rectJson(QRect(50, 150, 200, 200))},
            {u"line"_s, false},
            {u"png"_s, QString::fromLatin1(png.toBase64())},
        });
    }
    if (!page.notes.isEmpty()) {
        shapes.append(QJsonObject{
            {u"kind"_s, u"notes"_s},
            {u"rect"_s, rectJson(QRect(300, 150, 300, 200))},
            {u"text"_s, page.notes},
            {u"fontSize"_s, 18},
            {u"line"_s, false},
            {u"extraInfo"_s, u"textbox"_s},
            {u"handCursor"_s, false},
        });
    }
    for (const PageButton &button : page.buttons) {
        shapes.append(QJsonObject{
            {u"kind"_s, u"button"_s},
            {u"rect"_s, rectJson(button.rect)},
            {u"text"_s, button.text},
            {u"font"_s, u"Arial"_s},
            {u"fontSize"_s, 14},
            {u"line"_s, true},
            {u"lineColour"_s, 8421504},
            {u"lineWidth"_s, 0.5},
            {u"fill"_s, 12632256},
            {u"extraInfo"_s, buttonInfo(button.page)},
            {u"handCursor"_s, true},
            {u"address"_s, u"Button"_s},
            {u"toPage"_s, button.page},
        });
    }
    QJsonObject description{
        {u"format"_s, u"mindloom page"_s},
        {u"version"_s, 1},
        {u"page"_s, number},
        {u"colour"_s, page.colour},
        {u"shapes"_s, shapes},
    };
    // The description uses the PageSnd file name that removePageFiles clears from the data folder,
    // while the page table uses pageSoundEntry.
    if (!page.soundFile.isEmpty())
        description.insert(u"sound"_s, pageSoundFileName(number));
    return QJsonDocument(description).toJson();
}

QByteArray fileInfoBytes(const QList<Page> &pages)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The header is type code 8 and the character count, then the Latin-1 bytes of "1.5". That is
    // three bytes, the same as the count, because the version is plain ASCII.
    out << kStringType << qint16(kVersion.size());
    const QByteArray version = kVersion.toLatin1();
    out.writeRawData(version.constData(), int(version.size()));
    for (int i = 0; i < kTableRecords; ++i)
        putRecord(out, i >= 1 && i <= pages.size() ? &pages[i - 1] : nullptr, i);
    return bytes;
}

QByteArray startPageBytes()
{
    return QByteArrayLiteral("1\r\n");
}

QByteArray programLevelBytes()
{
    return QByteArrayLiteral("2\r\n");
}

void removePageFiles(const QString &dataFolder)
{
    QDir folder(dataFolder);
    // The wildcards catch page files from any earlier export, not only up to the current page
    // count. The three fixed names are added by hand, and QDir::remove just returns false for one
    // that is absent.
    QStringList names = folder.entryList({QStringLiteral("*.pdr"), QStringLiteral("PageSnd*.wav")}, QDir::Files);
    names << QStringLiteral("startPg.bin") << QStringLiteral("ProgLevel.bin") << fileInfoName();
    for (const QString &name : std::as_const(names))
        folder.remove(name);
}

} // namespace filter
