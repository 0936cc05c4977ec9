/*
 * Builds three modal dialogs on DialogFrame: ShareForm, for starting or joining a shared map,
 * NameForm and PasswordForm. In ShareForm two radio options take turns, and each enables its own
 * field or list. selectJoin falls back to selectNew whenever joining is disabled. fillList
 * rebuilds the list of maps, and a timer calls it again when the count of subfolders changes. On
 * Yes, acceptsAnswer hands the choice to Program's joinSharedFolder or startSharedMap and refuses
 * the answer, with a message, when that fails.
 */
#include "app/sharedialogs.h"

#include "app/artwork.h"
#include "app/program.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>

#include <algorithm>

namespace app {
namespace {

// The list is counted again each time the buttons' animation comes round.
constexpr int kRefreshMs = 800;

// The list of maps to join. Taking the focus does not make the first map
// the current one: a map is highlighted only once the pupil picks it.
class MapList : public QListWidget
{
public:
    explicit MapList(QWidget *parent) : QListWidget(parent) {}

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        // Notes whether an item was current before the base handler runs, so one the handler set
        // just now is cleared again; acceptsAnswer then finds no chosen map until the pupil picks
        // one.
        const bool hadCurrent = currentIndex().isValid();
        QListWidget::focusInEvent(event);
        if (!hadCurrent)
            selectionModel()->clearCurrentIndex();
    }
};

QLabel *addPicture(QWidget *dialog, const QPixmap &picture)
{
    auto *label = new QLabel(dialog);
    label->setPixmap(picture);
    // The picture sits at the top left of the dialog at a fixed place, and adjustSize makes the
    // label as large as the pixmap.
    label->move(20, 44);
    label->adjustSize();
    return label;
}

QLabel *addDescription(QWidget *dialog, const char *name, const QString &text, QRect at)
{
    // The description labels also act as click targets, through the event filter installed on them
    // in ShareForm's constructor.
    auto *label = new QLabel(text, dialog);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setFont(QFont(QStringLiteral("Arial"), 10));
    label->setGeometry(at);
    return label;
}

QLineEdit *addField(QWidget *dialog, const char *name, int pointSize, QRect at)
{
    auto *field = new QLineEdit(dialog);
    field->setObjectName(QString::fromLatin1(name));
    field->setFont(QFont(QStringLiteral("Arial"), pointSize));
    field->setGeometry(at);
    return field;
}

} // namespace

