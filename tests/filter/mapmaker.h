#pragma once

#include "tests/support/files.h"

#include "common/handover.h"
#include "storage/recordformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace filtertest {

// Writes the file, with the folders it needs.
constexpr auto write = testsupport::writeFile;

// An idea record with the text, at the centre of the page, white.
inline storage::IdeaRecord idea(const QString &text)
{
    storage::IdeaRecord record;
    record.text = text;
    record.width = 80;
    record.height = 40;
    record.x = 0.5F;
    record.y = 0.5F;
    record.backColour = 0xFFFFFF;
    record.fontName = QStringLiteral("Arial");
    record.fontSize = 14;
    return record;
}

// The records of a map in a data folder, as mindloom writes them.
class MapMaker
{
public:
    explicit MapMaker(QString dataFolder) : m_folder(std::move(dataFolder)) { QDir().mkpath(m_folder); }

    void addIdea(const QString &tag, const storage::IdeaRecord &record)
    {
        write(path(tag + QStringLiteral(".txt")), storage::ideaRecordBytes(record));
    }
    void addLink(const QString &name, const QString &end1, const QString &end2)
    {
        write(path(name + QStringLiteral(".txt")), storage::linkRecordBytes({end1, end2, 0, QStringLiteral("0"), {}}));
    }
    void handOver(const QString &target, const QStringList &tags)
    {
        ASSERT_TRUE(common::writeHandOver(path(common::handOverFileName()), {target, tags}));
    }
    QString path(const QString &name) const { return QDir(m_folder).filePath(name); }

private:
    QString m_folder;
};

} // namespace filtertest
