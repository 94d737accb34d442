// SPDX-License-Identifier: GPL-3.0-or-later
// The title and the exit animation say so while they play, so a page can
// offer a player who asks for less motion to skip them. The mark changes
// nothing the game does; skipping only ends the animation's waits at once.
#pragma once

namespace tessra {

// Marks an animation for as long as it lives.
class AnimationScope {
public:
    AnimationScope();
    ~AnimationScope();
    AnimationScope(const AnimationScope&) = delete;
    AnimationScope& operator=(const AnimationScope&) = delete;
};

bool InAnimation();
// The rest of the animation under way goes without waits; no effect between animations.
void SkipAnimation();
bool AnimationSkipped();

}  // namespace tessra
