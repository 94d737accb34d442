// SPDX-License-Identifier: GPL-3.0-or-later
// A display server that refuses the game: the display libraries write the
// server's words on standard error; they must land in the game's own
// "Graphics error" instead, with nothing before it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "support/child.h"

namespace tessra {
namespace {

// Answers every X connection with a refusal, on an abstract socket (no file).
class RefusingServer {
public:
    // Listens under the name an X client looks up for this display number. ok_ stays false if any
    // step fails, for instance when the name is already taken, and then no thread starts.
    explicit RefusingServer(int display) {
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(display);
        // The zero byte left at the front of sun_path marks the name as abstract.
        std::memcpy(a.sun_path + 1, name.data(), name.size());
        // Every counted byte belongs to an abstract name, so the length must stop at its last
        // character; the full struct size would bind a different name.
        const socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        ok_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&a), len) == 0 && listen(fd_, 4) == 0;
        if (ok_) thread_ = std::thread([this] { Serve(); });
    }
    ~RefusingServer() {
        stop_ = true;
        // Wakes the thread out of accept, which would otherwise block the join for good. The
        // descriptor is closed only after the join, while nobody uses it any more.
        shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        close(fd_);
    }
    bool ok() const { return ok_; }
    int connections() const { return connections_; }

private:
    void Serve() {
        while (!stop_) {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            ++connections_;
            unsigned char req[12];
            // A client that sends less than the 12-byte head of its request gets no reply, only
            // the close.
            if (read(c, req, sizeof req) == static_cast<ssize_t>(sizeof req)) {
                const std::string why = "Go away, said the display\n";
                // The client's first byte names its byte order, and the 16-bit fields of the reply
                // must follow it.
                const bool little = req[0] == 'l';
                // The length is given in 4-byte units, rounded up: 26 characters make 7 units, so
                // the reply is 8 + 28 bytes and ends in two zeros.
                const unsigned words = static_cast<unsigned>((why.size() + 3) / 4);
                unsigned char reply[8] = {0, static_cast<unsigned char>(why.size())};
                auto put16 = [little](unsigned char* p, unsigned v) {
                    p[little ? 0 : 1] = static_cast<unsigned char>(v);
                    p[little ? 1 : 0] = static_cast<unsigned char>(v >> 8);
                };
                put16(reply + 2, 11);
                put16(reply + 6, words);
                std::string out(reinterpret_cast<char*>(reply), 8);
                out += why;
                out.resize(8 + 4 * words, '\0');
                (void)!write(c, out.data(), out.size());
            }
            close(c);
        }
    }
    int fd_ = -1;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

TEST(WindowBuild, ARefusedDisplayIsAGraphicsErrorWithTheServersWords) {
    // Gives 700 to 899, so test processes running side by side seldom want the same display.
    const int display = 700 + getpid() % 200;
    RefusingServer server(display);
    ASSERT_TRUE(server.ok()) << std::strerror(errno);
    testing::ChildOptions o;
    // Leaves the child no Wayland session to turn to and no authority file named by the
    // environment.
    o.unset = {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "XAUTHORITY"};
    o.set = {{"DISPLAY", ":" + std::to_string(display)}, {"SDL_VIDEODRIVER", "x11"}};
    o.dir = testing::FreshFolder("refused");
    // Under the sanitizers: libdbus, which SDL's X11 driver starts, keeps a
    // buffer to the end; that is not the game's.
    std::ofstream(o.dir + "/lsan.supp") << "leak:libdbus-1.so\n";
    // Needs o.dir, so it comes after the folder is made. The list of matched suppressions is
    // switched off because it would land on standard error, which must stay empty.
    o.set.push_back({"LSAN_OPTIONS", "suppressions=" + o.dir + "/lsan.supp:print_suppressions=0"});
    const testing::ChildResult r = testing::RunChild(TESSRA_BIN, o);
    EXPECT_GE(server.connections(), 1) << "the game never asked the server";
    EXPECT_EQ(r.status, 1);
    // rfind from position 0 matches at the very start only, so output before the message fails
    // here.
    EXPECT_EQ(r.out.rfind("Graphics error: \n ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Go away, said the display"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace tessra
