// How the X11 desktop hears of X errors. Xlib reports every error of every
// connection to one handler per process, with no context of its own, so the
// few things the handler must know are kept here: the window it guards, and
// the MIT-SHM requests whose failure only means "send plain images".
//
// Invariants:
//  1. A lost connection, or an error saying our window is gone, ends the
//     process with status 1 and one line (ReportLostDisplay).
//  2. A failed MIT-SHM request is remembered (ShmFailed) and not reported.
//  3. A focus request refused with BadMatch (the window not viewable yet
//     when the focus was asked for) is expected and not reported; every
//     other error is reported in one line on stderr and the program goes on.
#pragma once

namespace app::x11 {

void WatchErrors();
void GuardWindow(unsigned long window);
void ExpectShmRequests(int major_opcode);
bool ShmFailed();

}  // namespace app::x11
