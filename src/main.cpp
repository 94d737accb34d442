// The game in a window.
#include "platform/backend.h"
#include "shell/startup.h"

int main() {
    tessra::UseSdlBackend();
    try {
        return tessra::Main();
    } catch (const tessra::ProgramEnd& end) {
        return end.status;
    }
}
