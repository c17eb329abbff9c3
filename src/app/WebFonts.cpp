#include "WebFonts.h"

#include <fontconfig/fontconfig.h>

namespace WebFonts {

bool leaveOut()
{
    // The system configuration, plus a rule that rejects web font files by name.
    FcConfig *config = FcInitLoadConfig();
    if (!config)
        return false;
    static constexpr char rule[] = "<fontconfig><selectfont><rejectfont>"
                                   "<glob>*.woff</glob><glob>*.woff2</glob>"
                                   "</rejectfont></selectfont></fontconfig>";
    const bool done = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(rule), FcTrue)
        && FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    FcConfigDestroy(config); // the current configuration holds its own reference
    return done;
}

} // namespace WebFonts
