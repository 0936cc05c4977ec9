#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The hand-kept list of the starter clipart (assets/clipart/pictures.txt):
// which public-domain pictures make up each category of the clipart folder,
// and which words a pupil types to be offered them.
//
//   # a comment
//   category animals cat          a category folder and the picture that stands for it
//   random animal animals pet     words that offer any picture of the category
//   cat animals/mammals/cat.svg cat cats kitten
//                                 a picture: its name in the folder, its file in
//                                 the clipart package, and the words that offer it
namespace clipart {

struct Picture {
    QString name;
    QString source;
    QStringList words;
};

struct Category {
    QString name;
    QString cover;
    QStringList randomWords;
    QList<Picture> pictures;
};

struct Library {
    QList<Category> categories;
};

struct ReadLibrary {
    Library library;
    // "line N: what is wrong", one per fault.
    QStringList errors;
};

ReadLibrary readLibrary(const QString &text);

struct WordEntry {
    QString word;
    // Under the clipart folder, with a backslash: "animals\cat.bmp", or
    // "animals\*.bmp" for a picture of the folder chosen at random.
    QString reference;
};

// Every word with its pictures, sorted by word so that each first letter's
// words stand together; a word keeps its pictures in the order of the list,
// its random entries after them.
QList<WordEntry> wordEntries(const Library &library);

// The word list file: the count, then one quoted word and reference a line.
QStringList wordListLines(const QList<WordEntry> &entries);

} // namespace clipart
