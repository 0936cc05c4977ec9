#include "app/messagedialogs.h"

#include "app/artwork.h"
#include "app/program.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>

namespace app {
namespace {

QRect screenRect(const QWidget *near)
{
    const QScreen *screen = near ? near->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

void centreOn(QWidget &dialog, const QRect &area)
{
    dialog.move(area.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}

} // namespace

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

    AnimatedButton *yes = addButton(QStringLiteral("YesBut"), AnimatedButton::Picture::Yes, QStringLiteral("Yes"), {64, 220});
    AnimatedButton *no = addButton(QStringLiteral("cancel_but"), AnimatedButton::Picture::No, QStringLiteral("No"), {188, 220});
    AnimatedButton *ok = addButton(QStringLiteral("ok_but"), AnimatedButton::Picture::Yes, QStringLiteral("OK"), {124, 220});

    if (kind == Kind::OkCancel) {
        yes->setText(QStringLiteral("OK"));
        no->setText(QStringLiteral("Cancel"));
    }
    AnimatedButton *defaultButton = kind == Kind::Info ? ok : yes;
    ok->setVisible(kind == Kind::Info);
    yes->setVisible(kind != Kind::Info);
    no->setVisible(kind != Kind::Info);
    defaultButton->setDefault(true);
    defaultButton->setFocus();

    centreOn(*this, screenRect(parent));
    finishLoading();
    // The message is the caller's own text and is not translated.
    caption->setText(message);
}

ExitForm::ExitForm(Program &program, QWidget *mainWindow) : DialogFrame(program, {260, 236}, mainWindow)
{
    setObjectName(QStringLiteral("exitForm"));
    setWindowTitle(QStringLiteral("Exit?"));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("exitPic"));
    picture->setPixmap(artwork::exitQuestion());
    picture->move(20, 44);
    picture->adjustSize();

    auto *question = new QLabel(QStringLiteral("Exit?"), this);
    question->setObjectName(QStringLiteral("exitCap"));
    QFont font(QStringLiteral("Arial"), 18);
    font.setBold(true);
    question->setFont(font);
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    question->setGeometry(120, 44, 124, 88);

    AnimatedButton *yes = addButton(QStringLiteral("ok_but"), AnimatedButton::Picture::Yes, QStringLiteral("Yes"), {20, 140});
    addButton(QStringLiteral("cancel_but"), AnimatedButton::Picture::No, QStringLiteral("No"), {144, 140});
    yes->setFocus();

    centreOn(*this, mainWindow ? mainWindow->frameGeometry() : screenRect(nullptr));
    finishLoading();
}

void DialogPrompts::infoBox(const QString &text)
{
    ask(InfoForm::Kind::Info, text);
}

QString DialogPrompts::askYesNo(const QString &text)
{
    return ask(InfoForm::Kind::YesNo, text);
}

QString DialogPrompts::askOkCancel(const QString &text)
{
    return ask(InfoForm::Kind::OkCancel, text);
}

QString DialogPrompts::askExit()
{
    ExitForm question(m_program, m_parent);
    question.exec();
    return m_program.dialogAnswer();
}

QString DialogPrompts::ask(InfoForm::Kind kind, const QString &text)
{
    InfoForm form(m_program, kind, text, m_parent);
    form.exec();
    return m_program.dialogAnswer();
}

} // namespace app
