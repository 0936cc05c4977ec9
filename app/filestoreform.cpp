/*
 * Builds the modal dialog that sets where work is stored and which file dialogs are used, and
 * applies its result to the settings. The form reads Settings once in its constructor and lets the
 * user switch between My Documents and a folder picked through browse. It reports that pair
 * through choice. answer records which button closed the form. chooseStorageLocation runs the
 * form, applies choice through applyStorageChoice only after OK, and returns the resulting
 * SaveDir.
 */
#include "app/filestoreform.h"

#include "app/program.h"
#include "settings/settings.h"
#include "settings/translatedialog.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace app {
namespace {

// A small window: a folder tree and many small lines for the standard
// dialogs, a few big lines for the simple one.
QPixmap dialogPicture(bool simple)
{
    // The border is drawn at 55×41 so its outline lands on the last pixels of the 56×42 pixmap;
    // the bar then fills the inner rows 1 to 6.
    QPixmap pixmap(56, 42);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(Qt::white);
    p.drawRect(0, 0, 55, 41);
    p.fillRect(1, 1, 54, 6, QColor(0x00, 0x00, 0x80));
    if (simple) {
        for (int row = 0; row < 3; ++row)
            p.fillRect(6, 11 + row * 10, 40, 6, QColor(0x30, 0x60, 0xC0));
    } else {
        p.fillRect(4, 10, 14, 28, QColor(0xF0, 0xC0, 0x40));
        for (int row = 0; row < 7; ++row)
            p.drawLine(22, 11 + row * 4, 50, 11 + row * 4);
    }
    return pixmap;
}

QRadioButton *withPicture(QRadioButton *option, bool simple, QGridLayout *grid, int row)
{
    // The picture is created in the option's parent, the group box, and is named after the option
    // with Pic added; the option itself is returned unchanged.
    auto *picture = new QLabel(option->parentWidget());
    picture->setObjectName(option->objectName() + QStringLiteral("Pic"));
    picture->setPixmap(dialogPicture(simple));
    // Column 0 holds the picture and column 1 the option; the caller later stretches column 1.
    grid->addWidget(picture, row, 0);
    grid->addWidget(option, row, 1);
    return option;
}

} // namespace

FileStoreForm::FileStoreForm(const settings::Settings &settings, const settings::Language &language, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FileStoreForm"));
    setWindowTitle(QStringLiteral("Where to store files"));
    setModal(true);

    auto *location = new QGroupBox(QStringLiteral("Choose the default location to store files of work:"), this);
    location->setObjectName(QStringLiteral("locationFrame"));
    // The two location options share one group box and the two dialog options share another, so
    // Qt's automatic exclusivity makes each pair a single choice.
    m_myDocs = new QRadioButton(QStringLiteral("Use 'My Documents' folder"), location);
    m_myDocs->setObjectName(QStringLiteral("myDocsOpt"));
    m_useFolder = new QRadioButton(QStringLiteral("Use:"), location);
    m_useFolder->setObjectName(QStringLiteral("useFolderOpt"));
    // The folder itself is the teacher's data, never translated.
    m_folder = new QLineEdit(location);
    m_folder->setObjectName(QStringLiteral("folderBox"));
    // The box is read-only, so the folder changes only through browse.
    m_folder->setReadOnly(true);
    m_folder->setMinimumWidth(280);
    m_browse = new QPushButton(QStringLiteral("..."), location);
    m_browse->setObjectName(QStringLiteral("browseBut"));
    m_browse->setToolTip(QStringLiteral("Choose a folder"));
    m_browse->setFixedWidth(40);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_useFolder);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_browse);
    auto *locationLayout = new QVBoxLayout(location);
    locationLayout->addWidget(m_myDocs);
    locationLayout->addLayout(folderRow);

    auto *dialogs = new QGroupBox(QStringLiteral("Dialogue boxes:"), this);
    dialogs->setObjectName(QStringLiteral("dialogsFrame"));
    auto *dialogsLayout = new QGridLayout(dialogs);
    m_standard = new QRadioButton(QStringLiteral("Use Standard Dialogue boxes"), dialogs);
    m_standard->setObjectName(QStringLiteral("standardOpt"));
    m_simple = new QRadioButton(QStringLiteral("Use Simple Dialogue boxes"), dialogs);
    m_simple->setObjectName(QStringLiteral("simpleOpt"));
    withPicture(m_standard, false, dialogsLayout, 0);
    withPicture(m_simple, true, dialogsLayout, 1);
    dialogsLayout->setColumnStretch(1, 1);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelBut"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okBut"));
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(location);
    layout->addWidget(dialogs);
    layout->addLayout(buttons);

    (settings.UseStandardFileDiBoxes ? m_standard : m_simple)->setChecked(true);
    // Only the exact token selects My Documents; any other SaveDir, including an empty one,
    // selects the folder option.
    const bool myDocs = settings.SaveDir == settings::kMyDocsToken;
    (myDocs ? m_myDocs : m_useFolder)->setChecked(true);
    // The box shows the resolved saveFolder even when My Documents is chosen, so it is already
    // filled if the user switches.
    m_folder->setText(settings.saveFolder);
    // Run once by hand before the connection, so the folder controls start enabled or disabled to
    // match the checked option.
    showFolderChoice();

    // toggled fires on both checking and unchecking, so this one connection also covers the choice
    // of My Documents.
    connect(m_useFolder, &QRadioButton::toggled, this, &FileStoreForm::showFolderChoice);
    connect(m_browse, &QPushButton::clicked, this, &FileStoreForm::browse);
    connect(ok, &QPushButton::clicked, this, [this] { answer(QStringLiteral("OK")); });
    connect(cancel, &QPushButton::clicked, this, [this] { answer(QStringLiteral("Cancel")); });

    // Called after every widget has been created, so all of them exist when the dialog is
    // translated.
    settings::translateDialog(*this, language);
}

