// The piece strip under the board with the key legend.
#pragma once

namespace tessra {

void ShowMen();

}  // namespace tessra
