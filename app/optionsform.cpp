/*
 * The teacher options dialog: it builds six tabs of controls, fills them from a settings value,
 * and reads them back into one. The constructor runs the tab builders first, because the printer
 * and font lists it fills afterwards are controls they create. ask() calls showSettings, runs the
 * dialog, and on Yes returns chosenSettings laid over the program's current settings.
 * acceptsAnswer refuses Yes while the two password boxes differ. Some controls act at once instead
 * of waiting for OK: the printer list, the storage-folder Browse button and the two Find buttons
 * change the program's state directly.
 */
#include "app/optionsform.h"

#include "app/filestoreform.h"

#include "app/artwork.h"
#include "app/program.h"
#include "common/numbers.h"
#include "platform/printers.h"
#include "platform/programs.h"
#include "app/waitcursor.h"
#include "settings/teacherpassword.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace app {
namespace {

using settings::NumberList;

// The one fixed size handed to DialogFrame; the tab area and the button and logo positions are all
// worked out from it, so changing it moves them together.
constexpr QSize kFormSize{661, 468};
constexpr int kMargin = 8;

// The object name is set only when one is given; unnamed labels keep Qt's empty default.
QLabel *addLabel(QWidget *parent, const QString &text, const char *name = nullptr)
{
    auto *label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A wrapped explanatory label at 90% of the usual size, e.g. a 10 pt font becomes 9 pt.
QLabel *addNote(QWidget *parent, const QString &text)
{
    QLabel *note = addLabel(parent, text);
    note->setWordWrap(true);
    QFont font = note->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    note->setFont(font);
    return note;
}

QComboBox *addList(QWidget *parent, const char *name)
{
    auto *list = new QComboBox(parent);
    // Object names are set here because callers pass fixed identifiers; the font and program rows
    // replace them afterwards with numbered ones.
    list->setObjectName(QString::fromLatin1(name));
    // Drop-down lists accept only their entries.
    list->setEditable(false);
    // Each list grows to its widest entry; the font lists override this with a fixed minimum
    // length.
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

QCheckBox *addCheck(QWidget *parent, const char *name, const QString &caption)
{
    auto *check = new QCheckBox(caption, parent);
    check->setObjectName(QString::fromLatin1(name));
    return check;
}

QLineEdit *addBox(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Unlike the other helpers this takes a QString name, since some callers build the name with
// arg(); the fixed 32 px width keeps every "..." button the same size.
QPushButton *addBrowseButton(QWidget *parent, const QString &name)
{
    auto *button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(name);
    button->setToolTip(QStringLiteral("Browse"));
    button->setFixedWidth(32);
    return button;
}

// A row of controls, left-aligned.
QHBoxLayout *addRow(QVBoxLayout *layout, std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : widgets)
        row->addWidget(w);
    // The stretch after the widgets takes all spare width, which is what keeps the row pressed to
    // the left.
    row->addStretch();
    layout->addLayout(row);
    return row;
}

// A tab with its title at the top; the controls go into the layout.
QVBoxLayout *addTab(QTabWidget *tabs, const QString &caption, const QString &title)
{
    // The page is parented to the tab widget, and callers get it back through the returned
    // layout's parentWidget().
    auto *page = new QWidget(tabs);
    auto *layout = new QVBoxLayout(page);
    QLabel *heading = addLabel(page, title);
    QFont font = heading->font();
    font.setBold(true);
    // The heading is bold and 1.3 times the normal size, e.g. 10 pt becomes 13 pt.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    heading->setFont(font);
    layout->addWidget(heading);
    tabs->addTab(page, caption);
    return layout;
}

// The lists show their values in the interface language and keep the
// values themselves beside them, as the settings file stores them.
void showNumber(QComboBox &list, NumberList kind, qint32 value, const settings::Language &language)
{
    // Clearing first lets showSettings run again on each ask without piling up duplicate entries.
    list.clear();
    for (const settings::OptionEntry &entry : settings::entriesShowing(kind, value))
        list.addItem(language.translateMessage(entry.text), entry.value);
    // When no entry carries the value, findData gives -1 and the list shows nothing, which
    // chosenNumber then reads back as 0.
    list.setCurrentIndex(list.findData(value));
}

// A list that shows nothing stands for 0.
qint32 chosenNumber(const QComboBox &list)
{
    // For example, a list with no selection yields 0, never the data of some other entry.
    return list.currentIndex() < 0 ? 0 : list.currentData().toInt();
}

void showText(QComboBox &list, const QStringList &choices, const QString &text, const settings::Language &language)
{
    list.clear();
    for (const QString &choice : settings::choicesShowing(choices, text))
        list.addItem(language.translateMessage(choice), choice);
    // An empty text selects nothing rather than searching for it, so chosenText gives an empty
    // string back and the empty value round-trips.
    list.setCurrentIndex(text.isEmpty() ? -1 : list.findData(text));
}

QString chosenText(const QComboBox &list)
{
    return list.currentIndex() < 0 ? QString() : list.currentData().toString();
}

// "MYDOCS" stands for the pupil's documents folder; it is shown by name.
void showStorePlace(QLineEdit &box, const QString &saveDir, const settings::Language &language)
{
    // Only the exact word "MYDOCS" is translated for display; since chosenSettings never reads
    // this box, the translated name is never written back as a path.
    box.setText(saveDir == QStringLiteral("MYDOCS") ? language.translateText(saveDir) : saveDir);
}

// The fonts the writing window and the ideas may offer: those that scale
// smoothly to any size, as TrueType fonts do.
QStringList installedFonts()
{
    QStringList fonts;
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families) {
        // Fonts that are only bitmap or fixed-size are left out.
        if (QFontDatabase::isSmoothlyScalable(family))
            fonts.append(family);
    }
    return fonts;
}

} // namespace

OptionsForm::OptionsForm(Program &program, const QStringList &printerNames, QWidget *parent)
    : DialogFrame(program, kFormSize, parent)
{
    setObjectName(QStringLiteral("optform"));
    setWindowTitle(QStringLiteral("Teacher Options"));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SStab1"));
    // The tab area starts one margin in and 6 px below the title bar, is 645 px wide (661 minus
    // two 8 px margins), and stops 20 px above a button's height from the bottom, leaving room for
    // the buttons.
    m_tabs->setGeometry(kMargin, kTitleBarHeight + 6, kFormSize.width() - 2 * kMargin,
                        kFormSize.height() - kTitleBarHeight - AnimatedButton::kSize.height() - 20);
    buildGeneralTab();
    buildIdeasTab();
    buildCollaborativeTab();
    buildTextTab();
    buildLinkingTab();
    buildIwbTab();

    // The printer list is filled once, and shows the printer in use.
    m_printerCombo->addItems(printerNames);
    // An empty program printer name falls back to the system default; if that name is not in the
    // list, findText gives -1 and nothing is selected.
    const QString printer = program.printerName().isEmpty() ? platform::defaultPrinterName() : program.printerName();
    m_printerCombo->setCurrentIndex(m_printerCombo->findText(printer));
    // activated fires only on a user's choice, so the setCurrentIndex above does not call
    // choosePrinter.
    connect(m_printerCombo, &QComboBox::activated, this,
            [this](int index) { choosePrinter(m_printerCombo->itemText(index)); });

    // The font lists are filled only here, from the settings at construction; showSettings leaves
    // them untouched on later asks.
    fillFontLists(program.settings());

    // Buttons sit 8 px above the bottom edge; Cancel is one margin in from the right and OK sits 8
    // px to its left.
    const int buttonTop = kFormSize.height() - AnimatedButton::kSize.height() - 8;
    const int cancelLeft = kFormSize.width() - kMargin - AnimatedButton::kSize.width();
    AnimatedButton *ok = addButton(QStringLiteral("ok_but"), AnimatedButton::Picture::Yes, QStringLiteral("OK"),
                                   {cancelLeft - 8 - AnimatedButton::kSize.width(), buttonTop});
    addButton(QStringLiteral("cancel_but"), AnimatedButton::Picture::No, QStringLiteral("Cancel"),
              {cancelLeft, buttonTop});
    // As the default button, OK is what Enter presses.
    ok->setDefault(true);

    auto *logo = addLabel(this, QString(), "logoFIXLANG");
    const QPixmap picture = artwork::logo(40);
    logo->setPixmap(picture);
    // The whole picture, which is twice as wide as it is high, and the name
    // beside it.
    const QSize logoSize = picture.deviceIndependentSize().toSize();
    // The logo's size comes from the pixmap's device-independent size, so a high-density picture
    // is not shown at its pixel size.
    logo->setGeometry(kMargin + 4, buttonTop + 16, logoSize.width(), logoSize.height());
    auto *name = addLabel(this, QStringLiteral("mindloom"), "progNameFIXLANG");
    QFont nameFont(QStringLiteral("Arial"), 16);
    nameFont.setBold(true);
    name->setFont(nameFont);
    // The program name starts 9 px right of the logo and 4 px lower than its top.
    name->setGeometry(logo->geometry().right() + 9, buttonTop + 20, 200, 32);

    centreOnScreen();
    finishLoading();
}

void OptionsForm::buildGeneralTab()
{
    QVBoxLayout *tab = addTab(m_tabs, QStringLiteral(" General "), QStringLiteral("General Options"));
    QWidget *page = tab->parentWidget();
    m_printerCombo = addList(page, "PrinterCombo");
    m_printerCombo->setMinimumWidth(260);
    addRow(tab, {addLabel(page, QStringLiteral("Printer:")), m_printerCombo});

    // Read-only with placeholder text until showSettings runs; it changes only through the Browse
    // button beside it.
    m_fileStoreText = addBox(page, "FileStoreText", QStringLiteral("where?"));
    m_fileStoreText->setReadOnly(true);
    m_fileStoreText->setMinimumWidth(320);
    QPushButton *browse = addBrowseButton(page, QStringLiteral("Command2"));
    addRow(tab, {addLabel(page, QStringLiteral("Store Files in:")), m_fileStoreText, browse});
    connect(browse, &QPushButton::clicked, this, [this] {
        // "Where to store files" acts at once, as the printer list does;
        // this dialog steps aside while it is open.
        QWidget::setVisible(false);
        // The hidden dialog cannot be the parent, so the chooser is shown over this dialog's
        // parent; a cancelled choice returns nothing and the box is left as it was.
        const std::optional<QString> saveDir = chooseStorageLocation(program(), parentWidget());
        show();
        if (saveDir)
            showStorePlace(*m_fileStoreText, *saveDir, program().language());
    });

    m_lineColChk = addCheck(page, "lineColChk", QStringLiteral("Allow line colour to be changed"));
    m_allowPicCheck = addCheck(page, "allowPicCheck", QStringLiteral("Allow pictures to be imported"));
    tab->addWidget(m_lineColChk);
    tab->addWidget(m_allowPicCheck);
    m_arrHdCombo = addList(page, "ArrHdCombo");
    addRow(tab, {addLabel(page, QStringLiteral("Show arrow heads:")), m_arrHdCombo});

    // Nobody opens these options without the teacher password once it is set.
    auto *password = new QGroupBox(QStringLiteral("Teacher password"), page);
    password->setObjectName(QStringLiteral("passwordFrame"));
    auto *grid = new QGridLayout(password);
    // The note starts empty because its text depends on whether a password is already set, which
    // showSettings decides.
    m_passwordNote = addNote(password, QString());
    m_passwordNote->setObjectName(QStringLiteral("passwordNote"));
    m_newPassword = addBox(password, "newPasswordText");
    m_againPassword = addBox(password, "againPasswordText");
    // Password echo hides what is typed in both boxes.
    for (QLineEdit *box : {m_newPassword, m_againPassword})
        box->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_passwordNote, 0, 0, 1, 2);
    grid->addWidget(addLabel(password, QStringLiteral("New password:")), 1, 0);
    grid->addWidget(m_newPassword, 1, 1);
    grid->addWidget(addLabel(password, QStringLiteral("Type it again:")), 2, 0);
    grid->addWidget(m_againPassword, 2, 1);
    tab->addWidget(password);
    tab->addStretch();
}

