#include "cli/standard_output.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#ifndef _WIN32
#include <poll.h>
#include <signal.h>
#endif

#include <cstring>

namespace brelune::cli {

std::string WriteFailureCause(int error) {
  // Written here rather than taken from strerror: the messages stay French whatever the
  // C locale says.
  switch (error) {
    case ENOSPC:
      return "Aucun espace disponible sur le périphérique";
    case EPIPE:
      return "Tube rompu : plus rien ne lit la sortie";
    case EBADF:
      return "Mauvais descripteur de fichier : la sortie standard n'est pas ouverte en écriture";
    case EFBIG:
      return "Fichier trop volumineux";
    case EIO:
      return "Erreur d'entrée/sortie";
#ifdef EDQUOT
    case EDQUOT:
      return "Quota de disque dépassé";
#endif
    default:
      return "Erreur système n° " + std::to_string(error);
  }
}

void PrepareStandardDescriptors() {
#ifdef _WIN32
  // The C runtime gives a program started without standard handles descriptors that fail
  // their writes, which then end with the write error's message.
#else
  constexpr int kModes[] = {O_RDONLY, O_RDONLY, O_WRONLY};
  for (int fd = 0; fd < 3; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one, the lower ones being open already.
    const int opened = ::open("/dev/null", kModes[fd]);
    if (opened != fd && opened >= 0) ::close(opened);
  }
  ::signal(SIGXFSZ, SIG_IGN);
#endif
}

StandardOutputBuffer::StandardOutputBuffer() : buffer_(std::size_t{1} << 16) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c) {
  if (failed_ != 0) throw WriteError{failed_};
  Drain();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    used_ = true;
  }
  return traits_type::not_eof(c);
}

std::streamsize StandardOutputBuffer::xsputn(const char* s, std::streamsize n) {
  if (failed_ != 0) throw WriteError{failed_};
  if (n <= 0) return 0;
  used_ = true;
  const auto size = static_cast<std::size_t>(n);
  if (size <= static_cast<std::size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), s, size);
    pbump(static_cast<int>(n));
    return n;
  }
  // Too large for what is left: what waits first, then the text itself.
  Drain();
  if (size < buffer_.size()) {
    std::memcpy(pptr(), s, size);
    pbump(static_cast<int>(n));
  } else {
    WriteAll(s, size);
  }
  return n;
}

int StandardOutputBuffer::sync() {
  if (failed_ != 0) throw WriteError{failed_};
  Drain();
  return 0;
}

void StandardOutputBuffer::Drain() {
  const auto size = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  WriteAll(buffer_.data(), size);
}

void StandardOutputBuffer::WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, data, size);
    if (written >= 0) {
      data += written;
      size -= static_cast<std::size_t>(written);
#ifndef _WIN32
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A descriptor left non-blocking by whoever gave it: wait until it takes more.
      pollfd ready = {STDOUT_FILENO, POLLOUT, 0};
      ::poll(&ready, 1, -1);
#endif
    } else if (errno != EINTR) {
      // Nothing goes out after a failure.
      failed_ = errno;
      throw WriteError{failed_};
    }
  }
}

}  // namespace brelune::cli
