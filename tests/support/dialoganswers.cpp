#include "tests/support/dialoganswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace testsupport {
namespace {

// Waits for the dialog to be shown, then acts on it from the dialog's own
// event loop.
void whenDialogOpens(std::function<void(QWidget &)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(*dialog);
    });
    timer->start();
}

void clickButton(QWidget &dialog, const QString &buttonName)
{
    auto *button = dialog.findChild<QAbstractButton *>(buttonName);
    if (!button) {
        ADD_FAILURE() << "the dialog has no button " << buttonName.toStdString();
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

void answerNextDialog(const QString &buttonName, std::function<void(QWidget &)> look)
{
    whenDialogOpens([buttonName, look = std::move(look)](QWidget &dialog) {
        if (look)
            look(dialog);
        clickButton(dialog, buttonName);
    });
}

void pressKeyInNextDialog(int key, const QString &thenClick)
{
    whenDialogOpens([key, thenClick](QWidget &dialog) {
        QPointer<QWidget> open(&dialog);
        QTest::keyClick(&dialog, static_cast<Qt::Key>(key));
        if (open && open->isVisible())
            clickButton(*open, thenClick);
    });
}

} // namespace testsupport
