/*
 * Keeps the progress bar's numbers and notes each progress call as text, so a test can check the
 * final state as well as the order of calls.
 */
#include "support/CopyPageDouble.h"

namespace setup::test {

void CopyPageDouble::ProgressSetRange(int low, int high) {
    lower = low;
    upper = high;
    progress.push_back("range " + std::to_string(low) + " " + std::to_string(high));
}

void CopyPageDouble::ProgressSetStep(int size) {
    step = size;
    progress.push_back("step " + std::to_string(size));
}

void CopyPageDouble::ProgressSetPos(int position) {
    pos = position;
    progress.push_back("pos " + std::to_string(position));
}

void CopyPageDouble::ProgressStepIt() {
    // The position is not held to upper.
    pos += step;
    ++stepIts;
    progress.push_back("stepit");
}

}  // namespace setup::test
