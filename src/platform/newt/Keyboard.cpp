/*
 * Tells keys waiting on the terminal, found by a poll that returns at once, from bytes already
 * held in S-Lang's own buffer.
 */
#include "platform/newt/Keyboard.h"

#include <poll.h>
#include <slang.h>
#include <unistd.h>

namespace setup::newtui {

bool KeyWaiting() {
    pollfd terminal{STDIN_FILENO, POLLIN, 0};
    return poll(&terminal, 1, 0) > 0 && (terminal.revents & POLLIN);
}

bool PutBackWaiting() { return SLang_Input_Buffer_Len > 0; }

int ReadPutBack() { return static_cast<int>(SLang_getkey()); }

void DropPutBack() {
    while (SLang_Input_Buffer_Len > 0) SLang_getkey();
}

}  // namespace setup::newtui
