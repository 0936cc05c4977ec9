#pragma once

#include "app/dialogframe.h"

#include <QStringList>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QScrollBar;

namespace app {

// "Templates": the groups of the templates folder in a drop-down list and,
// for the chosen group, a rack of four rows, each a template's preview and
// name, that scrolls when the group holds more than three. The pupil picks
// a row and answers "Yes"; the caller then opens chosenTemplate().
class TemplateForm : public DialogFrame
{
    Q_OBJECT

public:
    static constexpr int kRows = 4;

    TemplateForm(Program &program, QWidget *parent);

    // The drop-down list of groups (tempYG), the scroll bar (VScroll), the
    // selection band (Selecta) and each row's picture and name (tempPic and
    // tempLabel, 0 to 3).
    QComboBox *groupList() const { return m_groupList; }
    QScrollBar *scrollBar() const { return m_scrollBar; }
    QWidget *selectionBand() const { return m_band; }
    QLabel *rowPicture(int row) const { return m_pictures.at(size_t(row)); }
    QLabel *rowName(int row) const { return m_names.at(size_t(row)); }
    // Said in the rack when the folder it shows holds no templates.
    QLabel *emptyCaption() const { return m_emptyCaption; }

    // The group folder names, in the order of the drop-down list.
    const QStringList &groups() const { return m_groups; }
    // The folder the rack shows, and the templates in it.
    const QString &rackFolder() const { return m_folder; }
    const QStringList &templates() const { return m_files; }

    // Choosing a group in the drop-down list: the rack shows its templates
    // from the top, and nothing is chosen.
    void chooseGroup(int index);
    // Clicking a row's picture or name: the template there is chosen and
    // the band moves behind the row. An empty row chooses nothing.
    void chooseRow(int row);
    // The chosen template's number in the rack's list; nothing when none.
    std::optional<int> selection() const { return m_selection; }
    // The chosen template's map file, when it still exists; empty when
    // nothing is chosen. Only worth opening after "Yes".
    QString chosenTemplate() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillRack();
    QPixmap previewOf(const QString &fileName) const;
    void showBandRow();

    QString m_templatesFolder;
    QStringList m_groups;
    QString m_folder;
    QStringList m_files;
    std::optional<int> m_selection;
    // The row the band is behind: it stays there while the rack scrolls.
    int m_bandRow = -1;
    bool m_filling = false;

    QComboBox *m_groupList = nullptr;
    QWidget *m_rack = nullptr;
    QWidget *m_band = nullptr;
    QScrollBar *m_scrollBar = nullptr;
    QLabel *m_emptyCaption = nullptr;
    std::array<QLabel *, kRows> m_pictures{};
    std::array<QLabel *, kRows> m_names{};
    AnimatedButton *m_yes = nullptr;
};

} // namespace app
