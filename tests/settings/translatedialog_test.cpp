/*
 * Checks that translateDialog swaps a dialog's English window title, button and label texts, group
 * box titles, tab labels and tooltips for the second string of each pair in a Language. Strings
 * with no pair stay as they are. A line edit's text and tooltip stay, and so do those of the label
 * named titleFIXLANG. The first test builds one widget of each kind under a QDialog, translates
 * once and checks every string. The second shows that a Language without pairs changes neither the
 * tab labels nor the current tab.
 */
#include "settings/translatedialog.h"

#include "settings/language.h"
#include "tests/support/printers.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Parents the widget to the dialog, which then owns and deletes it, and sets the object name,
// which is what marks titleFIXLANG as a label whose text is kept.
template <typename W>
W *add(QWidget *parent, const QString &name)
{
    auto *widget = new W(parent);
    widget->setObjectName(name);
    return widget;
}

TEST(TranslateDialog, CaptionsAndTooltipsButNeverTheData)
{
    // Strings alternate, English first and its translation next; Pictures has no pair, so its tab
    // label must come back unchanged.
    const settings::Language language = settings::Language::fromText(
        u"\"Yes\",\"Oui\",\"No\",\"Non\",\"Colour\",\"Couleur\",\"Text\",\"Texte\",\"Tip\",\"Astuce\","
        "\"Options\",\"Réglages\",\"Insert picture\",\"Insérer une image\",\"Bold\",\"Gras\",\"Size\",\"Taille\""_s);

    QDialog dialog;
    dialog.setWindowTitle(u"Options"_s);
    auto *yes = add<QPushButton>(&dialog, u"YesBut"_s);
    yes->setText(u"Yes"_s);
    yes->setToolTip(u"Tip"_s);
    auto *frame = add<QGroupBox>(&dialog, u"frame"_s);
    frame->setTitle(u"Colour"_s);
    auto *nested = add<QLabel>(frame, u"insertPicCap"_s);
    nested->setText(u"Insert picture"_s);
    auto *fixed = add<QLabel>(frame, u"titleFIXLANG"_s);
    fixed->setText(u"Yes"_s);
    fixed->setToolTip(u"Tip"_s);
    auto *check = add<QCheckBox>(&dialog, u"boldChk"_s);
    check->setText(u"Bold"_s);
    auto *option = add<QRadioButton>(&dialog, u"noOpt"_s);
    option->setText(u"No"_s);
    auto *box = add<QLineEdit>(&dialog, u"ideaText"_s);
    box->setText(u"Yes"_s);
    box->setToolTip(u"Tip"_s);
    auto *slider = add<QSlider>(&dialog, u"sizeSlider"_s);
    slider->setToolTip(u"Size"_s);
    auto *image = add<QWidget>(&dialog, u"penImg"_s);
    image->setProperty(settings::kImageControlProperty, true);
    image->setToolTip(u"Tip"_s);
    auto *tabs = add<QTabWidget>(&dialog, u"tabs"_s);
    tabs->addTab(new QWidget, u"Colour"_s);
    tabs->addTab(new QWidget, u"Text"_s);
    tabs->addTab(new QWidget, u"Pictures"_s);
    // The third tab is current before translating; afterwards the first tab is current, which the
    // last check pins.
    tabs->setCurrentIndex(2);
    tabs->setToolTip(u"Tip"_s);

    settings::translateDialog(dialog, language);

    EXPECT_EQ(dialog.windowTitle(), u"Réglages");
    EXPECT_EQ(yes->text(), u"Oui");
    EXPECT_EQ(yes->toolTip(), u"Astuce");
    EXPECT_EQ(frame->title(), u"Couleur");
    EXPECT_EQ(nested->text(), u"Insérer une image");
    // Its parent frame is translated, yet this label keeps both its text and its tooltip.
    EXPECT_EQ(fixed->text(), u"Yes");
    EXPECT_EQ(fixed->toolTip(), u"Tip");
    EXPECT_EQ(check->text(), u"Gras");
    EXPECT_EQ(option->text(), u"Non");
    // A line edit's text is data, not a caption: it and the box's tooltip stay English even though
    // pairs for Yes and Tip exist.
    EXPECT_EQ(box->text(), u"Yes");
    EXPECT_EQ(box->toolTip(), u"Tip");
    EXPECT_EQ(slider->toolTip(), u"Taille");
    EXPECT_EQ(image->toolTip(), u"Astuce");
    EXPECT_EQ(tabs->tabText(0), u"Couleur");
    EXPECT_EQ(tabs->tabText(1), u"Texte");
    EXPECT_EQ(tabs->tabText(2), u"Pictures");
    EXPECT_EQ(tabs->toolTip(), u"Astuce");
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST(TranslateDialog, WithoutPairsNothingChanges)
{
    QDialog dialog;
    auto *tabs = add<QTabWidget>(&dialog, u"tabs"_s);
    tabs->addTab(new QWidget, u"One"_s);
    tabs->addTab(new QWidget, u"Two"_s);
    tabs->setCurrentIndex(1);
    // A default Language has no pairs, and here tab 1 stays current, whereas the first test ends
    // on tab 0.
    settings::translateDialog(dialog, settings::Language());
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabs->tabText(0), u"One");
}

} // namespace
