#ifndef KIV_SRC_STRINGS_BUFFER_H
#define KIV_SRC_STRINGS_BUFFER_H

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace KIV::detail {

// An owned, uninitialised array from malloc. Unlike new[], it can be trimmed in place, so a
// conversion may write into room for its worst case and keep only what it used. An array of
// several MiB is fresh memory from the system on nearly every call (above glibc's mmap threshold)
// and is written once: asked for huge pages, its page faults drop from one per 4 KiB to one per
// 2 MiB, which for a 16 MiB text's views was most of a conversion's time.
template <class T>
class Buffer {
public:
  Buffer() = default;

  // Throws std::bad_alloc when the memory is not there. An empty buffer holds no memory.
  explicit Buffer(size_t count) {
    if (count == 0) return;
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    m_data.reset(static_cast<T*>(std::malloc(count * sizeof(T))));
    if (!m_data) throw std::bad_alloc();
    if (count * sizeof(T) >= kHugePagesFrom) adviseHugePages(m_data.get(), count * sizeof(T));
  }

  T* get() const { return m_data.get(); }
  explicit operator bool() const { return m_data != nullptr; }

  // Keeps the first count elements (count > 0, and no more than the buffer holds).
  void shrink(size_t count) {
    if (T* trimmed = static_cast<T*>(std::realloc(m_data.get(), count * sizeof(T)))) {
      m_data.release();
      m_data.reset(trimmed);
    }
  }

private:
  static constexpr size_t kHugePagesFrom = size_t{4} << 20;

  struct Free {
    void operator()(T* data) const { std::free(data); }
  };
  std::unique_ptr<T[], Free> m_data;
};

}  // namespace KIV::detail

#endif
