// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/animation.h"

namespace tessra {

namespace {
// Counts the AnimationScope objects alive, so nested scopes act as one animation and a skip lasts
// until the outermost one ends.
int depth = 0;
bool skipped = false;
}  // namespace

AnimationScope::AnimationScope() { ++depth; }

AnimationScope::~AnimationScope() {
    if (--depth == 0) skipped = false;
}

bool InAnimation() { return depth > 0; }

void SkipAnimation() {
    if (depth > 0) skipped = true;
}

bool AnimationSkipped() { return skipped; }

}  // namespace tessra
