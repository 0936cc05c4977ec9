#pragma once

#include <QDateTime>
#include <QString>

namespace settings {

// The error log errors.txt beside the program (or in the pupil's own folder
// when the program folder cannot be written), and the memory of the report
// just before, so that a failure repeated at every poll is reported once.
class ErrorLog
{
public:
    explicit ErrorLog(QString path) : m_path(std::move(path)) {}

    // False when the report equals the one just before it; otherwise it
    // becomes the one to compare the next report with.
    bool isNewReport(const QString &procedure, const QString &description);

    // Appends one line to the log; a log that cannot be written is ignored.
    void append(const QString &procedure, const QString &description,
                const QDateTime &when = QDateTime::currentDateTime()) const;

    static QString logLine(const QString &procedure, const QString &description, const QDateTime &when);

    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

private:
    QString m_path;
    QString m_lastProcedure;
    QString m_lastDescription;
};

QString errorLogPath(const QString &programFolder);

} // namespace settings
