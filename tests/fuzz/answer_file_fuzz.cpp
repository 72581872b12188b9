// The answer file on any bytes: what it reads is written back as an answer file that
// reads the same, and only texts with nothing but [Setup] count as answer files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "run/AnswerFile.h"
#include "run/AnswerRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    setup::IsAnswerFileText(text);
    setup::SetupAnswers answers;
    std::string problem;
    if (!setup::ParseAnswerFile(text, answers, problem)) {
        FUZZ_CHECK(!problem.empty());
        return 0;
    }
    FUZZ_CHECK(!(answers.dir && answers.inPlace));
    if (answers.stocks) FUZZ_CHECK(answers.installType == setup::kInstallCustom);

    const std::string written = setup::FormatAnswerFile(answers);
    FUZZ_CHECK(setup::IsAnswerFileText(written));
    setup::SetupAnswers again;
    std::string problemAgain;
    FUZZ_CHECK(setup::ParseAnswerFile(written, again, problemAgain));
    FUZZ_CHECK(again.dir == answers.dir);
    FUZZ_CHECK(again.inPlace == answers.inPlace);
    FUZZ_CHECK(again.installType.value_or(setup::kInstallComplete) ==
               answers.installType.value_or(setup::kInstallComplete));
    FUZZ_CHECK(again.stocks == answers.stocks);
    return 0;
}
