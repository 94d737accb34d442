// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/state.h"

#include "games/games.h"
#include "games/opponent.h"
#include "games/survival.h"
#include "manual/holes.h"
#include "manual/manual.h"
#include "manual/removal.h"
#include "model/grid.h"
#include "model/settings.h"
#include "paint/paint.h"
#include "shell/mainloop.h"
#include "shell/startup.h"
#include "solutions/browser.h"
#include "solutions/solfile.h"
#include "solver/islands.h"
#include "solver/placement.h"
#include "solver/search.h"
#include "text/help.h"

namespace tessra {

// Calls the modules' own resets one after another and holds no start values itself, so a module
// that gains a reset function takes part only once it is added here.
void ResetProgramState() {
    ResetGridState();
    ResetPaintState();
    ResetPlacementState();
    ResetSettings();
    ResetHelpState();
    // With solMax at 0 ReadRecord turns every record away until ReadPage has counted the file
    // again.
    ResetBrowserState();
    ResetSolFileState();
    ResetMainLoopState();
    // midx goes back to 319, which is 639 / 2, until StartGraphics works it out from getmaxx.
    ResetStartupState();
    ResetIslandState();
    ResetSearchState();
    ResetRemovalState();
    ResetManualState();
    ResetHoleState();
    ResetGamesState();
    ResetOpponentState();
    ResetSurvivalState();
}

}  // namespace tessra
