#pragma once
// Keys typed but not yet read. newt waits for keys on the terminal itself; what its
// escape-sequence reader read too far (the key after an Escape, for Alt and a key) it puts
// back into the input buffer of S-Lang, where a form run does not see it.
namespace setup::newtui {

// A key is waiting on the terminal; nothing is read.
bool KeyWaiting();
// Bytes that newt's escape-sequence reader put back are waiting.
bool PutBackWaiting();
// The next put-back byte; only call when PutBackWaiting().
int ReadPutBack();
// Drops every put-back byte.
void DropPutBack();

}  // namespace setup::newtui
