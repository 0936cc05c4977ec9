#pragma once

namespace view {

// How the pupil closed a question. The page is the lowest part of the
// program that asks anything, so the answer lives here, where the page and
// the program's message windows both reach it.
enum class Answer {
    // Yes, or OK.
    Yes,
    // No, or Cancel.
    No,
    // Closed without either ("Save?" and the key N), or nothing was asked.
    Dismissed,
};

} // namespace view
