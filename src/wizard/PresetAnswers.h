#pragma once
// Answers given in advance (command line or answer file), put into the setup data before
// the first page opens.
#include "model/SetupOptions.h"

namespace setup {

class CSetupData;

// Puts answers given in advance into freshly read setup data: the target directory, the
// installation type, and the presets the pages look at. Every named stock must be in the
// catalogue, offered (a stock number) and present on the medium, and the directory must
// be a full path that fits. False, after the problem has been shown as a message, when
// they cannot be used.
bool PresetAnswers(CSetupData& data, const SetupAnswers& answers);

}  // namespace setup