void OptionsForm::buildIdeasTab()
{
    QVBoxLayout *tab = addTab(m_tabs, QStringLiteral("Ideas"), QStringLiteral("Ideas"));
    QWidget *page = tab->parentWidget();
    m_newIdeasDrop = addList(page, "newIdeasDrop");
    addRow(tab, {addLabel(page, QStringLiteral("Link new ideas to other ideas within")), m_newIdeasDrop,
                 addLabel(page, QStringLiteral("pixels"))});
    m_moveDragPD = addList(page, "moveDragPD");
    addRow(tab, {addLabel(page, QStringLiteral("Swap links when dragged within ")), m_moveDragPD,
                 addLabel(page, QStringLiteral("pixels of another idea"))});
    m_maxNumIdeasPD = addList(page, "MaxNumIdeasPD");
    addRow(tab, {addLabel(page, QStringLiteral("Maximum number of ideas:")), m_maxNumIdeasPD});
    m_maxNumAutoIdeasCombo = addList(page, "MaxNumAutoIdeasCombo");
    addRow(tab, {addLabel(page, QStringLiteral("Stop auto links after")), m_maxNumAutoIdeasCombo,
                 addLabel(page, QStringLiteral("ideas"))});
    // The default font size is kept as the other lists are, but not offered.
    m_defFontSizeDrop = addList(page, "DefFontSizeDrop");
    QLabel *sizeLabel = addLabel(page, QStringLiteral("Default font size for ideas:"));
    addRow(tab, {sizeLabel, m_defFontSizeDrop});
    // Though hidden, the list is still filled by showSettings and read by chosenSettings, so its
    // stored value passes through unchanged.
    sizeLabel->hide();
    m_defFontSizeDrop->hide();
    tab->addStretch();
}

