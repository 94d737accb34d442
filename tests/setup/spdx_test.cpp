// SPDX-License-Identifier: GPL-3.0-or-later
// tools/spdx.sh on a scratch tree of every kind of file: each source file
// gets the licence line in its own comment form, under a line that must stay
// first; nothing else is touched; a second run changes nothing; --check
// names exactly the files that lack it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "setup/shell_run.h"

namespace tessra {
namespace {

namespace fs = std::filesystem;

const std::string kId = "SPDX-License-Identifier: GPL-3.0-or-later";

std::string Read(const fs::path& p) {
    // Binary on both sides, so that the comparison is byte for byte, line ends and zero bytes
    // included.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // Empty text still creates the file, which the src/empty.h row needs.
    std::ofstream(p, std::ios::binary) << text;
}

std::pair<int, std::string> Spdx(const fs::path& root, const std::string& flags) {
    // The flags go in unquoted, so "" disappears from the command instead of arriving as an empty
    // argument. Error output is merged in, so a complaint shows up in the checks on the text.
    const std::string cmd = "bash '" + (fs::path(TESSRA_SOURCE_DIR) / "tools/spdx.sh").string() + "' " + flags +
                            " '" + root.string() + "' 2>&1";
    return testing::RunShell(cmd);
}

TEST(SpdxScript, EachSourceFileGetsTheLineInItsOwnForm) {
    // A first line such as #!, <!doctype or <?xml stays first and the licence goes second. Some
    // rows are known by a #! line and not by an extension, such as .ci/run; tests/data/walk has
    // neither and is left alone. The text "var a;" without a final newline gains one.
    const struct {
        const char* path;
        const char* before;
        const char* after;  // nullptr: not a source file, left alone
    } cases[] = {
        {"src/a.cpp", "#include <x>\n", "// SPDX-License-Identifier: GPL-3.0-or-later\n#include <x>\n"},
        {"src/a.h", "#pragma once\n", "// SPDX-License-Identifier: GPL-3.0-or-later\n#pragma once\n"},
        {"src/empty.h", "", "// SPDX-License-Identifier: GPL-3.0-or-later\n"},
        {"web/a.mjs", "import x;\n", "// SPDX-License-Identifier: GPL-3.0-or-later\nimport x;\n"},
        {"web/a.js", "var a;", "// SPDX-License-Identifier: GPL-3.0-or-later\nvar a;\n"},
        {"run.sh", "#!/bin/sh\necho\n", "#!/bin/sh\n# SPDX-License-Identifier: GPL-3.0-or-later\necho\n"},
        {"lib.sh", "f() { :; }\n", "# SPDX-License-Identifier: GPL-3.0-or-later\nf() { :; }\n"},
        {"CMakeLists.txt", "project(x)\n", "# SPDX-License-Identifier: GPL-3.0-or-later\nproject(x)\n"},
        {"sub/CMakeLists.txt", "add()\n", "# SPDX-License-Identifier: GPL-3.0-or-later\nadd()\n"},
        {"p/x.cmake", "set(a)\n", "# SPDX-License-Identifier: GPL-3.0-or-later\nset(a)\n"},
        {"t/gen.py", "#!/usr/bin/env python3\nprint()\n",
         "#!/usr/bin/env python3\n# SPDX-License-Identifier: GPL-3.0-or-later\nprint()\n"},
        {"debian/rules", "#!/usr/bin/make -f\n%:\n", "#!/usr/bin/make -f\n# SPDX-License-Identifier: GPL-3.0-or-later\n%:\n"},
        {".ci/run", "#!/usr/bin/env bash\nexec x\n", "#!/usr/bin/env bash\n# SPDX-License-Identifier: GPL-3.0-or-later\nexec x\n"},
        {"web/index.html", "<!doctype html>\n<html>\n",
         "<!doctype html>\n<!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n<html>\n"},
        {"web/icon.svg", "<svg/>\n", "<!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n<svg/>\n"},
        {"p/m.xml.in", "<?xml version=\"1.0\"?>\n<c/>\n",
         "<?xml version=\"1.0\"?>\n<!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n<c/>\n"},
        {"p/t.6.in", ".TH T 6\n", ".\\\" SPDX-License-Identifier: GPL-3.0-or-later\n.TH T 6\n"},
        {"p/t.desktop.in", "[Desktop Entry]\n", "# SPDX-License-Identifier: GPL-3.0-or-later\n[Desktop Entry]\n"},
        // Already there, in the first lines: untouched.
        {"src/has.cpp", "// The header.\n// SPDX-License-Identifier: GPL-3.0-or-later\nint a;\n",
         "// The header.\n// SPDX-License-Identifier: GPL-3.0-or-later\nint a;\n"},
        // Not source.
        {"README.md", "# Tessra\n", nullptr},
        {"web/package.json", "{}\n", nullptr},
        {"debian/control", "Source: x\n", nullptr},
        {"tests/data/walk", "Right Right\n", nullptr},
    };
    const fs::path root = fs::temp_directory_path() / ("tessra-spdx-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const auto& k : cases) Write(root / k.path, k.before);
    // The length is given because the text holds a zero byte; built from the bare literal, the
    // string would end after its first byte. The "#!" inside isn't at the start, so it must not
    // make the file a script.
    Write(root / "data/6X10.SOL", std::string("\x01\x00#!x", 5));
    Write(root / "build/x.cpp", "int a;\n");  // a build folder is no source
    // An unusual mode, 0700, so that a rewrite which replaced the file with a default one would be
    // noticed at the end.
    fs::permissions(root / "run.sh", fs::perms::owner_all);

    // --check names the files that lack it, and fails.
    auto [status, out] = Spdx(root, "--check");
    EXPECT_EQ(status, 1) << out;
    for (const auto& k : cases) {
        // The null test has to come first, since a string can't be compared with a null pointer.
        // src/has.cpp has equal texts, so it must not be listed.
        const bool lacks = k.after && std::string(k.before) != k.after;
        // The newline after the path ties the match to the end of an output line.
        EXPECT_EQ(out.find(std::string(k.path) + "\n") != std::string::npos, lacks) << k.path << "\n" << out;
    }
    // The file under build/ has no licence line either, so only skipping the folder keeps it out
    // of the list.
    EXPECT_EQ(out.find("build/"), std::string::npos) << out;

    std::tie(status, out) = Spdx(root, "");
    // Stops here on failure, as the comparisons below would all fail for the same reason.
    ASSERT_EQ(status, 0) << out;
    for (const auto& k : cases) {
        // Rows without an "after" are compared with what was written at the start.
        EXPECT_EQ(Read(root / k.path), k.after ? k.after : k.before) << k.path;
    }
    EXPECT_EQ(Read(root / "data/6X10.SOL"), std::string("\x01\x00#!x", 5));
    EXPECT_EQ(Read(root / "build/x.cpp"), "int a;\n");
    EXPECT_EQ(fs::status(root / "run.sh").permissions() & fs::perms::all, fs::perms::owner_all);

    // Once is enough: a second run changes nothing, and the check passes.
    std::tie(status, out) = Spdx(root, "");
    EXPECT_EQ(status, 0) << out;
    for (const auto& k : cases) {
        if (k.after) {
            EXPECT_EQ(Read(root / k.path), k.after) << k.path << ": changed by the second run";
        }
    }
    std::tie(status, out) = Spdx(root, "--check");
    EXPECT_EQ(status, 0) << out;
    // A check that passes is silent; merged error output would show here too.
    EXPECT_EQ(out, "");
    fs::remove_all(root);
}

}  // namespace
}  // namespace tessra
