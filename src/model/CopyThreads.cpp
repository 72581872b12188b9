/*
 * Settles the number of copy threads and a German reason for it, and stores both in the setup
 * data. A number from the call wins over one derived from the kind of source drive, which is
 * queried only when none was given.
 */
#include "model/CopyThreads.h"

#include "model/SetupData.h"
#include "platform/Platform.h"

namespace setup {

int CopyThreads(CSetupData& data) {
    // Any value above 0 counts as already chosen, so later changes to the settings or the source
    // directory have no effect while it stands.
    if (data.m_nCopyThreads > 0) return data.m_nCopyThreads;
    if (const auto given = data.m_copySettings.threads) {
        // A number out of range is moved to the nearer limit, not refused.
        data.m_nCopyThreads = *given < kMinCopyThreads ? kMinCopyThreads : *given > kMaxCopyThreads ? kMaxCopyThreads : *given;
        data.m_strCopyThreadsReason = "vom Aufruf vorgegeben";
        return data.m_nCopyThreads;
    }
    // There is no default branch: a new SourceKind needs its own case, or the count stays at 0 or
    // below.
    switch (Sys().queries->SourceKindOf(data.m_strSourceDir)) {
        case SourceKind::kSeeking:
            data.m_nCopyThreads = kThreadsSeeking;
            data.m_strCopyThreadsReason = "das Medium liegt auf einer CD/DVD oder einer drehenden Festplatte";
            break;
        case SourceKind::kNetwork:
            data.m_nCopyThreads = kThreadsNetwork;
            data.m_strCopyThreadsReason = "das Medium liegt auf einem Netzlaufwerk";
            break;
        case SourceKind::kNoSeek:
            data.m_nCopyThreads = kThreadsLocal;
            data.m_strCopyThreadsReason = "das Medium liegt auf einem lokalen Laufwerk ohne Suchzeiten";
            break;
        case SourceKind::kUnknown:
            data.m_nCopyThreads = kThreadsLocal;
            data.m_strCopyThreadsReason = "die Art des Laufwerks ist unbekannt, wie ein lokales Laufwerk behandelt";
            break;
    }
    return data.m_nCopyThreads;
}

}  // namespace setup
