/*
 * Remembers the last reported procedure and description so repeats can be dropped, and formats and
 * appends one timestamped line per report.
 */
#include "settings/errorlog.h"

#include "common/paths.h"
#include "common/textfile.h"

#include <QLocale>

namespace settings {

bool ErrorLog::isNewReport(const QString &procedure, const QString &description)
{
    // Only the report just before is compared, so the reports A, B, A count as three new reports.
    if (procedure == m_lastProcedure && description == m_lastDescription)
        return false;
    m_lastProcedure = procedure;
    m_lastDescription = description;
    return true;
}

void ErrorLog::append(const QString &procedure, const QString &description, const QDateTime &when) const
{
    common::appendTextLine(m_path, logLine(procedure, description, when));
}

QString ErrorLog::logLine(const QString &procedure, const QString &description, const QDateTime &when)
{
    // The general date: the short date and the long time, without the time
    // zone that Qt's long time format adds.
    const QLocale locale = QLocale::system();
    // Removing every "t" drops the time-zone field from the locale's long time format, and
    // trimming removes the space it leaves. The line reads "date time: Error in procedure: P - D".
    const QString timeFormat = locale.timeFormat(QLocale::LongFormat).remove(u't').trimmed();
    return locale.toString(when.date(), QLocale::ShortFormat) + u' ' + locale.toString(when.time(), timeFormat)
           + QStringLiteral(": Error in procedure: ") + procedure + QStringLiteral(" - ") + description;
}

QString errorLogPath(const QString &programFolder)
{
    return common::joinPath(programFolder, QStringLiteral("errors.txt"));
}

} // namespace settings
