// Built into the window tests under ThreadSanitizer only.
//
// Debian's Qt is not instrumented: TSan cannot see QMutex (a futex) or Qt's atomics, but
// it does see the memmove/memcpy calls Qt makes into libc. When a worker posts its wake-up
// call, QCoreApplication::postEvent inserts into the UI thread's posted-event list under a
// QMutex, while the UI thread, posting its own events (text layout, updates), does the same;
// the two memmoves on that list then look unsynchronised. Our own data never relies on Qt's
// locking: requests and texts cross threads only under the bridge's std::mutex.

// The sanitizer runtime looks this up by name; no header declares it.
extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions() {
  return
      // libc calls made directly by QtCore (its list and string copies): only Qt's own
      // memory operations, whose locking TSan cannot see. Accesses in our code stay checked.
      "called_from_lib:libQt6Core.so.6\n"
      // The same for QtGui: the settings window's fonts and text layout start a thread of
      // Qt's own, whose allocations and frees (Qt's, under its own locks) TSan sees unpaired.
      "called_from_lib:libQt6Gui.so.6\n";
}
