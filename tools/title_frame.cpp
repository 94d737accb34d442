// tessra-title-frame OUT.idx: the title's first frame as the real start-up
// draws it, caught while it stands on the screen (its 2.5 s delay), written
// as 640x480 colour indexes. The key-driven headless runner never waits for
// a key during the title, so the web page's test takes the title from here.
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/internal.h"
#include "shell/startup.h"

namespace {

using namespace tessra;

class StopAtTitle final : public platform::Backend {
public:
    explicit StopAtTitle(std::string path) : path_(std::move(path)) {}
    bool OpenDisplay(std::string*) override { return true; }
    void CloseDisplay() override {}
    platform::KeyStroke ReadKey() override { throw ProgramEnd{3}; }  // past the title
    bool KeyWaiting() override { return false; }
    void Delay(unsigned ms) override {
        if (ms < 2000) return;
        FILE* f = std::fopen(path_.c_str(), "wb");
        bool ok = f && std::fwrite(FrameBuffer(), 1, kScreenW * kScreenH, f) == kScreenW * kScreenH;
        if (f && std::fclose(f) != 0) ok = false;
        throw ProgramEnd{ok ? 0 : 1};
    }
    void Present() override {}
    void Tone(unsigned) override {}
    void Now(struct time* t, struct date* d) override {  // noon, as the headless runner's clock
        *t = {};
        t->ti_hour = 12;
        d->da_year = 1994;
        d->da_mon = 6;
        d->da_day = 15;
    }

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tessra-title-frame OUT.idx\n");
        return 2;
    }
    platform::Install(new StopAtTitle(argv[1]));
    try {
        Main();
    } catch (const ProgramEnd& end) {
        if (end.status == 1) std::fprintf(stderr, "tessra-title-frame: cannot write %s\n", argv[1]);
        if (end.status == 3) std::fprintf(stderr, "tessra-title-frame: no title came up\n");
        return end.status;
    }
    std::fprintf(stderr, "tessra-title-frame: no title came up\n");
    return 3;
}
