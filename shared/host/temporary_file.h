// The part of a safe replacement that both host layers share: the slots
// that name the temporary files in progress to a handler that removes them
// when the process is ended, and the replacement itself, which writes to a
// temporary file and moves it over its target on Commit. The host gives
// its file sink and its two calls (remove a file, move one into place).
#pragma once

#include <atomic>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>

#include "host/streams.h"

// Temporary files in progress, by their host paths. A handler may read the
// slots at any moment; it calls remove for each.
template <typename Char>
class TemporarySlots {
 public:
  // A free slot for path; -1 when none is free (the file is then still
  // removed on every ordinary way out).
  static int Add(const Char* path) {
    for (std::size_t i = 0; i < std::size(slots_); ++i) {
      const Char* empty = nullptr;
      if (slots_[i].compare_exchange_strong(empty, path)) return static_cast<int>(i);
    }
    return -1;
  }
  static void Drop(int slot) {
    if (slot >= 0) slots_[static_cast<std::size_t>(slot)].store(nullptr);
  }
  template <typename Remove>
  static void RemoveAll(Remove remove) {
    for (auto& slot : slots_) {
      if (const Char* path = slot.load()) remove(path);
    }
  }

 private:
  static inline std::atomic<const Char*> slots_[16];
};

// Host gives: Host::Path (its string of paths), Host::Sink (its file sink,
// made of a handle and the name for errors), Host::Remove(path) and
// Host::MoveIntoPlace(temp, target, name), which throws FileError.
template <typename Host>
class TemporaryFileSink : public Replacement {
 public:
  using Path = typename Host::Path;
  using Char = typename Path::value_type;

  template <typename Handle>
  TemporaryFileSink(Handle handle, Path temp, Path target, std::string name)
      : file_(handle, name),
        temp_(std::move(temp)),
        target_(std::move(target)),
        name_(std::move(name)),
        slot_(TemporarySlots<Char>::Add(temp_.c_str())) {}
  ~TemporaryFileSink() override {
    if (committed_) return;
    try {
      file_.Close();
    } catch (const FileError&) {
      // Removed below; there is nothing left to report.
    }
    Host::Remove(temp_);
    TemporarySlots<Char>::Drop(slot_);
  }
  TemporaryFileSink(const TemporaryFileSink&) = delete;
  TemporaryFileSink& operator=(const TemporaryFileSink&) = delete;

  void Write(const char* data, std::size_t n) override { file_.Write(data, n); }
  void Close() override { file_.Close(); }
  std::uint64_t Size() const override { return file_.Size(); }

  void Commit() override {
    file_.Close();
    Host::MoveIntoPlace(temp_, target_, name_);
    committed_ = true;
    TemporarySlots<Char>::Drop(slot_);
  }

 private:
  typename Host::Sink file_;
  Path temp_;
  Path target_;
  std::string name_;
  int slot_;
  bool committed_ = false;
};
