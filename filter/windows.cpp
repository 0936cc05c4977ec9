/*
 * Builds mapfold's three windows on the shared dialog frame: the progress window, a one-button
 * message and the finish dialog in its two kinds. Each constructor adds labels and buttons at
 * fixed places in a fixed size, then calls finishLoading. The message and finish dialogs then fit
 * their main label's text to its box. Text passed to addText first has its carriage returns turned
 * into line breaks.
 */
#include "filter/windows.h"

#include "settings/language.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace filter {
namespace {

// Messages are put together with carriage returns, as line breaks; a label
// would show a lone CR as a blank.
QString withLineBreaks(QString text)
{
    // CRLF pairs are replaced first, so a pair becomes one newline rather than two.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

FilterDialog::FilterDialog(const settings::Language &language, QSize size, const QString &title)
    : look::DialogFrame(language, title.isEmpty() ? u"mindloom filter"_s : title, size, nullptr)
{
}

QLabel *FilterDialog::addText(const QString &objectName, const QString &text, const QRect &place, int pointSize)
{
    // The label is parented to the dialog, which owns and deletes it.
    auto *label = new QLabel(withLineBreaks(text), this);
    label->setObjectName(objectName);
    // Messages quote paths, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(QFont(u"Arial"_s, pointSize));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setGeometry(place);
    return label;
}

ProgressWindow::ProgressWindow(const settings::Language &language) : FilterDialog(language, {360, 150})
{
    setObjectName(u"progressForm"_s);
    setModal(false);
    addText(u"progressCap"_s, u"Exporting to pagewright"_s, {20, 44, 320, 36}, 16);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(u"progressBar"_s);
    m_bar->setGeometry(30, 96, 300, 24);
    // A one-step range at value 0 shows an empty bar until the first showProgress call.
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    finishLoading();
    setWindowTitle(language.translateText(u"Exporting to pagewright"_s));
}

void ProgressWindow::showProgress(int done, int of)
{
    // max keeps a zero page count from giving an empty range. For example, done 3 of 10 shows 30%.
    m_bar->setRange(0, std::max(of, 1));
    m_bar->setValue(done);
}

MessageDialog::MessageDialog(const settings::Language &language, const QString &message, const QString &title)
    : FilterDialog(language, {348, 322}, title)
{
    setObjectName(u"messageForm"_s);
    QLabel *text = addText(u"messageCap"_s, message, {20, 48, 309, 165}, 14);
    // The single button is the default, so Enter closes the message.
    addButton(u"ok_but"_s, look::AnimatedButton::Picture::Yes, u"OK"_s, {124, 226})->setDefault(true);
    finishLoading();
    // The text is fitted only after finishLoading has run.
    look::fitTextToBox(*text);
}

FinishDialog::FinishDialog(const settings::Language &language, Kind kind) : FilterDialog(language, {348, 280})
{
    const bool ask = kind == Kind::AskToOpen;
    // The two kinds carry different object names.
    setObjectName(ask ? u"infoForm"_s : u"openItyourself"_s);
    addText(u"finishedCap"_s, u"Finished exporting."_s, {20, 44, 309, 30}, 16);
    QLabel *next = addText(u"nextCap"_s,
                           ask ? u"Do you want to open the file in pagewright now?"_s
                               : u"Start pagewright and choose open to carry on."_s,
                           {20, 84, 309, 80}, 14);
    if (ask) {
        // Yes is the default, so Enter answers Yes. runMapfold opens the web book only on Yes.
        addButton(u"ok_but"_s, look::AnimatedButton::Picture::Yes, u"Yes"_s, {64, 184})->setDefault(true);
        addButton(u"cancel_but"_s, look::AnimatedButton::Picture::No, u"No"_s, {188, 184});
    } else {
        addButton(u"ok_but"_s, look::AnimatedButton::Picture::Yes, u"OK"_s, {124, 184})->setDefault(true);
    }
    finishLoading();
    look::fitTextToBox(*next);
}

} // namespace filter
