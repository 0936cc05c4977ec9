#pragma once

class QWidget;

namespace settings {

class Language;

// Widgets that carry this property set to true are translated like
// pictures that act as buttons: their tooltip only.
inline constexpr char kImageControlProperty[] = "mindloomImageControl";

// Replaces the designed captions and tooltips of a dialog's controls, and
// the dialog's own title, by their translations. Controls whose object name
// ends in "FIXLANG" keep their texts; text boxes, lists and other controls
// that show the pupil's data are never touched.
void translateDialog(QWidget &dialog, const Language &language);

} // namespace settings
