/*
 * Checks the hand-over format in both directions: a quoted target path, a quoted slot count, then
 * one quoted tag per slot, each line ending in CR LF and encoded as UTF-8. Reading what was
 * written must give back the same value, both from bytes and through a file on disk. Reading also
 * accepts older output in Windows-1252 with bare LF line ends. Damaged input yields nothing,
 * fields that cannot be quoted are refused, and missing or oversized files give nothing.
 */
#include "common/handover.h"

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(HandOver, WrittenAsMindloomHandsItOver)
{
    // slot 3 was freed: its tag is empty
    const common::HandOver handOver{u"/home/pupil/My maps/café"_s, {u"n12"_s, u"n7"_s, QString(), u"n99"_s}};
    // The count "4" includes the freed slot, which is written as "" so later tags keep their
    // positions; é becomes the two UTF-8 bytes C3 A9.
    const std::optional<QByteArray> bytes = common::handOverBytes(handOver);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, QByteArray("\"/home/pupil/My maps/caf\xC3\xA9\"\r\n\"4\"\r\n\"n12\"\r\n\"n7\"\r\n\"\"\r\n\"n99\"\r\n"));
    EXPECT_EQ(common::readHandOver(*bytes), handOver);

    QTemporaryDir dir;
    const QString path = dir.filePath(common::handOverFileName());
    // The file name comes from handOverFileName so this file round trip uses the same name the
    // program reads.
    ASSERT_TRUE(common::writeHandOver(path, handOver));
    EXPECT_EQ(common::readHandOverFile(path), handOver);
}

TEST(HandOver, ReadsWhatOlderCopiesWrote)
{
    // Windows-1252, LF only, tags beyond N ignored
    const std::optional<common::HandOver> read = common::readHandOver("\"C:\\maps\\f\xEAte.pwr\"\n\"1\"\n\"n5\"\n\"n6\"\n");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->target, u"C:\\maps\\f\u00eate.pwr"_s);
    // The count says 1, so only n5 is kept and n6 is dropped.
    EXPECT_EQ(read->tags, QStringList({u"n5"_s}));
}

TEST(HandOver, DamagedFilesGiveNothing)
{
    const QByteArray cases[] = {
        "",
        "\"\"\r\n\"0\"\r\n",                         // no path
        "\"/a.pwr\"\r\n",                             // no number of slots
        "\"/a.pwr\"\r\n\"-1\"\r\n",                   // a negative number
        "\"/a.pwr\"\r\n\"40000\"\r\n",                // more slots than any map
        "\"/a.pwr\"\r\n\"3\"\r\n\"n1\"\r\n\"n2\"\r\n", // a tag short
        "\"/a.pwr\"\r\n\"99999999999\"\r\n",          // beyond any number
    };
    for (const QByteArray &bytes : cases)
        EXPECT_FALSE(common::readHandOver(bytes)) << bytes.toStdString();
    EXPECT_TRUE(common::readHandOver("\"/a.pwr\"\r\n\"0\"\r\n"));
}

TEST(HandOver, FieldsThatCannotBeQuotedAreNotWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(common::handOverFileName());
    // The second tag carries CR LF and a quoted "9", which would otherwise read back as an extra
    // line.
    for (const common::HandOver &handOver : {common::HandOver{u"/a\"b.pwr"_s, {}},
                                             common::HandOver{u"/a.pwr"_s, {u"n1\r\n\"9\""_s}}}) {
        EXPECT_FALSE(common::handOverBytes(handOver));
        EXPECT_FALSE(common::writeHandOver(path, handOver));
    }
    // A refused write must not leave a partial file behind.
    EXPECT_FALSE(QFile::exists(path));
}

TEST(HandOver, MissingOrOversizedFilesGiveNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(common::handOverFileName());
    EXPECT_FALSE(common::readHandOverFile(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\"/a.pwr\"\r\n\"1\"\r\n\"n1\"\r\n");
    // The content starts out valid but is padded past kMostHandOverBytes, so only the size rejects
    // it.
    file.write(QByteArray(common::kMostHandOverBytes, ' '));
    file.close();
    EXPECT_FALSE(common::readHandOverFile(path));
}

} // namespace
