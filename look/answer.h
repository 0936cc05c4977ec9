#pragma once

namespace look {

// How the pupil closed a question. The dialog frame is the lowest part of
// the programs that asks anything, so the answer lives beside it, where the
// page, mindloom's message windows and mapfold's end dialogs all reach it.
enum class Answer {
    // Yes, or OK.
    Yes,
    // No, or Cancel.
    No,
    // Closed without either ("Save?" and the key N), or nothing was asked.
    Dismissed,
};

} // namespace look
