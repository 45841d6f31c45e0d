// The record a migration leaves in the KELN folder, .BRAX2KELN-MIGRATION:
// the switches it was made with and a hash of every output it wrote, so
// that a later migration tells an output edited by hand from one it may
// replace, and a later check or preview knows the switches.
//
//   BRAX2KELN MIGRATION 2
//   switches --no-indent
//   9c1185a5c5e9fc54 GATE.KSC
//   ...
//
// A record of the first version holds the hash lines alone.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "convert.h"
#include "findings.h"
#include "host/file_system.h"

inline constexpr const char* kMigrationRecord = ".BRAX2KELN-MIGRATION";

// The 64-bit FNV-1a hash of the findings' fingerprints, of bytes given
// piece by piece.
class Fnv1a {
 public:
  void Add(const char* data, std::size_t n) { h_ = Fnv1a64(std::string_view(data, n), h_); }
  // 16 hexadecimal digits.
  std::string Hex() const { return FingerprintText(h_); }

 private:
  std::uint64_t h_ = Fnv1a64({});
};
std::string HashOf(std::string_view bytes);

// Hands on every byte to next and hashes it on the way.
class HashingSink : public ByteSink {
 public:
  using ByteSink::Write;
  explicit HashingSink(ByteSink& next) : next_(next) {}
  void Write(const char* data, std::size_t n) override {
    hash_.Add(data, n);
    next_.Write(data, n);
  }
  void Close() override { next_.Close(); }
  std::uint64_t Size() const override { return next_.Size(); }
  std::string Hash() const { return hash_.Hex(); }

 private:
  ByteSink& next_;
  Fnv1a hash_;
};

struct MigrationRecord {
  std::optional<ScriptSwitches> switches;      // none in a record of the first version
  std::map<std::string, std::string> outputs;  // name -> hash
};

// A record that no migration wrote as it lies: a folder, a link, a file far
// larger than any record, or a line that is not one of ours.
struct RecordDamaged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The record of the KELN folder keln_dir (as given, with its closing
// separator); none when there is no record. Throws RecordDamaged, and
// FileError when it cannot be read.
std::optional<MigrationRecord> ReadMigrationRecord(FileSystem& fs, const std::string& keln_dir);
std::string RecordText(const MigrationRecord& record);

// The outputs of the record whose sources the BRAX2 folder no longer holds
// (the REF script of a KSC script, ITEMS.DAT of B2ITEMS.TXT) and that
// still lie in keln_dir, each as a SOURCE-GONE finding; unchanged since
// (the hash the record holds), when only_edited is false.
struct GoneOutput {
  std::string name;
  std::string path;    // where it lies
  bool edited = false;
};
std::vector<GoneOutput> GoneOutputs(FileSystem& fs, const MigrationRecord& record, const std::string& keln_dir,
                                    const std::vector<std::string>& ref_names, bool items);
Finding GoneFinding(const GoneOutput& gone);
// The hash of a file as it lies; empty when it cannot be read.
std::string HashOfFile(FileSystem& fs, const std::string& path);
// "--no-indent --no-trim", "" for none: the switches as the command line gives them.
std::string SwitchesText(ScriptSwitches switches);
