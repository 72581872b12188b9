#include "model/CopyThreads.h"

#include "model/SetupData.h"
#include "platform/Platform.h"

namespace setup {

namespace {

// The number of threads chosen for the run, with the reason the log gives for it.
int Choose(CSetupData& data, int threads, const char* reason) {
    data.m_nCopyThreads = threads;
    data.m_strCopyThreadsReason = reason;
    return threads;
}

}  // namespace

int CopyThreads(CSetupData& data) {
    if (data.m_nCopyThreads > 0) return data.m_nCopyThreads;
    if (const auto given = data.m_copySettings.threads) {
        const int threads = *given < kMinCopyThreads ? kMinCopyThreads : *given > kMaxCopyThreads ? kMaxCopyThreads : *given;
        return Choose(data, threads, "vom Aufruf vorgegeben");
    }
    switch (Sys().queries->SourceKindOf(data.m_strSourceDir)) {
        case SourceKind::kSeeking:
            return Choose(data, kThreadsSeeking, "das Medium liegt auf einer CD/DVD oder einer drehenden Festplatte");
        case SourceKind::kNetwork:
            return Choose(data, kThreadsNetwork, "das Medium liegt auf einem Netzlaufwerk");
        case SourceKind::kNoSeek:
            return Choose(data, kThreadsLocal, "das Medium liegt auf einem lokalen Laufwerk ohne Suchzeiten");
        case SourceKind::kUnknown:
            return Choose(data, kThreadsLocal,
                          "die Art des Laufwerks ist unbekannt, wie ein lokales Laufwerk behandelt");
    }
    return data.m_nCopyThreads;
}

}  // namespace setup
