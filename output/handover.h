#pragma once

#include <QString>
#include <QStringList>

namespace output {

// What mindloom hands to mapfold in the data folder: the pagewright file to
// make, and the ideas' tags in slot order with the start idea first (an
// empty tag for a freed slot). mapfold reads each idea's record itself.
struct HandOver {
    QString target;
    QStringList tags;
};

// "infopw.ptx", in the data folder.
QString handOverFileName();

// Writes the hand-over file at path, made anew: the target, the number of
// tags, then each tag, one quoted field a line. False when it could not be
// written; an earlier file is then left whole.
bool writeHandOver(const QString &path, const HandOver &handOver);

} // namespace output
