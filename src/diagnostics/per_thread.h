#ifndef KIV_SRC_DIAGNOSTICS_PER_THREAD_H
#define KIV_SRC_DIAGNOSTICS_PER_THREAD_H

#include "platform/platform.h"

namespace KIV::detail {

// One T for each thread that asks, made on first use and destroyed when the thread ends, held in
// a platform thread slot rather than a C++ thread_local object (see newThreadSlot). A T that the
// thread asks for again while its end is under way is made anew and, on Windows, not destroyed.
template <typename T>
class PerThread {
public:
  static T& get() {
    T* value = find();
    if (value == nullptr) {
      value = new T;
      setThreadSlot(slot(), value);
    }
    return *value;
  }

  // The calling thread's T; null when it has none.
  static T* find() { return static_cast<T*>(threadSlot(slot())); }

private:
  static void end(void* value) { delete static_cast<T*>(value); }

  static std::uintptr_t slot() {
    static const std::uintptr_t s_slot = newThreadSlot(&end);
    return s_slot;
  }
};

}  // namespace KIV::detail

#endif
