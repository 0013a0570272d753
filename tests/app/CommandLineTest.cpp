// The program's command line: help, version, exit codes of the headless run.
#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

struct Output {
    int code;
    std::string text;
};

/// Runs the program with `arguments`, collecting standard output (and error when asked).
Output runProgram(const std::string& arguments, bool withStderr = false) {
    const std::string command = std::string(STUNTCAR_BINARY) + " " + arguments +
                                (withStderr ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(command.c_str(), "r");
    Output out{-1, ""};
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out.text += buffer.data();
    const int status = pclose(pipe);
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string writeScript(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

TEST(CommandLine, HelpAndVersion) {
    const Output help = runProgram("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_THAT(help.text, ::testing::HasSubstr("--headless"));
    EXPECT_THAT(help.text, ::testing::HasSubstr("--script"));
    const Output version = runProgram("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_THAT(version.text, ::testing::StartsWith("stuntcar "));
}

TEST(CommandLine, HeadlessRunExitCodes) {
    const std::string good = writeScript("good.json", R"({"steps": [{"frames": 2}]})");
    const Output ok = runProgram("--headless --script " + good);
    EXPECT_EQ(ok.code, 0);
    EXPECT_THAT(ok.text, ::testing::HasSubstr(R"("scene": "startup", "index": 0)"));

    const std::string timeout =
        writeScript("timeout.json", R"({"steps": [{"until_log": "x", "timeout": 0.1}]})");
    EXPECT_EQ(runProgram("--headless --script " + timeout).code, 1);

    const std::string bad = writeScript("bad.json", R"({"steps": [{"fly": true}]})");
    EXPECT_EQ(runProgram("--headless --script " + bad).code, 2);
    EXPECT_EQ(runProgram("--headless --no-such-flag").code, 2);
}

TEST(CommandLine, WithoutAWindowItSaysSoAndRunsHeadless) {
    const Output out = runProgram("", true);
    EXPECT_EQ(out.code, 0);
    EXPECT_THAT(out.text, ::testing::HasSubstr("running headless"));
    EXPECT_THAT(out.text, ::testing::HasSubstr(R"("state": )"));
}

}  // namespace
