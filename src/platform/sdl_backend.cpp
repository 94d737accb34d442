// Placeholder until the SDL back end is written.
#include "platform/backend.h"
namespace tessra {
void UseSdlBackend() {}
}  // namespace tessra
