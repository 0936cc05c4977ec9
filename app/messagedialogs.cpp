/*
 * Builds the program's modal question and message dialogs, and the DialogPrompts methods that show
 * them or a Qt file dialog and hand back the answer. Each prompt makes its dialog on the stack
 * with m_parent as parent, runs it with exec(), and then reads answerGiven() or the chosen file
 * before the dialog is destroyed. The dialog constructors keep one order: make the widgets and
 * buttons, pick the default button, centre the frame, call finishLoading, and only then set and
 * fit the caption. File choosers use Qt's own dialog rather than the native one, and return
 * nullopt when cancelled or when nothing is selected.
 */
#include "app/messagedialogs.h"

#include "app/artwork.h"
#include "app/fileform.h"
#include "app/program.h"
#include "app/sharedialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

namespace app {
namespace {

// Messages are put together with carriage returns, as line breaks; a label
// would show a lone CR as a blank.
QString withLineBreaks(QString text)
{
    // "\r\n" must be replaced first so that a pair becomes one break: "a\r\nb" gives "a\nb",
    // whereas replacing lone CRs first would give "a\n\nb", an extra blank line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

// A single form serves all four kinds: all three buttons are always built, and the kind decides
// which of them show and which is the default.
InfoForm::InfoForm(Program &program, Kind kind, const QString &message, QWidget *parent)
    : DialogFrame(program, {348, 322}, parent)
{
    setObjectName(QStringLiteral("infoForm"));

    auto *caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("infoCap"));
    // Messages quote file names and typed text, never markup.
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(QFont(QStringLiteral("Arial"), 18));
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setWordWrap(true);
    caption->setGeometry(20, 48, 309, 169);

    auto *bigMessage = new QPlainTextEdit(this);
    bigMessage->setObjectName(QStringLiteral("bigMessage"));
    bigMessage->setReadOnly(true);
    bigMessage->setGeometry(20, 48, 309, 140);
    bigMessage->hide();
    auto *check = new QCheckBox(QStringLiteral("Check for missing files"), this);
    check->setObjectName(QStringLiteral("infoChk"));
    check->setGeometry(20, 192, 309, 24);
    check->hide();

    // Yes sits at x 64 and No at x 188, with OK at x 124 between them; OK shows only for Info, and
    // Yes and No show for every other kind.
    AnimatedButton *yes = addButton(QStringLiteral("YesBut"), AnimatedButton::Picture::Yes, QStringLiteral("Yes"), {64, 220});
    AnimatedButton *no = addButton(QStringLiteral("cancel_but"), AnimatedButton::Picture::No, QStringLiteral("No"), {188, 220});
    AnimatedButton *ok = addButton(QStringLiteral("ok_but"), AnimatedButton::Picture::Yes, QStringLiteral("OK"), {124, 220});

    // OkCancel reuses the Yes and No buttons with new captions, so it has the same places and the
    // same answers as YesNo.
    if (kind == Kind::OkCancel) {
        yes->setText(QStringLiteral("OK"));
        no->setText(QStringLiteral("Cancel"));
    }
    // The default and focused button is OK for Info, No for YesNoSafely, and Yes for both YesNo
    // and OkCancel.
    AnimatedButton *defaultButton = kind == Kind::Info ? ok : kind == Kind::YesNoSafely ? no : yes;
    ok->setVisible(kind == Kind::Info);
    yes->setVisible(kind != Kind::Info);
    no->setVisible(kind != Kind::Info);
    defaultButton->setDefault(true);
    defaultButton->setFocus();

    centreOnScreen();
    finishLoading();
    // The message is put together by the program, with names and numbers
    // in it; it is translated line by line.
    caption->setText(withLineBreaks(program.translated(message)));
    fitTextToBox(*caption);
}

ExitForm::ExitForm(Program &program, QWidget *mainWindow) : DialogFrame(program, {260, 236}, mainWindow)
{
    setObjectName(QStringLiteral("exitForm"));
    setWindowTitle(QStringLiteral("Exit?"));

    QLabel *question = addHead(QStringLiteral("exitPic"), artwork::exitQuestion(), QStringLiteral("exitCap"),
                               QStringLiteral("Exit?"), {120, 44, 124, 88});

    AnimatedButton *yes = addButton(QStringLiteral("ok_but"), AnimatedButton::Picture::Yes, QStringLiteral("Yes"), {20, 140});
    addButton(QStringLiteral("cancel_but"), AnimatedButton::Picture::No, QStringLiteral("No"), {144, 140});
    yes->setFocus();

    // With a main window the question is centred on that window's frame; with none it is centred
    // on the screen.
    if (mainWindow)
        centreOn(mainWindow->frameGeometry());
    else
        centreOnScreen();
    finishLoading();
    fitTextToBox(*question);
}

SaveOffer::SaveOffer(Program &program, QWidget *parent) : DialogFrame(program, {260, 236}, parent)
{
    setObjectName(QStringLiteral("SaveOffer"));
    setWindowTitle(QStringLiteral("Save?"));
    QLabel *question = addHead(QStringLiteral("savePic"), artwork::saveQuestion(), QStringLiteral("saveCap"),
                               QStringLiteral("Save?"), {120, 44, 124, 88});
    AnimatedButton *yes = addButton(QStringLiteral("ok_but"), AnimatedButton::Picture::Yes, QStringLiteral("Yes"), {20, 140});
    addButton(QStringLiteral("cancel_but"), AnimatedButton::Picture::No, QStringLiteral("No"), {144, 140});
    yes->setDefault(true);
    yes->setFocus();
    centreOnScreen();
    finishLoading();
    fitTextToBox(*question);
}

// Escape answers No and Y answers Yes; every other key, apart from N (below), goes to
// DialogFrame's own handling.
void SaveOffer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        answer(Answer::No);
        return;
    case Qt::Key_Y:
        answer(Answer::Yes);
        return;
    case Qt::Key_N:
        // Closed without an answer: the map goes to "unsaved.mlm".
        answer(Answer::Dismissed);
        return;
    default:
        DialogFrame::keyPressEvent(event);
    }
}