void OptionsForm::buildCollaborativeTab()
{
    QVBoxLayout *tab = addTab(m_tabs, QStringLiteral(" Collaborative "), QStringLiteral("Collaborative mode"));
    QWidget *page = tab->parentWidget();
    tab->addWidget(
        addNote(page, QStringLiteral("This feature will allow groups of pupils to work on the same  concept map.")));

    m_collabDefText = addBox(page, "collabDefText");
    m_collabDefText->setMinimumWidth(360);
    QPushButton *browse = addBrowseButton(page, QStringLiteral("setSharedFolderBut"));
    addRow(tab, {addLabel(page, QStringLiteral("Shared folder:")), m_collabDefText, browse});
    tab->addWidget(
        addNote(page, QStringLiteral("This needs to be the location of a shared folder on your network. You "
                                     "will probably need to be the network administrator to create this folder.")));
    connect(browse, &QPushButton::clicked, this, [this] {
        // The chooser opens at the folder already typed; a cancelled dialog returns an empty
        // string, which leaves the box alone.
        const QString folder = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Find a shared folder to use."), m_collabDefText->text(),
            QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        if (!folder.isEmpty())
            m_collabDefText->setText(folder);
    });

    // The "5" shows only until showSettings puts the stored number in.
    m_numContribs = addBox(page, "numContribs", QStringLiteral("5"));
    m_numContribs->setFixedWidth(48);
    addRow(tab,
           {m_numContribs, addLabel(page, QStringLiteral("Maximum number of contributions per pupil (computer)"))});
    tab->addWidget(addNote(page, QStringLiteral("If a whole class of pupils are collaborating on a concept map it can "
                                                "become complex! This feature allows you to limit the number of "
                                                "contributions sent from each computer.")));

    m_mulitSelectCheck = addCheck(page, "mulitSelectCheck", QStringLiteral("Allow multiple idea selection"));
    tab->addWidget(m_mulitSelectCheck);
    tab->addWidget(addNote(page, QStringLiteral("Allowing this means pupils can select all THEIR own ideas and move or "
                                                "re-colour them at once. This can cause problems on some networks.")));
    tab->addStretch();
}

