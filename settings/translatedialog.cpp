/*
 * Walks every descendant widget of a dialog and swaps its designed texts for the language's
 * translations. translateDialog skips controls whose object name ends in FIXLANG. translateControl
 * picks the text that the widget's type carries and then translates its tooltip. translate writes
 * a text back only when it is non-empty and its translation differs.
 */
#include "settings/translatedialog.h"

#include "settings/language.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QWidget>

namespace settings {
namespace {

template <typename Get, typename Set>
void translate(const Language &language, Get get, Set set)
{
    const QString text = get();
    if (text.isEmpty())
        return;
    const QString translated = language.translateText(text);
    // Nothing is set when the text has no translation, so untranslated widgets see no change.
    if (translated != text)
        set(translated);
}

void translateToolTip(QWidget &w, const Language &language)
{
    translate(language, [&] { return w.toolTip(); }, [&](const QString &t) { w.setToolTip(t); });
}

void translateControl(QWidget &w, const Language &language)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(&w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            // Each tab is made current in turn while its text is set, and the first tab is left
            // current afterwards.
            tabs->setCurrentIndex(i);
            translate(language, [&] { return tabs->tabText(i); }, [&](const QString &t) { tabs->setTabText(i, t); });
        }
        if (tabs->count() > 0)
            tabs->setCurrentIndex(0);
    } else if (auto *label = qobject_cast<QLabel *>(&w)) {
        // A label that shows a picture keeps its text.
        if (label->pixmap().isNull())
            translate(language, [&] { return label->text(); }, [&](const QString &t) { label->setText(t); });
    } else if (auto *button = qobject_cast<QAbstractButton *>(&w)) {
        translate(language, [&] { return button->text(); }, [&](const QString &t) { button->setText(t); });
    } else if (auto *frame = qobject_cast<QGroupBox *>(&w)) {
        translate(language, [&] { return frame->title(); }, [&](const QString &t) { frame->setTitle(t); });
    } else if (!qobject_cast<QSlider *>(&w) && !w.property(kImageControlProperty).toBool()) {
        return;
    }
    translateToolTip(w, language);
}

} // namespace

void translateDialog(QWidget &dialog, const Language &language)
{
    // A language with no entries leaves the dialog as designed.
    if (language.count() == 0)
        return;
    const QList<QWidget *> controls = dialog.findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (!control->objectName().endsWith(QLatin1StringView("FIXLANG")))
            translateControl(*control, language);
    }
    // The title is translated whatever the dialog's object name is, because the FIXLANG test
    // applies only to the children that findChildren returns.
    translate(language, [&] { return dialog.windowTitle(); }, [&](const QString &t) { dialog.setWindowTitle(t); });
}

} // namespace settings
