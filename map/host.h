#pragma once

#include <QString>

class QRandomGenerator;

namespace settings {
struct Settings;
}

namespace map {

struct ProgramState;

// What the map needs from the running copy of the program that owns it.
class Host
{
public:
    virtual ~Host() = default;

    virtual const settings::Settings &settings() const = 0;
    // The default line colour panel changes the settings record.
    virtual settings::Settings &settings() = 0;
    virtual ProgramState &state() = 0;
    virtual const ProgramState &state() const = 0;
    // The Yes/No question box: "Yes" or "No".
    virtual QString askYesNo(const QString &question) = 0;
    virtual void reportError(const QString &procedure, const QString &description) = 0;
    // The generator behind idea and link names, seeded at start-up.
    virtual QRandomGenerator &random() = 0;
    // Writes the record of an idea or a link slot now.
    virtual void saveIdeaData(int slot) = 0;
    virtual void saveLineData(int slot) = 0;
    // Rebuilds the map from its records when enough deletions have gathered.
    virtual void tidyIfDue() = 0;
    // An idea's picture or sound goes with the idea. The program keeps it
    // while the deletion can still be undone.
    virtual bool discardIdeaFile(const QString &path);
    // A record of the working folder is about to be written or deleted by
    // this copy (never by reading another pupil's change).
    virtual void recordAboutToChange(const QString &name) { Q_UNUSED(name); }
    // A pupil's gesture (a press to its release, a key, a button) begins or
    // ends: the records this copy writes or deletes in between are one step
    // that can be undone. Steps may nest; the outermost counts.
    virtual void beginStep() {}
    virtual void endStep() {}
    // The change poll waits while the pupil holds a button on the page, and
    // runs again (if wanted) when it is let go.
    virtual void holdPoll() {}
    virtual void followPoll() {}
    // Ctrl+Z and Ctrl+Y: the pupil's last step taken back, or done again.
    virtual void undo() {}
    virtual void redo() {}
};

// One step for as long as it lives.
class StepScope
{
public:
    explicit StepScope(Host &host) : m_host(host) { m_host.beginStep(); }
    ~StepScope() { m_host.endStep(); }
    StepScope(const StepScope &) = delete;
    StepScope &operator=(const StepScope &) = delete;

private:
    Host &m_host;
};

} // namespace map
