#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <vector>

// Standard output written with every failure seen: a full disk, a closed descriptor, a reader
// gone while SIGPIPE is ignored, a file-size limit.
namespace brelune::cli {

// A write to standard output failed; `error` is the errno value.
struct WriteError {
  int error;
};

// The cause of a failed write, in French: "Aucun espace disponible sur le périphérique".
std::string WriteFailureCause(int error);

// Makes sure descriptors 0, 1 and 2 are open, so that no file the program opens takes their
// place: a closed one is reopened on /dev/null, standard output read-only so that writing to
// it fails as it would have. Ignores SIGXFSZ, so that a write beyond the file-size limit
// fails with EFBIG instead of killing the program unreported. SIGPIPE keeps its setting.
void PrepareStandardDescriptors();

// Buffers standard output and writes it to descriptor 1, raising WriteError on the first
// failure; nothing is written after one.
class StandardOutputBuffer : public std::streambuf {
 public:
  StandardOutputBuffer();
  // Whether any byte went out or waits in the buffer.
  bool Used() const { return used_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  void Drain();  // raises WriteError
  void WriteAll(const char* data, std::size_t size);

  std::vector<char> buffer_;
  bool used_ = false;
  int failed_ = 0;  // the errno of the failed write, 0 before any
};

}  // namespace brelune::cli
