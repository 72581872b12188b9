#pragma once
// How many files the size scan and the copy keep in flight: the number the command line
// gives, or one chosen by what reading the medium costs (1 where each file costs seeks, 8
// on a share, 4 on a local disk without seeks). Chosen once per run.
namespace setup {

class CSetupData;

inline constexpr int kThreadsSeeking = 1;
inline constexpr int kThreadsNetwork = 8;
inline constexpr int kThreadsLocal = 4;

// The number, chosen on the first call; data.m_strCopyThreadsReason says why.
int CopyThreads(CSetupData& data);

}  // namespace setup
