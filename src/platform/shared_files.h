// SPDX-License-Identifier: GPL-3.0-or-later
// The game's files may be shared with other copies of the game running at
// the same time: a second window on the desktop, a second tab of the page.
#pragma once

namespace tessra {

// Waits until no other copy is changing the file `name`, then keeps it so
// until LetGoFile: exclusive while this copy changes the file, shared while
// it only reads. What is read under a hold is the file as it is now, and
// what was written is the others' to read once the hold ends. `fd` is the
// file opened by that name, -1 if it is not open (yet). Holds do not nest;
// hold only for a look or a write, never while a player thinks.
void HoldFile(const char* name, int fd, bool exclusive);
void LetGoFile(const char* name, int fd);

}  // namespace tessra
