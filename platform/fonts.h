#pragma once

namespace platform {

// Maps the classic font names that maps and settings use onto the free
// fonts with the same metrics, so layouts never depend on fontconfig's guess.
void installFontSubstitutions();

} // namespace platform