// exec() blocks until the dialog closes, and the answer is read while the stack object still
// exists.
Answer DialogPrompts::askSave()
{
    SaveOffer question(m_program, m_parent);
    question.exec();
    return question.answerGiven();
}

// One filter is listed for each save type, starting at SaveType 1; without text the last type is
// left off the list.
std::optional<Prompts::SaveChoice> DialogPrompts::chooseSaveFile(const QString &folder, const QString &suggestedName,
                                                                 bool withText)
{
    QFileDialog dialog(m_parent, m_program.language().translateText(QStringLiteral("Save")), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The program adds the type's extension to a name typed without it and
    // asks before replacing the file it will really write.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList types;
    const int listed = withText ? int(kSaveTypes.size()) : int(kSaveTypes.size()) - 1;
    for (int type = 1; type <= listed; ++type)
        types << saveTypeFilter(SaveType(type));
    dialog.setNameFilters(types);
    dialog.selectNameFilter(types.first());
    if (!suggestedName.isEmpty())
        dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The type comes from the chosen filter's position plus one, which works because the list
    // starts at type 1. With four types and withText false, types 1 to 3 are listed, and picking
    // the second filter gives index 1, which is SaveType(2).
    return SaveChoice{dialog.selectedFiles().first(), SaveType(types.indexOf(dialog.selectedNameFilter()) + 1)};
}

// Export offers only the filter for the given type; overwrite confirmation is left at Qt's
// default, so replacing a file is asked about.
std::optional<QString> DialogPrompts::chooseExportFile(const QString &folder, const QString &suggestedName,
                                                       SaveType type)
{
    QFileDialog dialog(m_parent, m_program.language().translateText(QStringLiteral("Save")), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({saveTypeFilter(type)});
    if (!suggestedName.isEmpty())
        dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> DialogPrompts::chooseOpenFile(const QString &folder)
{
    QFileDialog dialog(m_parent, m_program.language().translateText(QStringLiteral("Open")), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile accepts only a file that is already there; the "mlm" suffix is added to a name
    // typed without one.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({saveTypeFilter(SaveType::Map)});
    dialog.setDefaultSuffix(QStringLiteral("mlm"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

// Any answer other than Yes, including a dismissed form, gives nullopt.
std::optional<QString> DialogPrompts::chooseSimpleFile(SimpleFileMode mode, const QString &folder,
                                                      const QString &name)
{
    FileForm form(m_program, mode, folder, name, m_parent);
    form.exec();
    if (form.answerGiven() != Answer::Yes)
        return std::nullopt;
    return form.fileName();
}

// Info shows only OK, so its answer is ignored.
void DialogPrompts::infoBox(const QString &text)
{
    ask(InfoForm::Kind::Info, text);
}

Answer DialogPrompts::askYesNo(const QString &text)
{
    return ask(InfoForm::Kind::YesNo, text);
}

Answer DialogPrompts::askYesNoSafely(const QString &text)
{
    return ask(InfoForm::Kind::YesNoSafely, text);
}

Answer DialogPrompts::askOkCancel(const QString &text)
{
    return ask(InfoForm::Kind::OkCancel, text);
}

Answer DialogPrompts::askExit()
{
    ExitForm question(m_program, m_parent);
    question.exec();
    return question.answerGiven();
}

// The form's name is returned whichever button closed it.
QString DialogPrompts::askPupilName(const QString &current)
{
    NameForm form(m_program, current, m_parent);
    form.exec();
    return form.name();
}

// The password is returned only when the form was answered with Yes.
std::optional<QString> DialogPrompts::askTeacherPassword()
{
    PasswordForm form(m_program, m_parent);
    form.exec();
    if (form.answerGiven() != Answer::Yes)
        return std::nullopt;
    return form.password();
}

// This is the shared path for the four InfoForm kinds; the message is translated and its line
// breaks are converted inside InfoForm.
Answer DialogPrompts::ask(InfoForm::Kind kind, const QString &text)
{
    InfoForm form(m_program, kind, text, m_parent);
    form.exec();
    return form.answerGiven();
}

} // namespace app
