/*
 * Checks the sum CountSelectedFiles takes over the records reached through g_pSetupData, which a
 * scope object points at its own data for one test and resets afterwards.
 */
#include <gtest/gtest.h>

#include "model/SetupData.h"

namespace setup {
namespace {

struct SetupDataScope {
    CSetupData data;
    SetupDataScope() { g_pSetupData = &data; }
    ~SetupDataScope() {
        data.DestroyDatasets();
        g_pSetupData = nullptr;
    }
    CDataset& Add(int files, bool selected) {
        auto* d = new CDataset;
        d->m_nFileCount = files;
        d->m_bSelected = selected;
        data.m_datasets.push_back(d);
        return *d;
    }
};

TEST(CountSelectedFiles, EmptyListCountsNothing) {
    SetupDataScope scope;
    EXPECT_EQ(0, CountSelectedFiles());
}

TEST(CountSelectedFiles, SumsOnlySelectedRecords) {
    SetupDataScope scope;
    // Selected are 5 and 0; counting the unselected 7 too would give 12.
    scope.Add(5, true);
    scope.Add(0, true);
    scope.Add(7, false);
    EXPECT_EQ(5, CountSelectedFiles());
}

}  // namespace
}  // namespace setup
