#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/Pages.h"
#include "support/WizardFixture.h"
#include "res/ResourceIds.h"

namespace setup::testing {
namespace {

using headless::HeadlessDialogWindow;
using Call = test::FakeFileSystem::Call;
using Strings = std::vector<std::string>;

const char kDatabaseFailedMessage[] = "Schwerwiegender Fehler beim Kopieren!\nVorgang wird abgebrochen\n";
const char kRegistryFailedStart[] = "Die folgenden Datenbestände konnten nicht registriert werden:";
const char kJournalFailedStart[] = "Die Dateiliste \"";

// What a case sets up before the wizard runs, and what the user is shown.
struct Case {
    const char* name;
    bool inPlace;
    std::function<void(class OneRun&)> arrange;
    bool reachesFinish;
    // The start of each message, in order.
    Strings messages;
};

// One run of the plain wizard on a drive C: and a registry of its own. The wizard holds the
// machine-wide lock from its first change to its last one, and nothing waits for the user
// while it holds it: no page and no message after the changes. Every call that changes the
// disk is watched, and so is every message and every page the user is asked to act on.
class OneRun : public WizardFixture {
public:
    void TestBody() override {}

    void Go(const Case& c) {
        c.arrange(*this);
        Watch();
        const auto next = [](HeadlessDialogWindow& p) { p.Click(IDC_NEXT); };
        Step(kWelcome, next);
        Step(kTargetPath, [&c](HeadlessDialogWindow& p) {
            if (c.inPlace) p.Click(IDC_REGISTER_IN_PLACE);
            p.Click(IDC_NEXT);
        });
        Step(kInstallType, next);
        if (c.reachesFinish) Step(kFinish, next);
        RunSetup();
        EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        // The run did take the lock for its changes (or the registry's wait box).
        EXPECT_GT(changesUnderLock, 0);
        ASSERT_EQ(c.messages.size(), ui.Messages().size()) << ::testing::PrintToString(ui.Messages());
        for (size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(0u, ui.Messages()[i].rfind(c.messages[i], 0)) << ui.Messages()[i];
        EXPECT_FALSE(LockHeldHere()) << "the lock outlived the wizard";
    }

    void BreakRegistry() { std::ofstream(RegistryPath(), std::ios::binary) << "kein Registry-Text\r\n"; }
    test::FakeFileSystem& Files() { return Fs(); }
    bool cancelCopy = false;

private:
    // Whether this run holds the lock now: another try to take it fails at once.
    bool LockHeldHere() {
        std::string refusal;
        return Fs().LockStocks(0, refusal) == nullptr;
    }

    void Watch() {
        Fs().failIf = [this](Call call, const std::string& path) {
            switch (call) {
                case Call::kMakeDirectory:
                case Call::kCopy:
                case Call::kResetAttributes:
                case Call::kDelete:
                case Call::kRename:
                case Call::kRemoveDirectory:
                case Call::kReplace:
                case Call::kAppend:
                    if (LockHeldHere()) ++changesUnderLock;
                    else faults.push_back("a change without the lock: " + path);
                    break;
                default: break;
            }
            return false;
        };
        ui.onMessage = [this](const std::string& text) {
            if (LockHeldHere()) faults.push_back("a message waits with the lock held: " + text);
        };
        // The registry's wait box closes itself; it writes the keys, under the lock.
        ui.onPump = [this](HeadlessDialogWindow* page) {
            if (page && page->Caption() == std::string(kWaitBox)) {
                if (LockHeldHere()) ++changesUnderLock;
                else faults.push_back("the registry is written without the lock");
            }
            if (page && page->Caption() == std::string(kCopy) && cancelCopy) page->Click(IDCANCEL);
        };
    }

    // A step for a page that waits for the user: the lock must be free there.
    void Step(const char* caption, std::function<void(HeadlessDialogWindow&)> action) {
        ui.On(caption, [this, caption, action](HeadlessDialogWindow& p) {
            if (LockHeldHere()) faults.push_back(std::string("the page waits with the lock held: ") + caption);
            action(p);
        });
    }

    std::vector<std::string> faults;
    int changesUnderLock = 0;
};

TEST(LockAroundTheChanges, NoPageOrMessageWaitsWithTheLockAndEveryChangeHoldsIt) {
    const Case cases[] = {
        {"a complete installation", false, [](OneRun&) {}, true, {}},
        {"a registry that cannot be written", false, [](OneRun& r) { r.BreakRegistry(); }, true,
         {kRegistryFailedStart}},
        {"a database file that cannot be copied", false,
         [](OneRun& r) { r.Files().Fail(Call::kCopy, "D:\\Dorv\\Dorv_cbp.mdw"); }, false,
         {kDatabaseFailedMessage, kCancelledMessage}},
        {"a journal that cannot be written", false, [](OneRun& r) { r.Files().FailEvery(Call::kAppend); }, false,
         {kJournalFailedStart, kCancelledMessage}},
        {"a copy cancelled by the user", false, [](OneRun& r) { r.cancelCopy = true; }, false,
         {kCopyAbortedMessage, kCancelledMessage}},
        {"stocks registered where they lie", true, [](OneRun&) {}, true, {}},
        {"stocks registered where they lie, the registry not writable", true, [](OneRun& r) { r.BreakRegistry(); },
         true, {kRegistryFailedStart}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneRun run;
        run.Go(c);
    }
}

}  // namespace
}  // namespace setup::testing
