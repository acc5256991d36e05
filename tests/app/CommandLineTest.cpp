/*
 * Checks parseCommandLine against a table of argument lists. For each row it sets or clears
 * POSIXLY_CORRECT and builds an argv headed by the program name. It then parses that argv and
 * compares the chosen kind and console flag with the row. It also compares the arguments from
 * firstArgument to the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace orvanta::kestrane::gui::tests {
namespace {

using app::_::parseCommandLine;

// One row of the table: the arguments after the program name, whether POSIXLY_CORRECT is set, and
// the kind, console flag and remaining arguments the parse must yield.
struct CommandLineCase {
    std::vector<std::string> arguments;  // without the program name
    bool posixlyCorrect;
    std::string kind;
    bool console;
    std::vector<std::string> left;  // what the user interface receives
};

// The rows expect "wx" when no -t takes effect and the last -t value to win. A trailing -t without
// a value is expected to be ignored. Without POSIXLY_CORRECT, options found after non-options
// still count; with it, scanning stops at the first non-option.
const std::vector<CommandLineCase> cases = {
    {{}, false, "wx", false, {}},
    {{"-c", "image.hex"}, false, "wx", true, {"image.hex"}},
    {{"image.hex", "-c"}, false, "wx", true, {"image.hex"}},
    {{"a", "-c", "b", "-t", "gtk", "c"}, false, "gtk", true, {"a", "b", "c"}},
    {{"--", "-c", "x"}, false, "wx", false, {"-c", "x"}},
    {{"-c", "--", "-t", "k"}, false, "wx", true, {"-t", "k"}},
    {{"-t", "one", "-t", "two"}, false, "two", false, {}},
    {{"-tattached"}, false, "attached", false, {}},
    {{"-ct", "k"}, false, "k", true, {}},
    {{"-t"}, false, "wx", false, {}},
    {{"-t", "one", "-t"}, false, "one", false, {}},
    {{"-x", "-q", "-c"}, false, "wx", true, {}},
    {{"-x", "file", "--long"}, false, "wx", false, {"file"}},
    {{"file", "-c"}, true, "wx", false, {"file", "-c"}},
    {{"-c", "file", "-t", "k"}, true, "wx", true, {"file", "-t", "k"}},
    {{"-t", "k", "--", "-c"}, true, "k", false, {"-c"}},
};

TEST(CommandLine, OptionsTable) {
    for (const CommandLineCase& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) shown += " " + a;
        SCOPED_TRACE("kestrane" + shown + (c.posixlyCorrect ? " (POSIXLY_CORRECT)" : ""));
        // Set or cleared before every parse, because the rows marked true expect option scanning
        // to stop at the first non-option.
        if (c.posixlyCorrect)
            ::setenv("POSIXLY_CORRECT", "1", 1);
        else
            ::unsetenv("POSIXLY_CORRECT");

        // The strings own the characters so that argv can hold writable pointers. The remaining
        // arguments are read back from argv, not from storage, because the expected lists show the
        // parse reordering argv.
        std::vector<std::string> storage = {"kestrane"};
        storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& s : storage) argv.push_back(s.data());
        // argv ends with a null pointer as main's does; argc counts only the real entries.
        argv.push_back(nullptr);
        const int argc = static_cast<int>(storage.size());

        const auto line = parseCommandLine(argc, argv.data());
        EXPECT_EQ(line.kind, c.kind);
        EXPECT_EQ(line.console, c.console);
        std::vector<std::string> left;
        for (int i = line.firstArgument; i < argc; ++i) left.push_back(argv[static_cast<std::size_t>(i)]);
        EXPECT_EQ(left, c.left);
    }
    ::unsetenv("POSIXLY_CORRECT");
}

}  // namespace
}  // namespace orvanta::kestrane::gui::tests