void OptionsForm::buildTextTab()
{
    QVBoxLayout *tab = addTab(m_tabs, QStringLiteral(" Text "), QStringLiteral("Text and Font details"));
    QWidget *page = tab->parentWidget();
    auto *frame = new QGroupBox(QStringLiteral("Allow choices from these fonts: "), page);
    frame->setObjectName(QStringLiteral("fontFrame"));
    auto *grid = new QGridLayout(frame);
    grid->setVerticalSpacing(2);
    for (int i = 0; i < 5; ++i) {
        m_fontChoice[i] = addList(frame, "font_choice");
        m_fontChoice[i]->setObjectName(QStringLiteral("font_choice%1").arg(i));
        // A fixed 24-character width stops the list growing to the longest installed font name.
        m_fontChoice[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_fontChoice[i]->setMinimumContentsLength(24);
        m_fontPreview[i] = addLabel(frame, QString());
        m_fontPreview[i]->setObjectName(QStringLiteral("font_preview%1").arg(i));
        grid->addWidget(m_fontChoice[i], i, 0);
        grid->addWidget(m_fontPreview[i], i, 1);
        QLabel *preview = m_fontPreview[i];
        // The preview follows currentTextChanged, so it updates both when fillFontLists selects a
        // font and when the user picks one; using the label as context ends the connection if the
        // label goes.
        connect(m_fontChoice[i], &QComboBox::currentTextChanged, preview, [preview](const QString &name) {
            preview->setText(name);
            preview->setFont(QFont(name, 12));
        });
    }
    grid->setColumnStretch(1, 1);
    tab->addWidget(frame);
    m_allowAllFontsWP = addCheck(page, "AllowAllFontsWP", QStringLiteral("Allow all fonts in text window"));
    m_formatButsCheck = addCheck(page, "formatButsCheck", QStringLiteral("Show format buttons for text window"));
    tab->addWidget(m_allowAllFontsWP);
    tab->addWidget(m_formatButsCheck);
    m_textWindDrop = addList(page, "textWindDrop");
    addRow(tab, {addLabel(page, QStringLiteral("Text window position:")), m_textWindDrop});
    tab->addStretch();
}

void OptionsForm::buildLinkingTab()
{
    QVBoxLayout *tab = addTab(m_tabs, QStringLiteral(" Linking "), QStringLiteral("Quick links to other programs"));
    QWidget *page = tab->parentWidget();
    tab->addWidget(addLabel(page, QStringLiteral("Program location")));
    for (int i = 0; i < 3; ++i) {
        // Rows are numbered from 1 in names and captions, while the arrays are indexed from 0.
        const int n = i + 1;
        m_appTxt[i] = addBox(page, "AppTxt");
        m_appTxt[i]->setObjectName(QStringLiteral("AppTxt%1").arg(n));
        m_appTxt[i]->setMinimumWidth(300);
        QPushButton *browse = addBrowseButton(page, QStringLiteral("FindAppBut%1").arg(n));
        m_maxCheck[i] = addCheck(page, "MaxCheck", QStringLiteral("Force Maximise"));
        m_maxCheck[i]->setObjectName(QStringLiteral("MaxCheck%1").arg(n));
        m_maxCheck[i]->setToolTip(QStringLiteral("Open Maximised"));
        addRow(tab, {addLabel(page, QStringLiteral("Program %1:").arg(n)), m_appTxt[i], browse, m_maxCheck[i]});
        QLineEdit *box = m_appTxt[i];
        // Each button captures its own row's box, so a chosen path fills only that row; the
        // chooser starts in the settings' save folder.
        connect(browse, &QPushButton::clicked, this, [this, box] {
            const QString path =
                QFileDialog::getOpenFileName(this, QStringLiteral("Run"), program().settings().saveFolder,
                                             QStringLiteral("Programs (*)"), nullptr, QFileDialog::DontUseNativeDialog);
            if (!path.isEmpty())
                box->setText(path);
        });
    }
    // The sibling programs looked for where programs are installed by hand;
    // what is found (or nothing) is their command at once, "Cancel" or not.
    const auto findButton = [this, page](const char *name, const QString &caption, int entry, const QString &file) {
        auto *button = new QPushButton(caption, page);
        button->setObjectName(QString::fromLatin1(name));
        // entry is the array index, so entry 1 is "Program 2" and entry 2 is "Program 3"; row 1 is
        // never touched by these buttons.
        connect(button, &QPushButton::clicked, this, [this, entry, file] {
            QString found;
            {
                // The wait cursor lives in an inner scope so it is restored before the results are
                // written.
                WaitCursor wait;
                found = platform::findProgram(QStringLiteral("/opt"), file);
            }
            // An empty result also clears the stored command; the box is set too, and
            // chosenSettings copies the boxes over appPath2shell again, so the two stay equal.
            program().settings().appPath2shell[size_t(entry)] = found;
            m_appTxt[size_t(entry)]->setText(found);
        });
        return button;
    };
    addRow(tab, {findButton("find2pubBut", QStringLiteral("Try to find leafpress"), 1, QStringLiteral("leafpress")),
                 findButton("find2CasBut", QStringLiteral("Try to find storypress"), 2, QStringLiteral("storypress"))});
    m_transPD = addList(page, "transPD");
    addRow(tab, {addLabel(page, QStringLiteral("Make concept map transparent when connected")), m_transPD});
    tab->addStretch();
}

void OptionsForm::buildIwbTab()
{
    QVBoxLayout *tab = addTab(m_tabs, QStringLiteral(" IWB "), QStringLiteral("Interactive Whiteboard Features"));
    QWidget *page = tab->parentWidget();
    m_stringCheck = addCheck(page, "StringCheck", QStringLiteral("Show Tuglet"));
    tab->addWidget(m_stringCheck);
    tab->addWidget(addNote(page, QStringLiteral("This allows children to virtually 'pull down' the screen so they can "
                                                "reach the top!")));
    m_keyboardCheck = addCheck(page, "KeyboardCheck", QStringLiteral("Show Keyboard"));
    tab->addWidget(m_keyboardCheck);
    tab->addWidget(addNote(page, QStringLiteral("Show a keyboard on screen for use on Interactive Whiteboards.")));
    tab->addStretch();
}

void OptionsForm::fillFontLists(const settings::Settings &current)
{
    const QStringList installed = installedFonts();
    for (int i = 0; i < 5; ++i) {
        // A font the settings name that is not installed (or is known only
        // through a substitute) is offered too, so that "OK" keeps it.
        QStringList names = installed;
        // Only the first five names of fontList are used, one per list.
        const QString &wanted = current.fontList[i];
        if (!wanted.isEmpty() && !names.contains(wanted))
            names.append(wanted);
        // Sorting without regard to case puts an added missing font in its alphabetical place
        // rather than at the end.
        names.sort(Qt::CaseInsensitive);
        QComboBox *list = m_fontChoice[i];
        for (const QString &name : std::as_const(names)) {
            list->addItem(name);
            // FontRole shows each entry drawn in its own font.
            list->setItemData(list->count() - 1, QFont(name), Qt::FontRole);
        }
        // A non-empty wanted name is always among the entries, so it is selected.
        list->setCurrentIndex(list->findText(wanted));
    }
}

void OptionsForm::showSettings(const settings::Settings &s)
{
    showStorePlace(*m_fileStoreText, s.SaveDir, program().language());
    m_lineColChk->setChecked(s.AllowLineColour2Change);
    m_allowPicCheck->setChecked(s.AllowImportPics);
    showText(*m_arrHdCombo, settings::arrowHeadChoices(), s.ArrowHeadsVisible, program().language());
    // This decides only the note's wording; the stored hash itself is never shown.
    const bool passwordSet = settings::teacherPasswordIsSet(s.TeacherPasswordHash);
    // The note changes with the settings, after the dialog was translated.
    m_passwordNote->setText(program().language().translateText(
        passwordSet ? QStringLiteral("A teacher password is set. Type a new one twice to change it.")
                    : QStringLiteral("Type a password twice to keep pupils out of these options.")));
    // Clearing both boxes keeps a password typed during an earlier ask from being saved again.
    m_newPassword->clear();
    m_againPassword->clear();

    showNumber(*m_newIdeasDrop, NumberList::LinkDistance, s.FurthestDist2LinkNewNode2SQ, program().language());
    showNumber(*m_moveDragPD, NumberList::SwapDistance, s.dontMoveLinkUnlessCloserThanSQ, program().language());
    showNumber(*m_maxNumIdeasPD, NumberList::MaxIdeas, s.maxNumIdeas, program().language());
    showNumber(*m_maxNumAutoIdeasCombo, NumberList::AutoLinkLimit, s.stopAutoConnectingAfter, program().language());
    showNumber(*m_defFontSizeDrop, NumberList::FontSize, s.defaultFontSize, program().language());

    m_collabDefText->setText(s.rootSharedFolder);
    m_numContribs->setText(QString::number(s.MaxCommentsPerCollaboratee));
    m_mulitSelectCheck->setChecked(s.AllowMultiSelectInCollabMode);

    m_allowAllFontsWP->setChecked(s.AllowAllFontsInWP);
    m_formatButsCheck->setChecked(s.AllowFormatButs);
    showText(*m_textWindDrop, settings::textWindowPositions(), s.DefaultRTBpos, program().language());

    // Three program rows, matching the three boxes built in buildLinkingTab.
    for (int i = 0; i < 3; ++i) {
        m_appTxt[i]->setText(s.appPath2shell[i]);
        m_maxCheck[i]->setChecked(s.ShellMaximised[i]);
    }
    showNumber(*m_transPD, NumberList::Transparency, s.TransparencyWhenConnected, program().language());

    m_stringCheck->setChecked(s.useIWBstring);
    m_keyboardCheck->setChecked(s.useIWBkeyBd);
}

settings::Settings OptionsForm::chosenSettings(settings::Settings s) const
{
    // Only fields the form shows are overwritten; everything else in the copy, such as SaveDir and
    // the printer name, passes through as given.
    s.useIWBstring = m_stringCheck->isChecked();
    s.useIWBkeyBd = m_keyboardCheck->isChecked();
    s.rootSharedFolder = m_collabDefText->text();
    // Text that is not a 16-bit whole number becomes 0.
    s.MaxCommentsPerCollaboratee = common::wholeNumber16(m_numContribs->text()).value_or(0);
    for (int i = 0; i < 5; ++i)
        s.fontList[i] = m_fontChoice[i]->currentText();
    for (int i = 0; i < 3; ++i) {
        s.appPath2shell[i] = m_appTxt[i]->text();
        s.ShellMaximised[i] = m_maxCheck[i]->isChecked();
    }
    s.AllowLineColour2Change = m_lineColChk->isChecked();
    s.FurthestDist2LinkNewNode2SQ = chosenNumber(*m_newIdeasDrop);
    s.dontMoveLinkUnlessCloserThanSQ = chosenNumber(*m_moveDragPD);
    // The lists' values are narrowed to the 16-bit fields the settings keep.
    s.stopAutoConnectingAfter = static_cast<qint16>(chosenNumber(*m_maxNumAutoIdeasCombo));
    s.TransparencyWhenConnected = static_cast<qint16>(chosenNumber(*m_transPD));
    s.maxNumIdeas = static_cast<qint16>(chosenNumber(*m_maxNumIdeasPD));
    s.ArrowHeadsVisible = chosenText(*m_arrHdCombo);
    s.AllowAllFontsInWP = m_allowAllFontsWP->isChecked();
    s.AllowFormatButs = m_formatButsCheck->isChecked();
    s.AllowMultiSelectInCollabMode = m_mulitSelectCheck->isChecked();
    s.AllowImportPics = m_allowPicCheck->isChecked();
    s.defaultFontSize = static_cast<qint16>(chosenNumber(*m_defFontSizeDrop));
    // The default font name always follows the first font choice.
    s.DefaultFontName = s.fontList[0];
    s.DefaultRTBpos = chosenText(*m_textWindDrop);
    // An empty new password keeps the existing hash; acceptsAnswer has already made sure both
    // boxes match when this runs after Yes.
    if (!m_newPassword->text().isEmpty())
        s.TeacherPasswordHash = settings::hashTeacherPassword(m_newPassword->text());
    return s;
}

bool OptionsForm::acceptsAnswer(Answer answer)
{
    // Only Yes is checked: No or Cancel always pass, whatever the boxes hold.
    if (answer != Answer::Yes || m_newPassword->text() == m_againPassword->text())
        return true;
    // Only the second box is cleared, so the user retypes the repeat against the first entry.
    m_againPassword->clear();
    tellInstead(QStringLiteral("The two passwords are not the same. Please type the new password twice."));
    return false;
}

void OptionsForm::choosePrinter(const QString &name)
{
    // The printer is stored in both the running program and the settings, so it is kept whether or
    // not the dialog ends with OK.
    program().setPrinterName(name);
    program().settings().iniPrinterName = name;
}

std::optional<settings::Settings> OptionsForm::ask(const settings::Settings &current)
{
    // The form must show the given settings before exec, since it may be reused for several asks.
    showSettings(current);
    askAgain();
    exec();
    if (answerGiven() != Answer::Yes)
        return std::nullopt;
    // The printer and the storage folder may have changed meanwhile.
    return chosenSettings(program().settings());
}

} // namespace app
