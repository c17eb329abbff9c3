#pragma once

namespace WebFonts {

// Leaves web font files (WOFF, WOFF2) out of fontconfig's font list. Such a file is
// decompressed each time a face is opened from it, which costs several milliseconds per
// start for the Material Icons font; Debian installs that font as TrueType as well, which
// opens at once. Call it before the toolkit reads the font list; it may run on any thread.
// Returns false when fontconfig could not take the configuration (the fonts stay as they were).
bool leaveOut();

} // namespace WebFonts
