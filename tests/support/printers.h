#pragma once

// Lets GoogleTest print Qt values, and the program's own where a number
// would say little, in its failure messages.

#include "look/answer.h"

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
    *os << '}';
}

namespace look {

inline void PrintTo(Answer answer, std::ostream *os)
{
    switch (answer) {
    case Answer::Yes:
        *os << "Yes";
        return;
    case Answer::No:
        *os << "No";
        return;
    case Answer::Dismissed:
        *os << "Dismissed";
        return;
    }
    *os << "Answer(" << int(answer) << ')';
}

} // namespace look
