// The command line in both styles on any input: the first byte chooses the style, the rest
// is a Windows command line (split as the program splits it) or NUL-separated arguments.
// Whatever comes, a command line without problems gives answers that fit together, and
// the stock list reads back as it is written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "run/AnswerRules.h"
#include "run/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool windows = (data[0] & 1) == 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> args;
    if (windows) {
        args = setup::SplitCommandLine(text);
    } else {
        size_t start = 0;
        for (size_t i = 0; i <= text.size(); ++i)
            if (i == text.size() || text[i] == '\0') {
                args.emplace_back(text.substr(start, i - start));
                start = i + 1;
            }
    }
    const setup::SetupOptions options = setup::ParseCommandLine(
        args, windows ? setup::CommandLineStyle::Windows : setup::CommandLineStyle::Gnu);
    if (options.problems.empty()) {
        const setup::SetupAnswers& answers = options.answers;
        FUZZ_CHECK(!(answers.dir && answers.inPlace));
        if (answers.stocks) {
            FUZZ_CHECK(!answers.stocks->empty());
            FUZZ_CHECK(answers.installType == setup::kInstallCustom);
            for (const std::string& name : *answers.stocks) FUZZ_CHECK(!name.empty());
            FUZZ_CHECK(setup::SplitStockList(setup::JoinStockList(*answers.stocks)) == *answers.stocks);
        }
        if (answers.dir) FUZZ_CHECK(answers.dir->find_first_not_of(" \t") != std::string::npos);
    }
    for (const std::string& problem : options.problems) FUZZ_CHECK(!problem.empty());
    return 0;
}
