// SIGINT and SIGTERM while the program waits for a desktop dialog (a message box, a file picker).
//
// Elsewhere the two end the program through SDL's quit event, which only the event loop reads; while a dialog is
// up, the thread that would read it waits for the dialog, so the signal would wait too. For the dialog's time a
// DialogSignals takes them instead. The first one is noted and makes signalled_fd() readable, so that whatever
// waits can close the dialog at once; a second one ends the program at once, as the system's default does.
// A signal that the program ignored before the dialog (as a shell's background job starts with SIGINT ignored,
// so that the Ctrl+C meant for the script passes it by) stays ignored: it is not taken.
// Processes that the dialog's thread forks in that time (the dialog's own: SDL draws its box in a forked copy of
// the program, or runs the desktop's dialog program) tell themselves through children_fd(), each with a
// descriptor that holds it (so that whoever signals it never reaches a process that got its number since), each
// leads a process group of its own (whoever ends it ends that group; the group also ends with the program, however
// the program ends: os::EndGroupWithParent) and gets the system's default handling of
// the two signals (an ignored SIGINT stays ignored; SIGTERM, which ends it, is at its default whatever the program
// started with); one forked after the signal was taken ends at once, before it draws anything, however many SDL
// forks one after the other. Release() puts the handlers back; PassOn() then hands the signal that was taken to
// the handler it was meant for, once the caller has said what closed the dialog.
#pragma once

#include <sys/types.h>

#include <vector>

#include "os/process.h"

namespace pugil::os {

class DialogSignals {
 public:
  // Takes the two signals for the calling thread's dialog. Inactive (and nothing changed) when another dialog
  // has them already or they cannot be taken.
  DialogSignals();
  ~DialogSignals();
  DialogSignals(const DialogSignals&) = delete;
  DialogSignals& operator=(const DialogSignals&) = delete;

  bool active() const { return active_; }
  // Readable once a signal was taken; -1 when inactive.
  int signalled_fd() const;
  // Readable when processes forked for the dialog have told themselves; -1 when inactive.
  int children_fd() const;
  // The processes forked for the dialog that told themselves since the last call; the caller closes their
  // descriptors. Does not wait.
  std::vector<HeldProcess> TakeChildren() const;
  // The signal taken so far (SIGINT or SIGTERM), or 0.
  int taken() const;
  // Puts the handlers back and returns the signal taken (0 for none). Called again, it returns that again.
  int Release();

  // Raises the signal again, for the handler now in place (SDL's asks the event loop to quit); 0 does nothing.
  static void PassOn(int signal_number);

 private:
  bool active_ = false;
  bool released_ = false;
  int taken_ = 0;
};

}  // namespace pugil::os
