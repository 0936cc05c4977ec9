#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace storage {

// Templates: ready-made maps that a teacher puts in the templates folder
// (TemplatesPath), sorted into groups, for pupils to start from. A group is
// a direct subfolder of the templates folder; a template is a map file
// ("*.mlm") in it, with an optional preview picture of the same name and
// ".bmp" beside it.

// The size of a preview in the "Templates" dialog; a preview of another
// size is scaled to fit it, keeping its shape.
inline constexpr QSize kTemplatePreviewSize{96, 72};

// The groups: the names of the templates folder's subfolders, in the
// listing's order (by name, letter case ignored). None for a missing folder.
QStringList templateGroups(const QString &templatesFolder);
// What the pupil sees of a group: its folder name with the first letter
// turned to upper case.
QString groupDisplayName(const QString &folderName);

// The templates of a folder: the names of its map files ("*.mlm", the
// extension in any letter case), in the listing's order.
QStringList templateFiles(const QString &folder);
// What the pupil sees of a template: its file name without the extension
// (the text before the last ".").
QString templateDisplayName(const QString &fileName);
// The template's preview picture: the file of the same name with ".bmp"
// (in any letter case) in the same folder; empty when there is none.
QString templatePreviewPath(const QString &folder, const QString &fileName);
// The template's map file: the folder, a separator and the file name.
QString templatePath(const QString &folder, const QString &fileName);

// The rack of the "Templates" dialog: four rows over the templates of one
// folder, moved by a scroll bar. The scroll bar is shown only for more
// templates than three; its maximum is the number of templates minus 3 and
// a page step is 3. Row r at scroll position p shows template p + r, or
// nothing when there is no such template.
struct TemplateRack {
    static constexpr int kRows = 4;
    static constexpr int kPageStep = 3;

    static bool scrollBarShown(int templateCount) { return templateCount > 3; }
    static int scrollMaximum(int templateCount) { return templateCount > 3 ? templateCount - 3 : 0; }
    // The number of the template that the row shows; nothing for an empty
    // row.
    static std::optional<int> templateAt(int templateCount, int scrollPosition, int row)
    {
        const int n = scrollPosition + row;
        if (row < 0 || row >= kRows || n < 0 || n >= templateCount)
            return std::nullopt;
        return n;
    }
};

} // namespace storage
