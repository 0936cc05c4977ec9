#pragma once

#include "app/dialogframe.h"
#include "settings/optionlists.h"
#include "settings/settings.h"

#include <QStringList>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace app {

// "Teacher Options": the teacher's settings on six tabs. Built once, at
// its first opening, and afterwards only hidden, so its lists keep their
// choices between openings. The printer list and the storage "..." act at
// once; everything else waits for "OK".
class OptionsForm : public DialogFrame
{
    Q_OBJECT

public:
    // The printer list offers these device names, in this order.
    OptionsForm(Program &program, const QStringList &printerNames, QWidget *parent);

    // Shows the settings and waits for the teacher: the settings as "OK"
    // leaves them, or nothing for "Cancel".
    std::optional<settings::Settings> ask(const settings::Settings &current);

    QTabWidget *tabs() const { return m_tabs; }

protected:
    bool acceptsAnswer(Answer answer) override;

private:
    void buildGeneralTab();
    void buildIdeasTab();
    void buildCollaborativeTab();
    void buildTextTab();
    void buildLinkingTab();
    void buildIwbTab();
    void fillFontLists(const settings::Settings &current);
    void showSettings(const settings::Settings &current);
    settings::Settings chosenSettings(settings::Settings chosen) const;
    void choosePrinter(const QString &name);

    QTabWidget *m_tabs = nullptr;
    QComboBox *m_printerCombo = nullptr;
    QLineEdit *m_fileStoreText = nullptr;
    QCheckBox *m_lineColChk = nullptr;
    QCheckBox *m_allowPicCheck = nullptr;
    QComboBox *m_arrHdCombo = nullptr;
    QLabel *m_passwordNote = nullptr;
    QLineEdit *m_newPassword = nullptr;
    QLineEdit *m_againPassword = nullptr;

    QComboBox *m_newIdeasDrop = nullptr;
    QComboBox *m_moveDragPD = nullptr;
    QComboBox *m_maxNumIdeasPD = nullptr;
    QComboBox *m_maxNumAutoIdeasCombo = nullptr;
    QComboBox *m_defFontSizeDrop = nullptr;

    QLineEdit *m_collabDefText = nullptr;
    QLineEdit *m_numContribs = nullptr;
    QCheckBox *m_mulitSelectCheck = nullptr;

    std::array<QComboBox *, 5> m_fontChoice = {};
    std::array<QLabel *, 5> m_fontPreview = {};
    QCheckBox *m_allowAllFontsWP = nullptr;
    QCheckBox *m_formatButsCheck = nullptr;
    QComboBox *m_textWindDrop = nullptr;

    std::array<QLineEdit *, 3> m_appTxt = {};
    std::array<QCheckBox *, 3> m_maxCheck = {};
    QComboBox *m_transPD = nullptr;

    QCheckBox *m_stringCheck = nullptr;
    QCheckBox *m_keyboardCheck = nullptr;
};

} // namespace app