ShareForm::ShareForm(Program &program, QWidget *parent) : DialogFrame(program, {440, 360}, parent)
{
    setObjectName(QStringLiteral("ShareForm"));
    setWindowTitle(QStringLiteral("Share"));
    addPicture(this, artwork::shareQuestion())->setObjectName(QStringLiteral("sharePic"));

    QFont optionFont(QStringLiteral("Arial"), 12);
    optionFont.setBold(true);
    m_newOption = new QRadioButton(QStringLiteral("New:"), this);
    m_newOption->setObjectName(QStringLiteral("newOption"));
    m_newOption->setFont(optionFont);
    m_newOption->setGeometry(104, 44, 80, 26);
    m_newName = addField(this, "newMapName", 12, {188, 44, 232, 26});
    m_newDescription = addDescription(this, "newDescription",
                                      QStringLiteral("Start a new concept map that other people can contribute ideas to. "),
                                      {104, 74, 316, 34});

    m_joinOption = new QRadioButton(QStringLiteral("Join in:"), this);
    m_joinOption->setObjectName(QStringLiteral("joinOption"));
    m_joinOption->setFont(optionFont);
    m_joinOption->setGeometry(104, 116, 80, 26);
    m_sharedMaps = new MapList(this);
    m_sharedMaps->setObjectName(QStringLiteral("sharedMaps"));
    m_sharedMaps->setFont(QFont(QStringLiteral("Arial"), 11));
    m_sharedMaps->setGeometry(188, 116, 232, 98);
    m_joinDescription = addDescription(
        this, "joinDescription",
        QStringLiteral("Contribute ideas to a concept map that someone else has already started."), {104, 216, 316, 34});

    // Yes is the default button, so Return answers Yes and goes through acceptsAnswer like a click
    // on it.
    AnimatedButton *yes = addButton(QStringLiteral("ok_but"), AnimatedButton::Picture::Yes, QStringLiteral("Yes"), {104, 266});
    addButton(QStringLiteral("cancel_but"), AnimatedButton::Picture::No, QStringLiteral("No"), {272, 266});
    yes->setDefault(true);

    connect(m_newOption, &QRadioButton::clicked, this, &ShareForm::selectNew);
    connect(m_joinOption, &QRadioButton::clicked, this, &ShareForm::selectJoin);
    // A double click on a map joins it.
    connect(m_sharedMaps, &QListWidget::itemDoubleClicked, this, [this] { answer(Answer::Yes); });
    // Presses on either description reach eventFilter, which picks that description's option.
    m_newDescription->installEventFilter(this);
    m_joinDescription->installEventFilter(this);

    // The list is filled first because that decides whether "Join in" is enabled; selectJoin then
    // falls back to New when no shared map is listed.
    fillList();
    selectJoin();
    // Each tick compares only the number of subfolders and rebuilds the list only when it changed.
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &ShareForm::refreshIfChanged);
    m_refresh.start();

    centreOnScreen();
    finishLoading();
    // A translated option ("Rejoindre :") may need more room than the
    // designed 80 pixels; the name field and the list give it up.
    const int optionWidth = std::max({80, m_newOption->sizeHint().width(), m_joinOption->sizeHint().width()});
    // With the designed width of 80 the field starts at 104+80+4 = 188 and is 232 wide; a hint of
    // 95 moves it to 203 and narrows it to 217, so both still end at 420.
    const int fieldLeft = 104 + optionWidth + 4;
    m_newOption->resize(optionWidth, m_newOption->height());
    m_joinOption->resize(optionWidth, m_joinOption->height());
    m_newName->setGeometry(fieldLeft, 44, 420 - fieldLeft, 26);
    m_sharedMaps->setGeometry(fieldLeft, 116, 420 - fieldLeft, 98);
}

bool ShareForm::joinSelected() const
{
    return m_joinOption->isChecked();
}

void ShareForm::selectJoin()
{
    // A disabled "Join in" means the list is empty, so New is picked in its place.
    if (!m_joinOption->isEnabled()) {
        selectNew();
        return;
    }
    m_joinOption->setChecked(true);
    m_sharedMaps->setEnabled(true);
    m_newName->setEnabled(false);
    m_sharedMaps->setFocus();
}

void ShareForm::selectNew()
{
    m_newOption->setChecked(true);
    m_sharedMaps->setEnabled(false);
    m_newName->setEnabled(true);
    m_newName->setFocus();
}

void ShareForm::fillList()
{
    // The count is kept before listing so refreshIfChanged has a value to compare with; it counts
    // every subfolder, not only the maps that get listed.
    const QString root = program().settings().rootSharedFolder;
    m_folderCount = Program::sharedFolderCount(root);
    // The chosen name is read before clear() empties the list.
    const QString chosen = m_sharedMaps->currentItem() ? m_sharedMaps->currentItem()->text() : QString();
    m_sharedMaps->clear();
    m_sharedMaps->addItems(Program::sharedMapNames(root));
    // The pupil's choice stays chosen when the list is rebuilt.
    const QList<QListWidgetItem *> same = m_sharedMaps->findItems(chosen, Qt::MatchExactly);
    if (!chosen.isEmpty() && !same.isEmpty())
        m_sharedMaps->setCurrentItem(same.first());
    const bool any = m_sharedMaps->count() > 0;
    m_joinOption->setEnabled(any);
    m_joinDescription->setEnabled(any);
    // If the last map vanished while "Join in" was checked, the dialog moves to New, because there
    // is nothing left to join.
    if (!any && m_joinOption->isChecked())
        selectNew();
}

void ShareForm::refreshIfChanged()
{
    if (Program::sharedFolderCount(program().settings().rootSharedFolder) != m_folderCount)
        fillList();
}

