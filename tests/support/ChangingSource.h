#pragma once
// A file of the host's file system that changes at the moment a copy reads it, as a file on a
// share does while it is replaced: this test program stands in for the system's
// copy_file_range and read, which the Linux copy reads with, copies half of what the first read of
// that file asks for, and lets the change happen before it returns.
#include <functional>
#include <string>

namespace setup::test {

// Makes the next read of the file at hostPath (the file there now, by device and inode) run
// into change.
void ChangeOnFirstRead(const std::string& hostPath, std::function<void()> change);
// Whether the change is still waiting for its read.
bool ChangePending();
// Takes a waiting change back.
void CancelChange();

}  // namespace setup::test
