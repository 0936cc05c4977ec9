#include "output/handover.h"

#include "common/pathtokens.h"
#include "common/textfile.h"

namespace output {
namespace {

QString quoted(const QString &field)
{
    // A quote inside would end the field early for the reader.
    return u'"' + common::quotesToApostrophes(field) + u'"';
}

} // namespace

QString handOverFileName()
{
    return QStringLiteral("infopw.ptx");
}

bool writeHandOver(const QString &path, const HandOver &handOver)
{
    QStringList lines{quoted(handOver.target), quoted(QString::number(handOver.tags.size()))};
    for (const QString &tag : handOver.tags)
        lines << quoted(tag);
    return common::writeTextFileLines(path, lines);
}

} // namespace output