bool ShareForm::acceptsAnswer(Answer answer)
{
    // Every answer except Yes is accepted without checks.
    if (answer != Answer::Yes)
        return true;
    if (joinSelected()) {
        QListWidgetItem *chosen = m_sharedMaps->currentItem();
        // A current item alone is not enough; the pupil must have selected it.
        if (!chosen || !chosen->isSelected()) {
            tellInstead(QStringLiteral("Select a concept map to work on."));
            return false;
        }
        // joinSharedFolder fails when the name is no longer among the listed shared maps, so the
        // list is rebuilt before the pupil is asked again.
        if (!program().joinSharedFolder(chosen->text())) {
            // Gone since it was listed.
            fillList();
            tellInstead(QStringLiteral("Select a concept map to work on."));
            return false;
        }
        return true;
    }
    // The name is trimmed first; an empty name comes back as FolderExists, so the pupil sees the
    // folder message.
    switch (program().startSharedMap(m_newName->text().trimmed())) {
    case Program::NewSharedMap::Started:
        return true;
    case Program::NewSharedMap::FolderExists:
        tellInstead(QStringLiteral("There is a folder with that name already. Please choose another name."));
        break;
    case Program::NewSharedMap::BadName:
        tellInstead(QStringLiteral("A name for a concept map cannot have / or \\ in it. Please choose another name."));
        break;
    }
    // Focus returns to the name field so the pupil can correct it.
    m_newName->setFocus();
    return false;
}

bool ShareForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses are acted on; every event still reaches the base filter.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_newDescription)
            selectNew();
        else if (watched == m_joinDescription)
            selectJoin();
    }
    return DialogFrame::eventFilter(watched, event);
}

void ShareForm::mousePressEvent(QMouseEvent *event)
{
    // A disabled field passes its clicks to the dialog: a click on it picks
    // its option.
    const QPoint at = event->position().toPoint();
    // Each field's area is widened by 4 pixels on all sides, so a click just beside it also picks
    // its option.
    if (m_newName->geometry().adjusted(-4, -4, 4, 4).contains(at))
        selectNew();
    else if (m_sharedMaps->geometry().adjusted(-4, -4, 4, 4).contains(at))
        selectJoin();
    DialogFrame::mousePressEvent(event);
}

// The current name is put in the field and selected, so typing replaces it.
NameForm::NameForm(Program &program, const QString &current, QWidget *parent) : DialogFrame(program, {320, 200}, parent)
{
    setObjectName(QStringLiteral("nameForm"));
    setWindowTitle(QStringLiteral("Name?"));
    m_field = addField(this, "nameField", 20, {20, 44, 280, 44});
    m_field->setText(current);
    m_field->selectAll();
    AnimatedButton *ok = addButton(QStringLiteral("ok_but"), AnimatedButton::Picture::Yes, QStringLiteral("OK"), {111, 106});
    ok->setDefault(true);
    answerOnReturn(m_field);
    centreOnScreen();
    finishLoading();
    m_field->setFocus();
}

QString NameForm::name() const
{
    return m_field->text();
}

bool NameForm::acceptsAnswer(Answer)
{
    // Only an empty text is refused, whatever the answer; a name of spaces alone passes.
    if (!m_field->text().isEmpty())
        return true;
    m_field->setFocus();
    return false;
}

// No acceptsAnswer is overridden, so any password, even an empty one, is taken; the Back button
// gives the No answer.
PasswordForm::PasswordForm(Program &program, QWidget *parent) : DialogFrame(program, {320, 226}, parent)
{
    setObjectName(QStringLiteral("passwordForm"));
    setWindowTitle(QStringLiteral("Password?"));
    auto *caption = new QLabel(QStringLiteral("Teacher password:"), this);
    caption->setObjectName(QStringLiteral("passwordCap"));
    caption->setFont(QFont(QStringLiteral("Arial"), 12));
    caption->setGeometry(20, 38, 280, 24);
    m_field = addField(this, "passwordField", 18, {20, 64, 280, 40});
    // Password echo mode hides the typed characters.
    m_field->setEchoMode(QLineEdit::Password);
    AnimatedButton *ok = addButton(QStringLiteral("ok_but"), AnimatedButton::Picture::Yes, QStringLiteral("OK"), {40, 122});
    addButton(QStringLiteral("cancel_but"), AnimatedButton::Picture::No, QStringLiteral("Back"), {184, 122});
    ok->setDefault(true);
    answerOnReturn(m_field);
    centreOnScreen();
    finishLoading();
    m_field->setFocus();
}

QString PasswordForm::password() const
{
    return m_field->text();
}

} // namespace app
