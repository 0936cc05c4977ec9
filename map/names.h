#pragma once

#include <QString>

class QRandomGenerator;

namespace map {

class Host;
class Ideas;
class Links;

// "n" or "c" and a number from 1 to 100000000 drawn from the generator.
QString randomName(QChar letter, QRandomGenerator &random);

// Some file or folder in the working folder is called the name and an
// ending: a partner's record not read yet, a picture or sound left behind.
bool nameInFolder(const Host &host, const QString &name);

// The name for a new idea ("n") or link ("c"): drawn again until nothing has
// it yet, neither an idea or link in the tables (a link's end included: its
// idea may not have arrived yet) nor any file of that name in the working
// folder (a partner's record not read yet, a picture or sound left behind).
// Names are drawn from about 16 million values, so two may meet, and two
// ideas or links under one name would share one record.
QString unusedName(QChar letter, Host &host, const Ideas &ideas, const Links *links);

} // namespace map
