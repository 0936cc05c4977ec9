#pragma once

#include <QString>

namespace map {

// Who may change what. In a shared map each pupil changes only the ideas
// and links they made (the teacher any, and nobody's are open to all);
// outside one, everybody may change everything.
struct Access {
    bool sharedMode = false;
    // The pupil's name in a shared map; empty when none was given.
    QString userName;
};

} // namespace map
