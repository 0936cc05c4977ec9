#pragma once

#include "app/dialogframe.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace app {

// "Share": start a new shared map by name, or join one that a classmate
// started. The list of maps follows the shared folder while it is open.
class ShareForm : public DialogFrame
{
    Q_OBJECT

public:
    ShareForm(Program &program, QWidget *parent);

    QListWidget *sharedMaps() const { return m_sharedMaps; }
    QLineEdit *nameField() const { return m_newName; }
    bool joinSelected() const;
    void selectJoin();
    void selectNew();
    // Lists the maps again when the number of subfolders changed.
    void refreshIfChanged();

protected:
    bool acceptsAnswer(Answer answer) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void fillList();

    QRadioButton *m_newOption = nullptr;
    QRadioButton *m_joinOption = nullptr;
    QLineEdit *m_newName = nullptr;
    QListWidget *m_sharedMaps = nullptr;
    QLabel *m_newDescription = nullptr;
    QLabel *m_joinDescription = nullptr;
    QTimer m_refresh;
    int m_folderCount = -1;
};

// "Name?": the pupil's name, which marks every idea and line they make.
class NameForm : public DialogFrame
{
    Q_OBJECT

public:
    NameForm(Program &program, const QString &current, QWidget *parent);

    QString name() const;

protected:
    bool acceptsAnswer(Answer answer) override;

private:
    QLineEdit *m_field = nullptr;
};

// The teacher password, asked when someone gives the teacher's name.
class PasswordForm : public DialogFrame
{
    Q_OBJECT

public:
    PasswordForm(Program &program, QWidget *parent);

    QString password() const;

private:
    QLineEdit *m_field = nullptr;
};

} // namespace app