StorageChoice FileStoreForm::choice() const
{
    // My Documents is reported as the token, not as a path; otherwise the folder box's text is
    // reported, and it may be empty.
    return {m_myDocs->isChecked() ? settings::kMyDocsToken.toString() : m_folder->text(), m_standard->isChecked()};
}

void FileStoreForm::showFolderChoice()
{
    const bool ownFolder = m_useFolder->isChecked();
    m_folder->setEnabled(ownFolder);
    m_browse->setEnabled(ownFolder);
}

void FileStoreForm::browse()
{
    // The dialog opens at the current folder and offers folders only, in Qt's own dialog rather
    // than the native one.
    QFileDialog folders(this, windowTitle(), m_folder->text());
    folders.setOption(QFileDialog::DontUseNativeDialog);
    folders.setOption(QFileDialog::ShowDirsOnly);
    folders.setFileMode(QFileDialog::Directory);
    // A folder that cannot be reached leaves the choice as it was.
    if (folders.exec() == QDialog::Accepted && !folders.selectedFiles().isEmpty())
        m_folder->setText(QDir::cleanPath(folders.selectedFiles().first()));
}

void FileStoreForm::answer(const QString &answer)
{
    // The word is kept in m_answer. Only OK accepts; any other word rejects.
    m_answer = answer;
    if (answer == u"OK")
        accept();
    else
        reject();
}

void applyStorageChoice(settings::Settings &settings, const StorageChoice &choice, const QString &documentsFolder)
{
    // The dialog-box choice is always applied, but an empty folder leaves SaveDir and saveFolder
    // as they were.
    settings.UseStandardFileDiBoxes = choice.UseStandardFileDiBoxes;
    // Choosing My Documents stores the token in SaveDir but the real documentsFolder path in
    // saveFolder; a chosen folder is stored in both.
    if (choice.SaveDir == settings::kMyDocsToken) {
        settings.SaveDir = choice.SaveDir;
        settings.saveFolder = documentsFolder;
    } else if (!choice.SaveDir.isEmpty()) {
        settings.SaveDir = choice.SaveDir;
        settings.saveFolder = choice.SaveDir;
    }
}

std::optional<QString> chooseStorageLocation(Program &program, QWidget *parent)
{
    FileStoreForm form(program.settings(), program.language(), parent);
    form.exec();
    // Any answer but OK gives nullopt and leaves the settings untouched.
    if (form.answerGiven() != u"OK")
        return std::nullopt;
    applyStorageChoice(program.settings(), form.choice(), Program::documentsFolder());
    // The return value is the stored SaveDir: the token for My Documents, the folder path, or the
    // old value when the folder was empty.
    return program.settings().SaveDir;
}

} // namespace app
