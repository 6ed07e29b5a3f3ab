#ifndef KIV_SRC_STRINGS_BUFFER_H
#define KIV_SRC_STRINGS_BUFFER_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace KIV::detail {

// An owned, uninitialised array from malloc. Unlike new[], it can be trimmed in place, so a
// conversion may write into room for its worst case and keep only what it used.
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
  struct Free {
    void operator()(T* data) const { std::free(data); }
  };
  std::unique_ptr<T[], Free> m_data;
};

}  // namespace KIV::detail

#endif
