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
    virtual void reportError(const QString &procedure, const QString &description) = 0;
    // The generator behind idea and link names, seeded at start-up.
    virtual QRandomGenerator &random() = 0;
};

} // namespace map
