#include <gtest/gtest.h>

#include <regex>

#include "support/process.h"
#include "support/programs.h"
#include "support/test_support.h"

// zarnctl on a computer set to German or Turkish prints, takes and writes numbers exactly as on
// one set to English: files written on one computer read on every other.
namespace zarn::test {
namespace {

// The clock's stamps are the only thing two runs may differ in.
std::string without_time_stamps(const std::string& text) {
    // The log's hours run 1 to 12 without a leading zero ("1:58:09PM").
    static const std::regex stamp(R"(\d\d-\d\d-\d{4}( \d?\d:\d\d:\d\d(AM|PM)?)?|\d?\d:\d\d:\d\d(AM|PM)?)");
    return std::regex_replace(text, stamp, "<time>");
}

// One run of a sequence of commands against the built-in simulated controller, in one locale,
// in a data folder of its own; what each printed and the files it wrote.
struct LocaleRun {
    std::vector<RunResult> results;
    std::string csv, settings;
};

LocaleRun run_in(const std::string& locale, const TempDir& dir) {
    const std::filesystem::path folder = dir / locale;
    std::filesystem::create_directories(folder);
    const std::vector<std::string> env = {"LC_ALL=" + locale, "LANG=" + locale,
                                          "XDG_DATA_HOME=" + (folder / "data").string()};
    // The controller's commands run on a small variable set, so that each connects in a second.
    const std::filesystem::path home = dir / "home";
    if (!std::filesystem::exists(home)) {
        make_small_program_folder(home);
    }
    const std::string csv = (folder / "log.csv").string();
    const std::string settings = (folder / "backup.pmp").string();
    const std::vector<std::vector<std::string>> commands = {
        {"convert", "141", "--eng", "328.5"},
        {"convert", "141", "2427"},
        {"convert", "34", "--eng", "4061.5", "--units", "1"},
        {"--sim", "--home", home.string(), "monitor", "--count", "3", "--csv", csv},
        {"--sim", "--home", home.string(), "save-settings", settings, "--desc", "bench 4"},
        {"--sim", "--home", home.string(), "--access", "2", "send-settings", settings},
        {"--sim", "--home", home.string(), "get", "141", "41", "2"},
    };
    LocaleRun run;
    for (std::vector<std::string> args : commands) {
        args.insert(args.begin(), zarnctl());
        run.results.push_back(run_program(args, env, 120));
    }
    run.csv = read_file(csv);
    run.settings = read_file(settings);
    return run;
}

TEST(ZarnctlInEveryLocale, PrintsTakesAndWritesNumbersAsInEnglish) {
    TempDir dir;
    const LocaleRun english = run_in("C.UTF-8", dir);
    ASSERT_EQ(english.results[0].out, "2427\n");
    ASSERT_NE(english.csv.find("\n ,Displacement Feedback,"), std::string::npos) << english.csv;
    for (const char* locale : {"de_DE.UTF-8", "tr_TR.UTF-8"}) {
        SCOPED_TRACE(locale);
        const LocaleRun other = run_in(locale, dir);
        ASSERT_EQ(other.results.size(), english.results.size());
        for (size_t i = 0; i < other.results.size(); ++i) {
            EXPECT_EQ(other.results[i].status, 0) << i << ": " << other.results[i].err;
            EXPECT_EQ(without_time_stamps(other.results[i].out), without_time_stamps(english.results[i].out))
                << i;
        }
        EXPECT_EQ(without_time_stamps(other.csv), without_time_stamps(english.csv));
        EXPECT_EQ(other.settings, english.settings);
    }
}

TEST(ZarnctlInEveryLocale, ANumberWrittenWithACommaIsRefusedWithTheReason) {
    RunResult r = run_program({zarnctl(), "convert", "141", "--eng", "328,5"}, {"LC_ALL=de_DE.UTF-8"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Value 328,5: write numbers with a point as the decimal separator"),
              std::string::npos)
        << r.err;
}

}  // namespace
}  // namespace zarn::test
